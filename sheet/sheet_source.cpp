// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_source.h"

#include <ctime>

namespace {

std::string LocalText(std::chrono::system_clock::time_point when, const char* format) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

std::string SourceLine(const SheetSource& source) {
    using Kind = SheetSource::Kind;
    switch (source.kind) {
        case Kind::Window:
            return "Im Fenster eingestellt";
        case Kind::CvList:
            return "CV-Liste " + source.fileName;
        case Kind::ControllerRead:
            return "Vom Lokfahrtregler gelesen am " + source.when;
        case Kind::SnapshotRead:
            return "Historie: vom Lokfahrtregler gelesen am " + source.when + " (" +
                   source.fileName + ")";
        case Kind::SnapshotBeforeWrite:
            return "Historie: Stand vor dem Schreiben am " + source.when + " (" + source.fileName +
                   ")";
        case Kind::SnapshotWritten:
            return "Historie: geschrieben am " + source.when + " (" + source.fileName + ")";
    }
    return {};
}

std::string GermanDateTime(std::chrono::system_clock::time_point when) {
    return LocalText(when, "%d.%m.%Y %H:%M:%S");
}

std::string GermanDate(std::chrono::system_clock::time_point when) {
    return LocalText(when, "%d.%m.%Y");
}
