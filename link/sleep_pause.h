// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pause that sleeps the thread for the full time, to the millisecond. It keeps nothing
// else running, which suits every transfer: the window's runs on a worker thread and hands
// its events over before each sleep, and ravelta-cli, tests and benchmarks call it
// directly.
#include "link/pause.h"

class SleepPause : public PauseFacility {
  public:
    void Pause(int milliseconds) override;
    void Wait(std::chrono::microseconds slice) override;
};
