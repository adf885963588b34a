// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/sleep_pause.h"

#include <time.h>

#include <cerrno>

namespace {
// An absolute deadline on the monotonic clock: a signal that interrupts the sleep does not
// stretch the pause when it is resumed, and a change of the wall clock cannot touch it.
// Linux timers already resolve far below 1 ms, so there is no resolution to request.
void SleepMicroseconds(long long microseconds) {
    if (microseconds <= 0) return;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(microseconds / 1000000);
    deadline.tv_nsec += static_cast<long>(microseconds % 1000000) * 1000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
}  // namespace

void SleepPause::Pause(int milliseconds) { SleepMicroseconds(1000LL * milliseconds); }

void SleepPause::Wait(std::chrono::microseconds slice) { SleepMicroseconds(slice.count()); }
