// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report lines of a probe that finds the controller, as the session shows them and the
// window lists them.
#include <cstddef>
#include <string>
#include <vector>

#include "tests/link/scripted_serial.h"

// The lines of a probe that opens `port` (as number 7) and sends its command, up to the
// count of the bytes that came back.
inline std::vector<std::string> ProbeSent(const std::string& port, std::size_t received) {
    const std::string at = port + ":7";
    return {std::string(37, '='),
            "Lok an " + port + " suchen",
            "Suche Port an " + port + " mit Zugriffsnummer: 7...",
            "Port gefunden " + at,
            "suche Lokfahrtregler an " + at + ", sende [000\r]...",
            "sende [000\r] " + std::to_string(received) + " Bytes empfangen..."};
}

// The lines of a probe that finds the controller model at COM1 holding `cv0` in CV 0: the
// probe's command asks for CV 0, and its reply stands twice, as the exchange's and as the
// probe's.
inline std::vector<std::string> FoundProbe(int cv0) {
    const std::string reply = ModelController::Show(0, cv0);
    std::vector<std::string> lines = ProbeSent("COM1", reply.size());
    lines.insert(lines.end(),
                 {reply, reply, "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: 1,8)"});
    return lines;
}
