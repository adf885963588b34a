// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the layers below the front ends say that something did not work: a reason
// from a closed set, which a front end may branch on, and the system's error number
// beside it, which FailureWords turns into the German words both front ends show.
#include <string>
#include <utility>
#include <variant>

enum class FailReason {
    Missing,       // no such file or device
    NoName,        // an empty name, or one that can name no device
    Permission,    // the user may not (for a port on Linux: not in the group "dialout")
    Busy,          // another program holds it
    IsAFolder,     // a file was asked for, a folder is there
    NotATerminal,  // it exists but is no serial port
    Settings,      // the port refused the line settings
    NoSpace,       // the disk or the user's quota is full
    NotDrawn,      // a page could not be drawn
    Other,         // anything else the system refused; its error number says what
};

struct Failure {
    Failure(FailReason why = FailReason::Other, int error = 0, std::string where = {})
        : reason(why), systemError(error), path(std::move(where)) {}

    FailReason reason = FailReason::Other;
    int systemError = 0;  // errno, 0 where the system said nothing
    std::string path;     // the file or folder it concerns, where the caller did not name it
};

// The reason an error number stands for.
FailReason ReasonOfError(int systemError);
// A failure the system reported with this error number.
Failure SystemFailure(int systemError, std::string path = {});

// A value, or why there is none.
template <class T>
class Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(failure) {}

    bool Ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return Ok(); }
    // Only when Ok().
    T& Value() { return std::get<T>(state_); }
    const T& Value() const { return std::get<T>(state_); }
    // Only when not Ok().
    const Failure& Why() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

// Done, or why not.
struct Done {};
using Status = Result<Done>;
