// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run of the controller protocol tells the front end that started it, and how that
// front end asks it to stop. The window puts the lines into its report list and the
// progress onto its bar; the command line writes them to a report file and to stderr.
#include <string>

// A pass over CVs: one exchange per CV when reading, three when writing.
enum class LinkPass { Reading, Writing };

class LinkEvents {
  public:
    virtual ~LinkEvents() = default;
    // One line of the report, bytes as they came (carriage returns and line feeds inside a
    // line stay in it).
    virtual void ReportLine(const std::string& line) = 0;
    // Before each CV of a pass: `done` of its `total` CVs are behind us, `cv` comes next.
    virtual void Progress(LinkPass pass, int done, int total, int cv) = 0;
    // Asked before each CV, so never between "d" and its value: true ends the run there,
    // the port is closed and the CVs not yet reached are left as they are.
    virtual bool StopRequested() { return false; }
};
