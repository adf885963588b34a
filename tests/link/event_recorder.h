// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A listener for the tests of a session: keeps every event and the report lines they
// make, and asks the session to stop once `stopAt` CVs are done.
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "link/report_formatter.h"
#include "link/session_events.h"

struct Recorder {
    std::vector<SessionEvent> events;
    ReportBuilder report;
    std::stop_source stop;
    int stopAt = -1;
    std::function<void(const SessionEvent&)> onEvent;

    SessionSink Sink() {
        return [this](const SessionEvent& e) {
            events.push_back(e);
            report.Add(e);
            if (onEvent) onEvent(e);
            if (const auto* s = std::get_if<Event::CvStarting>(&e); s && s->done + 1 == stopAt)
                stop.request_stop();
        };
    }
    template <typename T>
    std::vector<T> All() const {
        std::vector<T> out;
        for (const SessionEvent& e : events)
            if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
        return out;
    }
    const std::vector<std::string>& Lines() const { return report.Lines(); }
};
