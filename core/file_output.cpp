// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_output.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "core/encoding.h"

namespace {
std::string Qt1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToWindows1252(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
}  // namespace

bool WriteFileAtomically(const std::string& utf8Path, const std::string& bytes, std::string& error) {
    QSaveFile file(QString::fromUtf8(utf8Path.data(), static_cast<qsizetype>(utf8Path.size())));
    if (!file.open(QIODevice::WriteOnly)) {
        error = Qt1252(file.errorString());
        return false;
    }
    const auto size = static_cast<qint64>(bytes.size());
    // QSaveFile buffers: a disk that fills up may only show at the flush, and commit()
    // would then put a cut-off file in place of the old one.
    errno = 0;
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        // For a full disk or a size limit Qt only says "Unknown error"; the system knows.
        const int systemError = errno;
        error = Qt1252(file.errorString());
        if (file.error() == QFileDevice::UnspecifiedError || error == "Unknown error")
            if (systemError != 0) error = std::strerror(systemError);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = Qt1252(file.errorString());
        return false;
    }
    return true;
}
