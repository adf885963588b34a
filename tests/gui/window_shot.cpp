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

namespace {
std::string Title(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string title;
    if (r)
        title.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     xcb_get_property_value_length(r));
    std::free(r);
    return title;
}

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
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return 3;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    bool saved = false;
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !saved; ++i)
        if (Title(c, children[i]) == argv[1]) saved = Save(c, children[i], argv[2]);
    std::free(tree);
    xcb_disconnect(c);
    return saved ? 0 : 1;
}
