// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the two data fields of a controller reply, and the commands sent to it. Pure
// functions on byte texts, so they can be tested and fuzzed without a port or a window.
#include <cstdint>
#include <string>

// Where the two data markers of a reply stand, 1-based, 0 for a missing one. "Dez:"
// only counts at or after the character following the first "CV:".
struct MarkerPositions {
    int cv = 0;
    int dez = 0;
};
MarkerPositions FindMarkers(const std::string& reply);

// Whether a reply to a number command is all there: "CV:", a "Dez:" after it, and the line
// feed that ends the line after "Dez:" (the controller ends its lines with CR LF, and the
// line feed is the last byte it sends). Text after that line feed does not make it less
// complete; the fast pace tells such bytes apart itself.
bool CvLineComplete(const std::string& reply);

// The digits of a number command: three decimal digits and a carriage return.
std::string NumberCommand(int n);

// What can be wrong with a reply, in the order it is checked.
enum class ReplyProblem {
    None,
    NoMarkers,        // "CV:" or the "Dez:" after it is missing: no fields were read
    OtherCv,          // the reply shows another CV than the one asked for
    ValueOutOfRange,  // the value field holds no byte (0..255)
    OtherValue,       // a verify shows another value than the one written
};

// What one reply says about the CV that was asked for; `ok` whether the CV counts as done.
struct ReplyFields {
    bool ok = false;
    ReplyProblem problem = ReplyProblem::NoMarkers;
    std::int32_t number = 0;
    std::int32_t value = 0;
};

// A read reply: fields only when "CV:" and a later "Dez:" are both there; done when the
// number is the requested CV and the value is one a CV can hold (0..255).
ReplyFields ParseReadReply(const std::string& reply, int cv);
// A write's verify reply: both markers searched from the first character, fields cut
// even when a marker is missing; done when both markers are there and the reply shows
// the requested CV holding exactly the value that was written.
ReplyFields ParseWriteReply(const std::string& reply, int cv, int expectedValue);
