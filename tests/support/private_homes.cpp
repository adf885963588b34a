// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every program built under tests/ (tests/CMakeLists.txt): before main, the
// process gets empty settings, data, state and cache folders of its own, and the window,
// ravelta-cli and the emulator it starts inherit them. So the Lokliste, the history and the
// remembered port of the user who runs a test or a benchmark are never read or written,
// and two tests running side by side never see each other's files. A test that wants
// folders it can look into sets its own on top, as before.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tests/support/temp_folder.h"

namespace {

class PrivateHomes {
  public:
    PrivateHomes() : owner_(getpid()) {
        // Without its own folders a test would fall back on the user's: better not to run.
        if (folder_.path.empty()) Refuse("no temporary folder");
        for (const auto& [variable, name] : {std::pair{"XDG_CONFIG_HOME", "config"},
                                             {"XDG_DATA_HOME", "data"},
                                             {"XDG_STATE_HOME", "state"},
                                             {"XDG_CACHE_HOME", "cache"}}) {
            const std::filesystem::path home = folder_.path / name;
            std::error_code error;
            std::filesystem::create_directory(home, error);
            if (error || setenv(variable, home.c_str(), 1) != 0) Refuse(variable);
        }
    }
    // A forked child that leaves through exit() must not take the parent's folders along.
    ~PrivateHomes() {
        if (getpid() != owner_) folder_.path.clear();
    }
    PrivateHomes(const PrivateHomes&) = delete;
    PrivateHomes& operator=(const PrivateHomes&) = delete;

  private:
    [[noreturn]] static void Refuse(const char* what) {
        fprintf(stderr, "tests: no private folders for XDG homes (%s)\n", what);
        _exit(1);
    }
    const pid_t owner_;
    TempFolder folder_;
};

const PrivateHomes homes;

}  // namespace
