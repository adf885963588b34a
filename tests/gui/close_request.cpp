// SPDX-License-Identifier: GPL-3.0-or-later
// Asks a top-level window, found by its exact title, to close the way a window
// manager's close box does (WM_DELETE_WINDOW). Exit code 0 when the request was sent.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/gui/x_windows.h"

namespace {
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return atom;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: close_request TITLE\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 3;
    int sent = 0;
    for (const xcb_window_t w : TopLevelsTitled(c, argv[1])) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = Atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // Waited for, not only flushed: the X server drops the unread requests of a client
        // that has hung up, so a request that is the last before the disconnect is lost
        // whenever the server wakes after the hang-up. The wait also tells of a window gone.
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_send_event_checked(c, 0, w, XCB_EVENT_MASK_NO_EVENT,
                                                        reinterpret_cast<const char*>(&event)));
        if (error) {
            std::free(error);
            continue;
        }
        ++sent;
    }
    xcb_disconnect(c);
    return sent > 0 ? 0 : 1;
}
