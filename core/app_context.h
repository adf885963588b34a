#pragma once
// The one context object that handlers take: the CV image, the controller link's
// state, the controls and the injected facilities. There is no other mutable state.
#include <cstdint>
#include <string>

#include "core/control_ids.h"
#include "core/controls.h"
#include "core/cv_image.h"
#include "core/seams.h"

// State of the controller link; lives for the whole run.
struct LinkState {
    std::string PortName;
    std::int32_t PortHandle = 0;
    std::string SendText;
    std::string ResponseText;
    std::int32_t ReceivedCount = 0;
    std::int32_t CvMarkerPos = 0;
    std::int32_t DezMarkerPos = 0;
    int ControllerFound = 0;
    std::int32_t ErrorCount = 0;
    std::string MessageLine;
    std::string ErrorText;
    std::int32_t ReplyNumber = 0;
    std::int32_t ReplyValue = 0;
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
