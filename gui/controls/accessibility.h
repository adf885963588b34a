// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What assistive technology (a screen reader over AT-SPI) meets in the window: the
// window's own kinds of control as one object each with its proper role (a spin box as a
// spin button with its value and range, the charts and light pictures as images described
// in words, frame captions as labels), the port field named by what it is, and a name for
// every container Qt leaves nameless or names in English. The interfaces are made only
// when assistive technology asks, so the window pays nothing while none listens.
class QTabWidget;
class QtControls;

// Before the first control is made: Qt makes an object's interface the first time anything
// asks for it (a name being set is enough) and keeps it for the object's life.
void InstallAccessibleInterfaces();
// Once the controls exist: the names and descriptions.
void PrepareAccessibility(QTabWidget* tabs, QtControls& controls);
