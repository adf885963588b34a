// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Products of two coordinate differences need up to 66 bits.
using Wide = __int128;

// Division that rounds toward minus infinity (C++ rounds toward zero); b > 0.
Wide FloorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

// Division that rounds toward plus infinity; b > 0.
Wide CeilDiv(Wide a, Wide b) {
    Wide q = a / b;
    if (a % b != 0 && a > 0) ++q;
    return q;
}

// floor(sqrt(n)) for 0 <= n < 2^66, exact: the floating estimate is only a start.
long long ISqrt(Wide n) {
    if (n <= 0) return 0;
    auto s = static_cast<long long>(std::sqrt(static_cast<long double>(n)));
    while (static_cast<Wide>(s) * s > n) --s;
    while (static_cast<Wide>(s + 1) * (s + 1) <= n) ++s;
    return s;
}

}  // namespace

void Painter::Span(long long y, long long x1, long long x2, Rgb colour) {
    if (y < 0 || y >= surface_.Height()) return;
    const long long from = std::max(x1, 0LL);
    const long long to = std::min(x2, static_cast<long long>(surface_.Width()) - 1);
    for (long long x = from; x <= to; ++x)
        surface_.Set(static_cast<int>(x), static_cast<int>(y), colour);
}

void Painter::Column(long long x, long long y1, long long y2, Rgb colour) {
    if (x < 0 || x >= surface_.Width()) return;
    const long long from = std::max(y1, 0LL);
    const long long to = std::min(y2, static_cast<long long>(surface_.Height()) - 1);
    for (long long y = from; y <= to; ++y)
        surface_.Set(static_cast<int>(x), static_cast<int>(y), colour);
}

void Painter::Box(int x, int y, int width, int height, Rgb colour) {
    if (width < 1 || height < 1) return;
    const long long left = x, top = y;
    const long long right = left + width - 1, bottom = top + height - 1;
    if (mode_ == DrawMode::Filled) {
        const long long from = std::max(top, 0LL);
        const long long to = std::min(bottom, static_cast<long long>(surface_.Height()) - 1);
        for (long long row = from; row <= to; ++row) Span(row, left, right, colour);
        return;
    }
    Span(top, left, right, colour);
    Span(bottom, left, right, colour);
    Column(left, top, bottom, colour);
    Column(right, top, bottom, colour);
}

void Painter::Line(int x1, int y1, int x2, int y2, Rgb colour) {
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = std::llabs(static_cast<long long>(y2) - y1);
    const bool xMajor = dx >= dy;
    // Walk from the end with the smaller coordinate on the major axis. A rounding tie
    // then always goes away from that end, so swapping the ends changes no pixel.
    if (xMajor ? x1 > x2 : y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const long long a0 = xMajor ? x1 : y1, b0 = xMajor ? y1 : x1;
    const long long da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    const int sb = (xMajor ? y2 >= y1 : x2 >= x1) ? 1 : -1;
    const long long majorSize = xMajor ? surface_.Width() : surface_.Height();
    const long long minorSize = xMajor ? surface_.Height() : surface_.Width();

    if (da == 0) {
        if (surface_.Contains(x1, y1)) surface_.Set(x1, y1, colour);
        return;
    }
    // Pixel i (0..da) lies at a0 + i on the major axis and at b0 + sb * t(i) on the
    // minor one, t(i) = floor((2 i db + da) / (2 da)): the exact offset rounded, halves
    // away from the start. t never falls as i grows, so the part of the line on the
    // surface is one range of i, found by division instead of by walking.
    Wide lo = std::max(0LL, -a0);
    Wide hi = std::min(da, majorSize - 1 - a0);
    const Wide tLow = sb > 0 ? -b0 : b0 - (minorSize - 1);
    const Wide tHigh = sb > 0 ? minorSize - 1 - b0 : b0;
    if (db == 0) {
        if (tLow > 0 || tHigh < 0) return;
    } else {
        const Wide twoDa = 2 * static_cast<Wide>(da), twoDb = 2 * static_cast<Wide>(db);
        lo = std::max(lo, CeilDiv(twoDa * tLow - da, twoDb));
        hi = std::min(hi, FloorDiv(twoDa * (tHigh + 1) - da - 1, twoDb));
    }
    if (lo > hi) return;

    const Wide start = 2 * lo * db + da;
    auto t = static_cast<long long>(FloorDiv(start, 2 * static_cast<Wide>(da)));
    auto rest = static_cast<long long>(start - static_cast<Wide>(t) * 2 * da);
    const auto first = static_cast<long long>(lo), last = static_cast<long long>(hi);
    for (long long i = first; i <= last; ++i) {
        const auto a = static_cast<int>(a0 + i);
        const auto b = static_cast<int>(b0 + sb * t);
        if (xMajor)
            surface_.Set(a, b, colour);
        else
            surface_.Set(b, a, colour);
        rest += 2 * db;
        if (rest >= 2 * da) {
            rest -= 2 * da;
            ++t;
        }
    }
}

void Painter::Circle(int x, int y, int r, Rgb colour) {
    if (r < 0) return;
    if (r == 0) {
        if (surface_.Contains(x, y)) surface_.Set(x, y, colour);
        return;
    }
    // The midpoint rule walks the first octant from (r, 0) upward: on row offset a the
    // rim sits at the largest column c with (c - 1/2)^2 + a^2 < r^2, for as long as
    // c >= a. The other octants are mirror images. Both facts have closed forms, so
    // each row on the surface is computed directly, however large the circle.
    const Wide rr = static_cast<Wide>(r) * r;
    auto octantColumn = [&](long long a) {  // 0 <= a < r
        return (ISqrt(4 * (rr - static_cast<Wide>(a) * a) - 1) + 1) / 2;
    };
    // The last row offset whose first-octant column is at least c (c >= 1), or -1.
    auto lastRowReaching = [&](long long c) -> long long {
        const Wide m = 4 * rr - static_cast<Wide>(2 * c - 1) * (2 * c - 1);
        return m <= 0 ? -1 : ISqrt(m - 1) / 2;
    };
    // End of the first octant: the last a with a <= octantColumn(a).
    long long octantEnd = 0;
    for (long long low = 0, high = r - 1; low <= high;) {
        const long long mid = low + (high - low) / 2;
        if (mid <= octantColumn(mid)) {
            octantEnd = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }

    const long long cx = x, cy = y;
    const long long firstRow = std::max(cy - r, 0LL);
    const long long lastRow = std::min(cy + r, static_cast<long long>(surface_.Height()) - 1);
    for (long long row = firstRow; row <= lastRow; ++row) {
        const long long a = row < cy ? cy - row : row - cy;
        // Rim columns on this row: one from the first octant, and a run from the
        // second (where the rim is flatter than 45 degrees).
        const long long single = a <= octantEnd ? octantColumn(a) : -1;
        const long long runFrom = lastRowReaching(a + 1) + 1;
        const long long runTo = std::min(lastRowReaching(a), octantEnd);
        const bool hasRun = a > 0 && runFrom <= runTo;
        if (mode_ == DrawMode::Filled) {
            const long long half = std::max(single, hasRun ? runTo : -1);
            Span(row, cx - half, cx + half, colour);
            continue;
        }
        if (single >= 0) {
            Span(row, cx - single, cx - single, colour);
            Span(row, cx + single, cx + single, colour);
        }
        if (hasRun) {
            Span(row, cx + runFrom, cx + runTo, colour);
            Span(row, cx - runTo, cx - runFrom, colour);
        }
    }
}
