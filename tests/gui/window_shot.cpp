// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of a top-level window, found by its exact title, as a PNG: for looking
// at what a test on a virtual display left on the screen, where no screenshot tool is.
// Exit code 0 when the picture was saved.
#include <xcb/xcb.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/gui/x_windows.h"

namespace {
// The window's pixels, 32 bits each with the display's 24-bit colour in the low bytes.
bool Save(xcb_connection_t* c, xcb_window_t w, const char* path) {
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g) return false;
    const int width = g->width, height = g->height;
    std::free(g);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, width, height, ~0u), nullptr);
    if (!image) return false;
    const bool fits = xcb_get_image_data_length(image) >= width * height * 4;
    const bool saved =
        fits && QImage(xcb_get_image_data(image), width, height, width * 4, QImage::Format_RGB32)
                    .save(QString::fromLocal8Bit(path), "PNG");
    std::free(image);
    return saved;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_shot TITLE FILE.png\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    bool saved = false;
    for (const xcb_window_t w : TopLevelsTitled(c, argv[1]))
        if (!saved) saved = Save(c, w, argv[2]);
    xcb_disconnect(c);
    return saved ? 0 : 1;
}
