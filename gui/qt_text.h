// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's Windows-1252 texts as Qt strings and back, for the widgets.
#include <QString>
#include <string>

#include "core/encoding.h"

inline QString FromWindows1252(const std::string& bytes) {
    const std::string utf8 = Windows1252ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToWindows1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToWindows1252(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
