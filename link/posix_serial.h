// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port facility on POSIX termios. One object serves the whole run; it hands out
// small port numbers and keeps the descriptor behind each.
#include <cstdint>
#include <map>
#include <string>

#include "link/serial_facility.h"

// The device a port name opens: "COMn" (n >= 1, "com1" alike) is /dev/ttyS(n-1), a name
// holding "/" is a path as the user typed it, any other name lives in /dev. The name is
// used whole. Gives the empty text for a name that can open nothing (empty, holding a NUL
// byte, which would silently shorten the path, or longer than the system's path limit).
std::string SerialDevicePath(const std::string& portName);

// The classic names COM1..COM4, which the window offers first; the empty text for an index
// outside 0..3.
constexpr int PortNameCount = 4;
const std::string& PortNames(int index);

class PosixSerial : public SerialFacility {
  public:
    PosixSerial() = default;
    ~PosixSerial() override;
    PosixSerial(const PosixSerial&) = delete;
    PosixSerial& operator=(const PosixSerial&) = delete;

    std::int32_t SerialOpen(const std::string& name, const LineSettings& line) override;
    int SerialIsOpen(std::int32_t port) override;
    void SerialClose(std::int32_t port) override;
    int SerialWrite(std::int32_t port, const std::string& text) override;
    int SerialWaiting(std::int32_t port) override;
    int SerialRead(std::int32_t port, char* buffer, int length) override;
    bool SerialLineLost(std::int32_t port) override;
    void CloseAll() override;
    std::optional<Failure> LastOpenError() const override { return lastError_; }

  private:
    int Descriptor(std::int32_t port) const;
    // Records why the open failed and gives the open's result, 0.
    std::int32_t Refused(FailReason kind, int error);

    std::optional<Failure> lastError_;

    std::map<std::int32_t, int> ports_;  // port number -> file descriptor
    std::int32_t lastNumber_ = 0;
};
