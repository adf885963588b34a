// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The route from a control's row to its handler: a row holds Route<Handler>, which gives the
// handler what it takes. The window's handlers take the window; the editor's take the
// editor's state and, where they must know which control of a row raised the event, the
// role that the control's row holds.
#include <type_traits>
#include <variant>

#include "gui/controls/control_table.h"
#include "gui/handlers/handler_context.h"

namespace route_detail {
template <typename Handler>
struct RoleTaken;
template <typename Role>
struct RoleTaken<void (*)(EditorState&, Role)> {
    using type = Role;
};
}  // namespace route_detail

template <auto Handler>
void Route(HandlerContext& window, const ControlRow& row) {
    using H = decltype(Handler);
    if constexpr (std::is_invocable_v<H, HandlerContext&>) {
        Handler(window);
    } else if constexpr (std::is_invocable_v<H, EditorState&>) {
        Handler(window.editor);
    } else {
        // A row whose role does not fit its handler is a slip in the table; std::get throws
        // on the control's first event, which the dispatch test raises for every row.
        Handler(window.editor, std::get<typename route_detail::RoleTaken<H>::type>(row.role));
    }
}
