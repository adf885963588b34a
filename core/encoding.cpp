// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/encoding.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

QString FromWindows1252(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ToWindows1252(const QString& text) {
    // Characters that Windows-1252 lacks become '?', as the system's own conversion does.
    QStringEncoder encode("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
    QByteArray out = encode(text);
    for (auto& c : out)
        if (c == '\0') c = '?';
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}

std::string PathText(const std::string& utf8Path) {
    return ToWindows1252(QString::fromUtf8(utf8Path.data(), static_cast<qsizetype>(utf8Path.size())));
}
