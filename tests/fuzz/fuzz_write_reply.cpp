// SPDX-License-Identifier: GPL-3.0-or-later
// Acceptance of a write's verify reply on arbitrary bytes. The first byte is the CV that
// was written, the second the value written to it, the rest is the reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text_ops.h"
#include "link/reply_fields.h"
#include "tests/fuzz/fuzz_check.h"

namespace {
// The field that starts at a 1-based position, as the error lines show it for a missing
// marker too (position 0 plus the marker's length).
std::int64_t FieldAt(const std::string& reply, std::size_t position) {
    return position - 1 < reply.size() ? ParseNumber(reply.substr(position - 1, 3)) : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int cv = data[0];
    const int expected = data[1];
    const std::string reply(reinterpret_cast<const char*>(data + 2), size - 2);
    const ReplyFields fields = ParseWriteReply(reply, cv, expected);

    // Both markers searched from the first character, each on its own.
    const std::size_t cvAt = reply.find("CV:");
    const std::size_t dezAt = reply.find("Dez:");
    const std::size_t cvPos = cvAt == std::string::npos ? 0 : cvAt + 1;
    const std::size_t dezPos = dezAt == std::string::npos ? 0 : dezAt + 1;
    // The fields are cut even without their marker, for the error lines.
    FUZZ_CHECK((fields.problem == ReplyProblem::NoMarkers) == (cvPos == 0 || dezPos == 0));
    FUZZ_CHECK(fields.number == FieldAt(reply, cvPos + 3));
    FUZZ_CHECK(fields.value == FieldAt(reply, dezPos + 4));
    // Verified only with both markers, the CV written and exactly the value written.
    if (fields.ok) FUZZ_CHECK(fields.number == cv && fields.value == expected);
    FUZZ_CHECK(fields.ok ==
               (cvPos != 0 && dezPos != 0 && fields.number == cv && fields.value == expected));

    // The verify reply of a controller that stored the value is always accepted, and one
    // that shows any other value is not.
    const std::string clean = "CV:" + ThreeDigits(cv) + " Dez:" + ThreeDigits(expected) + "\r\n";
    FUZZ_CHECK(ParseWriteReply(clean, cv, expected).ok);
    FUZZ_CHECK(!ParseWriteReply(clean, cv, (expected + 1) & 0xFF).ok);
    return 0;
}
