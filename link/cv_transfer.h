// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the CVs of the controller and writing them back with a verify of each: the
// whole dialogue from the probe to the closed port, reported line by line through the
// events, with the outcome as a result. Nothing here knows a window or a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "core/seams.h"
#include "link/exchange.h"
#include "link/link_events.h"

struct TransferResult {
    ProbeResult probe;
    // The failures as the summary counts them: one for a port that did not open or a
    // controller that did not answer the probe, else one per failed CV.
    int errorCount = 0;
    std::vector<int> failedCvs;        // CV numbers in the order they were handled
    int cvsDone = 0;                   // CVs handled before the end or a stop
    int cvsAsked = 0;                  // CVs the run set out to handle
    int lastCv = -1;                   // the last CV handled, -1 for none
    bool stopped = false;              // a stop request ended it early
    std::vector<std::string> summary;  // three lines for the top of the report

    // The probe found the controller, so the CVs were gone through.
    bool Reached() const { return probe.found; }
};

// Reads CV 0..127 into the image: a CV whose reply is accepted takes the value it shows;
// a failed one keeps its old value and is listed in failedCvs.
TransferResult ReadAllCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                          CvImage& image, LinkEvents& events);

// Writes every CV of the image with a verify of each.
TransferResult WriteAllCvs(SerialFacility& serial, PauseFacility& pause,
                           const std::string& portName, const CvImage& image, LinkEvents& events);

// Writes only the given CVs (0..127, in the order given) of the image, each with its
// verify, in the same dialogue and report lines as a write of all CVs.
TransferResult WriteCvs(SerialFacility& serial, PauseFacility& pause, const std::string& portName,
                        const CvImage& image, const std::vector<int>& cvs, LinkEvents& events);

// Brings the controller to the wanted values of the chosen CVs with as little traffic as
// possible: one probe, a read of all CVs, then a write with verify of those chosen CVs
// whose value differs or could not be read, all on the port opened once. The report is
// that of a read followed by the write's lines. failedCvs and errorCount count the write's
// failures alone: a CV that could not be read is written, and its verify tells.
struct ChangedWriteResult {
    TransferResult transfer;
    std::vector<int> unreadCvs;   // chosen CVs whose read failed
    std::vector<int> writtenCvs;  // the CVs that were written
    CvImage before;               // the controller's values as read
};
ChangedWriteResult WriteChangedCvs(SerialFacility& serial, PauseFacility& pause,
                                   const std::string& portName, const CvImage& wanted,
                                   const std::vector<int>& chosen, LinkEvents& events);
