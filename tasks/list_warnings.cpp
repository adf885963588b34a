// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/list_warnings.h"

#include "core/controller_geometry.h"
#include "core/encoding.h"
#include "core/text_ops.h"
#include "files/cv_list_format.h"

namespace {

// A list line as it stood, short enough for one message line: 40 characters, not bytes,
// so that no character is cut in two; control characters would break that line and show
// as '?'.
std::string LineShown(const std::string& line) {
    // Counts and cuts in characters: a 45-character line shows as its first 40 characters followed
    // by "…", while a 40-character line stays whole and gets no mark.
    constexpr std::size_t kMost = 40;
    const bool cut = Utf8Length(line) > kMost;
    std::string shown = cut ? Utf8Prefix(line, kMost) : line;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return shown + (cut ? "…" : "");
}

// Joins every reason that applies to one finding with "; ", in a fixed order. The line itself is
// needed because an empty line gets its own wording.
std::string FindingReasons(const CvListLineFinding& f, const std::string& line) {
    std::vector<std::string> reasons;
    // The CV is named twice, and `repeatedIn` gives the other line that names it; the header's own
    // text says that line's value is the one used.
    if (f.issues & kRepeated)
        reasons.push_back("Zeile " + NumberText(f.repeatedIn) + " nennt CV " +
                          NumberText(f.taken.index) + " noch einmal und gilt");
    // A CV that does not exist and a CV that wraps modulo 256 are worded as alternatives, so only
    // one of the two is ever said.
    if (f.issues & kNoSuchCv)
        reasons.push_back("CV " + NumberText(f.writtenCv) + " gibt es nicht, nur 0 bis " +
                          NumberText(LastCv));
    else if (f.issues & kCvWrapped)
        reasons.push_back("CV " + NumberText(f.writtenCv) +
                          " liegt nicht in 0 bis 255 und wird modulo 256 zu CV " +
                          NumberText(f.taken.index));
    if (f.issues & kNoComma)
        reasons.push_back(line.empty() ? "eine leere Zeile setzt CV 0 auf 0"
                                       : "ohne Komma gilt die ganze Zeile als Wert von CV 0");
    if (f.issues & kCvNotANumber) reasons.push_back("vor dem Komma steht keine Zahl");
    if (f.issues & kCvTrailingText) reasons.push_back("nach der CV-Nummer steht noch Text");
    // For an empty line, the no-comma reason already says CV 0 is set to 0, so a "not a number"
    // reason is left out.
    if ((f.issues & kValueNotANumber) && !line.empty())
        reasons.push_back((f.issues & kNoComma) ? "die Zeile ist keine Zahl"
                                                : "nach dem Komma steht keine Zahl");
    if (f.issues & kValueTrailingText) reasons.push_back("nach dem Wert steht noch Text");
    if (f.issues & kValueWrapped)
        reasons.push_back("der Wert " + NumberText(f.writtenValue) +
                          " liegt nicht in 0 bis 255 und wird modulo 256 zu " +
                          NumberText(f.taken.value));
    std::string text;
    for (const std::string& r : reasons) text += (text.empty() ? "" : "; ") + r;
    return text;
}

}  // namespace

// Turns the checker's findings into messages, in the order they come. For example, 25 findings
// give 20 line messages and then ": 5 weitere Zeilen geändert oder übergangen".
std::vector<std::string> ListLineWarnings(const std::vector<std::string>& lines) {
    constexpr std::size_t kMost = 20;
    const std::vector<CvListLineFinding> findings = CheckCvListLines(lines);
    std::vector<std::string> warnings;
    for (const CvListLineFinding& f : findings) {
        if (warnings.size() == kMost) {
            warnings.push_back(": " +
                               NumberText(static_cast<std::int64_t>(findings.size() - kMost)) +
                               " weitere Zeilen geändert oder übergangen");
            break;
        }
        // `f.line` counts from 1, while `lines` is indexed from 0.
        const std::string& line = lines[static_cast<std::size_t>(f.line - 1)];
        // A finding for a CV that does not exist, or one the repeat rule sets aside, says the line
        // was passed over. Any other finding says which CV and value were taken.
        const bool dropped = (f.issues & (kNoSuchCv | kRepeated)) != 0;
        warnings.push_back(", Zeile " + NumberText(f.line) + ": \"" + LineShown(line) + "\" " +
                           (dropped ? std::string("übergangen")
                                    : "gelesen als CV " + NumberText(f.taken.index) + " = " +
                                          NumberText(f.taken.value)) +
                           " (" + FindingReasons(f, line) + ")");
    }
    return warnings;
}

// Lists the missing CVs as ranges. For example, naming only CVs 0 to 2 out of 128 gives " nennt
// nur 3 von 128 CVs (es fehlen CV 3-127)".
std::string MissingCvsWarning(const std::bitset<CvCount>& named) {
    if (named.all()) return "";
    std::vector<int> missing;
    for (int cv = 0; cv < CvCount; ++cv)
        if (!named[static_cast<std::size_t>(cv)]) missing.push_back(cv);
    return " nennt nur " + NumberText(static_cast<int>(named.count())) + " von " +
           NumberText(CvCount) + " CVs (es fehlen CV " + RangesText(missing) + ")";
}
