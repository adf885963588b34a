// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/box_text.h"

#include "core/text_ops.h"

std::string BoxText(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < kBoxLines; ++i)
        text += (i == 0 ? "" : "\n") + lines[i];
    // With 23 lines, the first 20 are joined by line breaks and "\nund 3 weitere" follows. With 20
    // or fewer lines nothing is added, and an empty list gives an empty text.
    if (lines.size() > kBoxLines)
        text +=
            "\nund " + NumberText(static_cast<std::int64_t>(lines.size() - kBoxLines)) + " weitere";
    return text;
}
