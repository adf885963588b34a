// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one context object that handlers take: the CV image, the controller link's
// state, the controls and the injected facilities. There is no other mutable state.
#include <cstdint>
#include <string>

#include "core/control_ids.h"
#include "core/controls.h"
#include "core/cv_image.h"
#include "core/seams.h"

// What the window remembers of the controller link between its handlers: the port and
// the outcome of the last probe, and the failures of the last read or write.
struct LinkState {
    std::string PortName;
    std::int32_t PortHandle = 0;
    int ControllerFound = 0;
    std::int32_t ErrorCount = 0;
};

struct App {
    App(Controls& c, SerialFacility& s, PauseFacility& p, Dialogs& d)
        : controls(c), serial(s), pause(p), dialogs(d) {}

    CvImage cvImage;
    LinkState link;
    Controls& controls;
    SerialFacility& serial;
    PauseFacility& pause;
    Dialogs& dialogs;
    // The id of the control event being handled (the last one taken).
    ControlId eventId = 0;
};
