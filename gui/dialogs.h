// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's modal dialogs, injected so tests can answer them.
#include <string>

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
