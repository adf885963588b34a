// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/loco_entry.h"

#include <utility>

namespace {

// Every entry file must begin with exactly this line: LocoEntryText writes it first, and
// ParseLocoEntry rejects any other first line as "keine Lokliste-Datei".
constexpr const char* kHead = "Ravelta-Lok 1";

// Whether the bytes are UTF-8 as a text editor would keep them: no overlong forms, no
// surrogates, no control characters but the tab.
bool CleanUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Single bytes: line feed and carriage return pass as well as the tab, since the parser
        // splits lines on them itself; DEL and the other control characters are refused.
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            if (c == 0x7F) return false;
            ++i;
            continue;
        }
        int more = 0;
        unsigned code = 0;
        // The lead byte fixes how many continuation bytes follow and which bits it adds. Stray
        // continuation bytes 0x80–0xBF, and the leads 0xC0, 0xC1 and 0xF5 and above, fall to the
        // else and are refused at once.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // All continuation bytes must lie inside the text: a lead 0xE2 at the second-to-last byte
        // needs two more and fails here.
        if (i + static_cast<std::size_t>(more) >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) return false;
            code = (code << 6) | (n & 0x3F);
        }
        // Three-byte forms below U+0800 are overlong and U+D800–U+DFFF are surrogates; four-byte
        // forms must land in U+10000–U+10FFFF. Two-byte forms need no check, as leads from 0xC2
        // cannot be overlong. Example: E0 80 80 decodes to 0, under 0x800, and fails.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// A text the file keeps on one line: line ends inside it become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Checks the shape only: exactly 23 characters, digits where the pattern has d and the same
