// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report lines of a probe that finds the controller, as the session shows them and the
// window lists them.
#include <string>
#include <vector>

#include "tests/link/scripted_serial.h"

// The lines of a probe that finds the controller model at COM1 holding `cv0` in CV 0: the
// probe's command asks for CV 0, and its reply stands twice, as the exchange's and as the
// probe's.
inline std::vector<std::string> FoundProbe(int cv0) {
    const std::string reply = ModelController::Show(0, cv0);
    return {std::string(37, '='),
            "Lok an COM1 suchen",
            "Suche Port an COM1 mit Zugriffsnummer: 7...",
            "Port gefunden COM1:7",
            "suche Lokfahrtregler an COM1:7, sende [000\r]...",
            "sende [000\r] " + std::to_string(reply.size()) + " Bytes empfangen...",
            reply,
            reply,
            "Lokfahrtregler gefunden (Positionen Kenner CV und Dez: 1,8)"};
}
