// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 24-bit picture that the rasterizer draws into and a canvas or image view shows.
#include <cstdint>
#include <vector>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Surface {
  public:
    Surface(int width, int height, Rgb fill = {255, 255, 255})
        : width_(width < 0 ? 0 : width),
          height_(height < 0 ? 0 : height),
          pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgb At(int x, int y) const { return Contains(x, y) ? pixels_[Offset(x, y)] : Rgb{}; }
    // Clipped: a pixel outside the surface is silently dropped.
    void Set(int x, int y, Rgb c) {
        if (Contains(x, y)) pixels_[Offset(x, y)] = c;
    }
    const std::vector<Rgb>& Pixels() const { return pixels_; }

  private:
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    int width_, height_;
    std::vector<Rgb> pixels_;
};
