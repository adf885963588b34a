// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One physical loco of the Lokliste: its name, number, notes, installation, photo, when it
// was first and last seen, and the history snapshots that are its own. An entry is one
// plain UTF-8 text file a user can read and mend by hand (the user guide shows it):
//
//   Ravelta-Lok 1
//   Name: Rote Diesel
//   Lok: 23
//   Notiz: Motor im März getauscht
//   Notiz: zweite Zeile der Notiz
//   Einbau: Regler unter dem Führerhaus
//   Foto: lok23.jpg
//   Zuerst gesehen: 2026-12-16_09-10-58.123
//   Zuletzt gesehen: 2026-12-18_20-01-02.456
//   Schnappschuss: 2026-12-16_09-10-58.123_lok23_read.txt
//   Grund: 2026-12-18_20-01-02.456 neue Kennlinie probiert
//
// Pure: no files here, only the text and its reading.
#include <map>
#include <optional>
#include <string>
#include <vector>

struct LocoEntry {
    // The file's name without ".txt" ("lok23", "lok23-2"); it never changes, so the photo
    // and a window holding the entry keep finding it when name or number change.
    std::string id;
    std::string name;          // "Lok 23" until the user names it
    int number = 0;            // the loco number, CV 2 * 10 + CV 1
    std::string notes;         // free text, lines joined by "\n"
    std::string installation;  // which controller, where it sits
    std::string photo;         // the copy's file name beside the entry; empty: none
    // Stamps as the history writes them ("2026-12-16_09-10-58.123"); empty: never seen.
    std::string firstSeen;
    std::string lastSeen;
    // The history's file names (no folder) of the snapshots that are this loco's, oldest
    // first.
    std::vector<std::string> snapshots;
    // The user's note ("Grund") of an event of the timeline, by the event's stamp.
    std::map<std::string, std::string> reasons;
};

// "Lok 23".
std::string DefaultLocoName(int number);

// The file's bytes, UTF-8, lines ended by "\n".
std::string LocoEntryText(const LocoEntry& entry);

// Why a text is no entry; the line (1-based) where it went wrong, 0 for the whole.
struct EntryDamage {
    int line = 0;
    std::string what;  // German: "keine Lokliste-Datei", "kein gültiges UTF-8", ...
};
// The entry a text holds (its id given by the caller), or why it holds none. Unknown keys
// of a later version are passed over; anything that is no "Key: value" line is damage.
struct ParsedEntry {
    std::optional<LocoEntry> entry;
    EntryDamage damage;
};
ParsedEntry ParseLocoEntry(const std::string& id, const std::string& text);

// "2026-12-16 09:10" of a stamp "2026-12-16_09-10-58.123"; empty for an empty stamp.
std::string StampMinute(const std::string& stamp);
