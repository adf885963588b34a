// SPDX-License-Identifier: GPL-3.0-or-later
// Asks a top-level window, found by its exact title, to close the way a window
// manager's close box does (WM_DELETE_WINDOW). Exit code 0 when the request was sent.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}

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
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_request TITLE\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return 3;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    int sent = 0;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (Title(c, children[i]) != argv[1]) continue;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = children[i];
        event.type = Atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, children[i], XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        ++sent;
    }
    std::free(tree);
    xcb_flush(c);
    xcb_disconnect(c);
    return sent > 0 ? 0 : 1;
}
