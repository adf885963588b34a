// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/encoding.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

std::string Windows1252ToUtf8(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    const QByteArray utf8 =
        QString(decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
            .toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string Utf8ToWindows1252(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QStringEncoder encode("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
    QByteArray out = encode(text);
    for (auto& c : out)
        if (c == '\0') c = '?';
    return std::string(out.constData(), static_cast<std::size_t>(out.size()));
}
