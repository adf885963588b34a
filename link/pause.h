// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed pause after every command, injected so tests can run a whole read at once.
#include <chrono>

class PauseFacility {
  public:
    using Clock = std::chrono::steady_clock;
    virtual ~PauseFacility() = default;
    virtual void Pause(int milliseconds) = 0;

    // The fast pace watches the line in slices shorter than a character time and measures
    // its gaps on Now(). A pause that only knows whole milliseconds still works here, just
    // coarser; a test's pause moves a clock of its own, so a fast read runs at once there too.
    virtual void Wait(std::chrono::microseconds slice) {
        Pause(static_cast<int>((slice.count() + 999) / 1000));
    }
    virtual Clock::time_point Now() { return Clock::now(); }
};
