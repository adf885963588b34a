// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// F1: the user guide, an HTML page installed beside the programs' data, in the desktop's
// browser.
#include <string>

struct HandlerContext;

inline constexpr const char* kUserGuideTitle = "Anleitung";

// Where the guide is installed, found from the program's own place, so that an installed
// program and one in its build folder each find their own: <bin>/../share/ravelta.
std::string UserGuidePath();
// Opens the guide at window.userGuide; a message box says when it is not there or no
// browser took it.
void ShowUserGuide(HandlerContext& window);
