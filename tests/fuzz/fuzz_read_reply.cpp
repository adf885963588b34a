// SPDX-License-Identifier: GPL-3.0-or-later
// Acceptance of a read reply on arbitrary bytes. The first byte is the CV asked for, the
// rest is the reply as it came from the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text_ops.h"
#include "link/reply_fields.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int cv = data[0];
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
    const ReplyFields fields = ParseReadReply(reply, cv);

    const std::size_t cvAt = reply.find("CV:");
    const std::size_t dezAt =
        cvAt == std::string::npos ? reply.find("Dez:") : reply.find("Dez:", cvAt + 1);
    const bool bothMarkers = cvAt != std::string::npos && dezAt != std::string::npos;
    // Without both markers nothing is parsed and nothing may be stored.
    const bool parsed = fields.problem != ReplyProblem::NoMarkers;
    FUZZ_CHECK(parsed == bothMarkers);
    if (!parsed) {
        FUZZ_CHECK(!fields.ok && fields.number == 0 && fields.value == 0);
        return 0;
    }
    // The fields are the three characters after each marker, fewer at the reply's end.
    FUZZ_CHECK(fields.number == ParseNumber(reply.substr(cvAt + 3, 3)));
    FUZZ_CHECK(fields.value == ParseNumber(reply.substr(dezAt + 4, 3)));
    // A read is done only for the CV asked for and a value a CV can hold.
    FUZZ_CHECK(fields.ok == (fields.number == cv && fields.value >= 0 && fields.value <= 255));

    // The reply the controller gives for exactly this CV and value is always accepted.
    if (fields.value >= 0 && fields.value <= 255) {
        const std::string clean =
            "CV:" + ThreeDigits(cv) + " Dez:" + ThreeDigits(fields.value) + "\r\n";
        const ReplyFields again = ParseReadReply(clean, cv);
        FUZZ_CHECK(again.ok && again.number == cv && again.value == fields.value);
    }
    return 0;
}
