// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The platform facilities the handlers need, injected once at start-up so tests can
// replace them: the serial port, the pause, and the modal dialogs.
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

class SerialFacility {
  public:
    virtual ~SerialFacility() = default;
    // Gives a port number, 0 on failure (nothing is open then).
    virtual std::int32_t SerialOpen(const std::string& name, int baud, int parity, int dataBits,
                                    int stopBits, int handshake, int inBuffer, int outBuffer) = 0;
    // Why the last SerialOpen gave 0; Kind::None after one that succeeded.
    virtual SerialOpenError LastOpenError() const = 0;
    virtual int SerialIsOpen(std::int32_t port) = 0;
    virtual void SerialClose(std::int32_t port) = 0;
    virtual int SerialWrite(std::int32_t port, const std::string& text) = 0;
    virtual int SerialWaiting(std::int32_t port) = 0;
    virtual int SerialRead(std::int32_t port, char* buffer, int length) = 0;
    // Closes whatever is still open (exit clean-up).
    virtual void CloseAll() = 0;
};

class PauseFacility {
  public:
    virtual ~PauseFacility() = default;
    virtual void Pause(int milliseconds) = 0;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Paths are in the file system's encoding (UTF-8); the empty text means cancelled.
    // filter is a pattern such as "*.txt"; folder may be empty (the dialog's default).
    virtual std::string OpenFileName(const std::string& title, const std::string& folder,
                                     const std::string& fileName, const std::string& filter) = 0;
    virtual std::string SaveFileName(const std::string& title, const std::string& folder,
                                     const std::string& fileName, const std::string& filter) = 0;
    // title and text are Windows-1252 bytes.
    virtual void MessageBox(const std::string& title, const std::string& text) = 0;
};
