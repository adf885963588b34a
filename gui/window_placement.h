// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the fixed-size main window goes: centred, its outer size first reduced to the
// screen where it is larger.
struct Placement {
    int x, y, outerWidth, outerHeight;
};

inline Placement CentredPlacement(int screenWidth, int screenHeight, int outerWidth,
                                  int outerHeight) {
    const int w = outerWidth > screenWidth ? screenWidth : outerWidth;
    const int h = outerHeight > screenHeight ? screenHeight : outerHeight;
    return {(screenWidth - w) / 2, (screenHeight - h) / 2, w, h};
}
