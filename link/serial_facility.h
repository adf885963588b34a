// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port as the controller protocol needs it, behind an interface so tests can
// put a scripted port or a pseudo-terminal in its place.
#include <cstdint>
#include <string>

// Why a port could not be opened: a closed set of kinds that a front end can put into its
// own words, and the system's message beside it (empty where the system said nothing).
struct SerialOpenError {
    enum class Kind {
        None,          // the last open succeeded
        NoName,        // an empty name, or one that can name no device
        Missing,       // no such device
        Permission,    // the user may not open it (on Linux: not in the group "dialout")
        Busy,          // another program holds it
        NotATerminal,  // it exists but is no serial port
        Settings,      // the line settings were refused
        Other,
    };
    Kind kind = Kind::None;
    std::string systemMessage;
};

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
    // Why the last SerialOpen gave 0; Kind::None after one that succeeded.
    virtual SerialOpenError LastOpenError() const = 0;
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
