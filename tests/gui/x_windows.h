// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The top-level windows of a virtual display, found by their exact title: what the small
// X tools of the window tests (close_request, window_shot) act on.
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>
#include <vector>

inline std::string WindowTitle(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string title;
    if (r)
        title.assign(static_cast<const char*>(xcb_get_property_value(r)),
                     xcb_get_property_value_length(r));
    std::free(r);
    return title;
}

// The root's children whose title is `title`, in the X server's stacking order.
inline std::vector<xcb_window_t> TopLevelsTitled(xcb_connection_t* c, const std::string& title) {
    std::vector<xcb_window_t> found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        if (WindowTitle(c, children[i]) == title) found.push_back(children[i]);
    std::free(tree);
    return found;
}
