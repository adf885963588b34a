// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pause that sleeps the thread for the full time, to the millisecond. It keeps nothing
// else running, so it suits tests and benchmarks that drive a real port; the window uses a
// pause of its own that keeps repainting.
#include "link/pause.h"

class SleepPause : public PauseFacility {
  public:
    void Pause(int milliseconds) override;
    void Wait(std::chrono::microseconds slice) override;
};