// separators elsewhere. The ranges of the digits are not checked.
bool IsStamp(const std::string& s) {
    // "2026-12-16_09-10-58.123"
    static const std::string shape = "dddd-dd-dd_dd-dd-dd.ddd";
    if (s.size() != shape.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (shape[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != shape[i]) return false;
    }
    return true;
}

// At most four digits, so stoi cannot overflow and a loco number stays within 0–9999. Signs,
// blanks and an empty value give nothing; "0023" gives 23.
std::optional<int> Number(const std::string& s) {
    if (s.empty() || s.size() > 4 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(s);
}

}  // namespace

std::string DefaultLocoName(int number) { return "Lok " + std::to_string(number); }

// Name and Lok are written always, the other keys only when they hold something; the reader
// accepts the keys in any order.
std::string LocoEntryText(const LocoEntry& entry) {
    std::string text = std::string(kHead) + "\n";
    const auto line = [&](const char* key, const std::string& value) {
        text += std::string(key) + ": " + OneLine(value) + "\n";
    };
    line("Name", entry.name);
    line("Lok", std::to_string(entry.number));
    // Each line of the notes becomes its own "Notiz" line, and a CRLF's carriage return is
    // dropped. Notes ending in "\n" leave a last empty part, written as "Notiz: ", which reads
    // back as an empty line and so keeps the trailing break.
    if (!entry.notes.empty()) {
        std::string notes = entry.notes;
        std::size_t from = 0;
        while (true) {
            const std::size_t end = notes.find('\n', from);
            std::string part = notes.substr(from, end == std::string::npos ? end : end - from);
            if (!part.empty() && part.back() == '\r') part.pop_back();
            line("Notiz", part);
            if (end == std::string::npos) break;
            from = end + 1;
        }
    }
    if (!entry.installation.empty()) line("Einbau", entry.installation);
    if (!entry.photo.empty()) line("Foto", entry.photo);
    if (!entry.firstSeen.empty()) line("Zuerst gesehen", entry.firstSeen);
    if (!entry.lastSeen.empty()) line("Zuletzt gesehen", entry.lastSeen);
    for (const std::string& name : entry.snapshots) line("Schnappschuss", name);
    // Written as stamp, blank, text, in stamp order because the map sorts by its key.
    for (const auto& [stamp, reason] : entry.reasons) line("Grund", stamp + " " + reason);
    return text;
}

ParsedEntry ParseLocoEntry(const std::string& id, const std::string& text) {
    ParsedEntry parsed;
    const auto damage = [&](int line, std::string what) {
        parsed.damage = {line, std::move(what)};
        return parsed;
    };
    if (!CleanUtf8(text)) return damage(0, "kein gültiges UTF-8");
    LocoEntry entry;
    entry.id = id;
    bool numbered = false;
    bool named = false;
    bool noted = false;
    int lineNo = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(from, end - from);
        // After the last line, from may run one past the end and stop the loop, so a text ending
        // in "\n" adds no empty final line.
        from = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1) {
            if (line != kHead) return damage(1, "keine Lokliste-Datei");
            continue;
        }
        if (line.empty()) continue;
        // "Key: value"; an editor that strips trailing blanks leaves "Notiz:" alone.
        const std::size_t colon = line.find(':');
        // Only the first colon separates, so a value may hold colons ("Notiz: um 9:30"); a line
        // that starts with a colon has no key.
        if (colon == std::string::npos || colon == 0)
            return damage(lineNo, "Zeile ohne \"Name: Wert\"");
        const std::string key = line.substr(0, colon);
        std::string value = line.substr(colon + 1);
        // Only one blank after the colon is dropped; further blanks stay part of the value.
        if (!value.empty() && value[0] == ' ') value.erase(0, 1);
        if (key == "Name") {
            entry.name = value;
            named = true;
        } else if (key == "Lok") {
            const std::optional<int> n = Number(value);
            if (!n) return damage(lineNo, "keine Loknummer");
            entry.number = *n;
            numbered = true;
        } else if (key == "Notiz") {
            // Repeated Notiz lines are joined by line feeds in file order. A repeated single key
            // such as Name or Lok keeps the last value.
            entry.notes += (noted ? "\n" : "") + value;
            noted = true;
        } else if (key == "Einbau") {
            entry.installation = value;
        } else if (key == "Foto") {
            // A photo must be a bare file name beside the entry, so it cannot point into another
            // folder.
            if (value.find('/') != std::string::npos) return damage(lineNo, "Foto mit Ordner");
            entry.photo = value;
        } else if (key == "Zuerst gesehen" || key == "Zuletzt gesehen") {
            if (!IsStamp(value)) return damage(lineNo, "keine Zeit");
            (key == "Zuerst gesehen" ? entry.firstSeen : entry.lastSeen) = value;
        } else if (key == "Schnappschuss") {
            if (value.find('/') != std::string::npos || value.empty())
                return damage(lineNo, "kein Dateiname");
            entry.snapshots.push_back(value);
        } else if (key == "Grund") {
            // The stamp runs up to the first blank; with no blank the whole value is the stamp and
            // the reason stays empty. A repeated stamp keeps the last reason.
            const std::string stamp = value.substr(0, value.find(' '));
            if (!IsStamp(stamp)) return damage(lineNo, "keine Zeit");
            entry.reasons[stamp] =
                value.size() > stamp.size() ? value.substr(stamp.size() + 1) : "";
        }
        // Keys of a later version are passed over, so an older program still lists the loco.
    }
    // Only an empty text gets here with no line counted, because the loop never ran.
    if (lineNo == 0) return damage(0, "leer");
    if (!numbered) return damage(0, "ohne Loknummer");
    if (!named) entry.name = DefaultLocoName(entry.number);
    parsed.entry = std::move(entry);
    return parsed;
}

// Keeps date, hour and minute and swaps the underscore at 10 and the dash at 13:
// "2026-12-16_09-10-58.123" becomes "2026-12-16 09:10". Anything shorter than 16 characters gives
// empty.
std::string StampMinute(const std::string& stamp) {
    if (stamp.size() < 16) return "";
    std::string minute = stamp.substr(0, 16);
    minute[10] = ' ';
    minute[13] = ':';
    return minute;
}
