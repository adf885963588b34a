// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/reply_fields.h"

#include "core/text_ops.h"

namespace {
// Every field is the three characters after its marker, read leniently.
std::int32_t FieldNumber(const std::string& reply, int start) {
    return static_cast<std::int32_t>(ParseNumber(CutText(reply, start, 3)));
}
}  // namespace

MarkerPositions FindMarkers(const std::string& reply) {
    MarkerPositions m;
    m.cv = FindText(reply, "CV:", 1);
    m.dez = FindText(reply, "Dez:", m.cv + 1);
    return m;
}

bool CvLineComplete(const std::string& reply) {
    const MarkerPositions markers = FindMarkers(reply);
    if (markers.cv == 0 || markers.dez == 0) return false;
    // 1-based "Dez:" at markers.dez: its value field starts four characters on.
    const std::size_t valueField = static_cast<std::size_t>(markers.dez - 1 + 4);
    return reply.find('\n', valueField) != std::string::npos;
}

std::string NumberCommand(int n) { return ThreeDigits(n) + "\r"; }

ReplyFields ParseReadReply(const std::string& reply, int cv) {
    ReplyFields fields;
    const MarkerPositions markers = FindMarkers(reply);
    if (markers.cv == 0 || markers.dez == 0) return fields;
    fields.number = FieldNumber(reply, markers.cv + 3);
    fields.value = FieldNumber(reply, markers.dez + 4);
    // A value field outside a byte's range is garbage, not a CV value: taking its low
    // eight bits would store a plausible but wrong value and call the read a success.
    if (fields.number != cv)
        fields.problem = ReplyProblem::OtherCv;
    else if (fields.value < 0 || fields.value > 255)
        fields.problem = ReplyProblem::ValueOutOfRange;
    else
        fields.problem = ReplyProblem::None;
    fields.ok = fields.problem == ReplyProblem::None;
    return fields;
}

ReplyFields ParseWriteReply(const std::string& reply, int cv, int expectedValue) {
    ReplyFields fields;
    const int cvPos = FindText(reply, "CV:", 1);
    const int dezPos = FindText(reply, "Dez:", 1);
    fields.number = FieldNumber(reply, cvPos + 3);
    fields.value = FieldNumber(reply, dezPos + 4);
    if (cvPos == 0 || dezPos == 0)
        fields.problem = ReplyProblem::NoMarkers;
    else if (fields.number != cv)
        fields.problem = ReplyProblem::OtherCv;
    else if (fields.value != expectedValue)
        fields.problem = ReplyProblem::OtherValue;
    else
        fields.problem = ReplyProblem::None;
    fields.ok = fields.problem == ReplyProblem::None;
    return fields;
}
