// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object a program without a window needs to draw a data sheet: a
// QGuiApplication on Qt's offscreen platform, so fonts and painting work with no display.
#include <QCoreApplication>
#include <memory>

// Qt's own notes (a missing XDG_RUNTIME_DIR and the like) are not for the user of a
// terminal program and are dropped; its critical and fatal messages still come.
std::unique_ptr<QCoreApplication> MakeSheetApplication(int& argc, char** argv);
