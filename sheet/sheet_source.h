// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the CVs on a data sheet came from, put into the one line under its heading. Both
// front ends word it here, so a sheet from the window and one from ravelta-cli read alike.
#include <chrono>
#include <string>

struct SheetSource {
    enum class Kind {
        Window,               // set in the window, neither loaded nor read
        CvList,               // a CV list file
        ControllerRead,       // read from the controller
        SnapshotRead,         // a history snapshot of a read
        SnapshotBeforeWrite,  // a history snapshot of what a write overwrote
        SnapshotWritten,      // a history snapshot of what a write wrote
        SnapshotWindow,       // a history snapshot of the window's own edits
        Lokliste,             // the newest known state of a loco of the Lokliste
    };
    Kind kind = Kind::Window;
    std::string fileName;  // UTF-8, without its folder: the list or the snapshot
    std::string when;      // "16.12.2026 09:10:58": the read or the snapshot
};

// Where the list in that file came from: a snapshot of the history says what it was and
// when; any other file is a CV list.
SheetSource SourceOfList(const std::string& path);

// "CV-Liste Lok47.txt", "Vom Lokfahrtregler gelesen am 16.12.2026 09:10:58", ...; UTF-8.
std::string SourceLine(const SheetSource& source);

// Local time as a German reader writes it: "16.12.2026 09:10:58" and "16.12.2026".
std::string GermanDateTime(std::chrono::system_clock::time_point when);
std::string GermanDate(std::chrono::system_clock::time_point when);
