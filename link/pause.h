// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fixed pause after every command, injected so tests can run a whole read at once.
class PauseFacility {
  public:
    virtual ~PauseFacility() = default;
    virtual void Pause(int milliseconds) = 0;
};
