// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port as the controller protocol needs it, behind an interface so tests can
// put a scripted port or a pseudo-terminal in its place.
#include <cstdint>
#include <optional>
#include <string>

#include "core/failure.h"

// How the line is set up. The controller speaks 9600 baud, 8 data bits, no parity and one
// stop bit; it knows no handshake, so the port always runs without one (no RTS/CTS, no
// XON/XOFF), and a POSIX driver's queue sizes are its own.
struct LineSettings {
    enum class Parity { None, Odd, Even };
    int baud = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    int stopBits = 1;
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};
inline constexpr LineSettings kControllerLine{};

class SerialFacility {
  public:
    virtual ~SerialFacility() = default;
    // Gives a port number, 0 on failure (nothing is open then).
    virtual std::int32_t SerialOpen(const std::string& name, const LineSettings& settings) = 0;
    // Why the last SerialOpen gave 0 (NoName, Missing, Permission, Busy, NotATerminal,
    // Settings or Other); nothing after one that succeeded.
    virtual std::optional<Failure> LastOpenError() const = 0;
    virtual int SerialIsOpen(std::int32_t port) = 0;
    virtual void SerialClose(std::int32_t port) = 0;
    virtual int SerialWrite(std::int32_t port, const std::string& text) = 0;
    virtual int SerialWaiting(std::int32_t port) = 0;
    virtual int SerialRead(std::int32_t port, char* buffer, int length) = 0;
    // The device hung up or is gone: nothing will ever come from this port again. A port
    // that cannot tell says no.
    virtual bool SerialLineLost(std::int32_t /*port*/) { return false; }
    // Closes whatever is still open (exit clean-up).
    virtual void CloseAll() = 0;
};
