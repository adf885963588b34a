// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts are UTF-8, as Qt's strings take them: no conversion, only the type.
#include <QString>
#include <string>

inline QString QtText(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string StdText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}
