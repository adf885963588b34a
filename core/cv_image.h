// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's copy of the controller's 128 configuration variables, and which of them
// are known: a CV is known once a value was stored into it (read, loaded, taken from the
// history, edited). The start image holds 0 everywhere and knows nothing, so whatever
// writes, compares or prints an image can tell the 0 nobody chose from a real 0.
#include <array>
#include <bitset>
#include <cstdint>

#include "core/controller_geometry.h"

class CvImage {
  public:
    // Indices outside 0..127 read as 0: callers validate indices that come from
    // outside (file lines, replies) before they get here, this is only a fence.
    std::uint8_t Read(int index) const {
        return InRange(index) ? values_[static_cast<std::size_t>(index)] : 0;
    }
    // Keeps the low 8 bits, never clamps: a file or the controller may bring any value.
    void Store(int index, std::int64_t value) {
        if (!InRange(index)) return;
        values_[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 0xFF);
        known_.set(static_cast<std::size_t>(index));
    }
    bool Known(int index) const {
        return InRange(index) && known_.test(static_cast<std::size_t>(index));
    }
    const std::bitset<CvCount>& KnownCvs() const { return known_; }
    // Keeps every value and knows none: a read into a copy of an image knows just the CVs
    // it got, while the others keep what they showed.
    void ForgetAll() { known_.reset(); }
    static bool InRange(int index) { return index >= 0 && index < CvCount; }

  private:
    std::array<std::uint8_t, CvCount> values_{};
    std::bitset<CvCount> known_;
};
