// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands of ravelta-cli share: loading a CV list, checking and writing output
// files, and putting a port's trouble into words.
#include <optional>
#include <string>

#include "link/serial_facility.h"
#include "files/cv_list_file.h"
#include "link/transfer_session.h"

// Loads a CV list; when it cannot be read, says so (file and reason) and gives nothing.
std::optional<CvListContent> LoadListOrSay(const std::string& path);

// Before a transfer of 13 to 39 s: can the file be written at all? Says why not. "-" (the
// standard output) always can.
bool WritableOrSay(const std::string& path);
// Writes the file whole or not at all, or the bytes to stdout for "-"; says why not.
bool SaveOrSay(const std::string& path, const std::string& bytes);

// "COM1 (/dev/ttyS0)", or the name alone where it is the device.
std::string PortWords(const std::string& portName);
// "keine Berechtigung (Permission denied)", from the kind and the system's message.
std::string OpenErrorWords(const SerialOpenError& error);
// Why the probe found no controller: no answer, or an answer without its markers.
std::string NotFoundWords(const ProbeResult& probe);

// What a command did with the controller, for the words of a stop: a read, a write of
// all CVs, or a write of the changed ones (a read first).
enum class TransferCommand { Read, Write, WriteChanged };

// The common end of a transfer: a port that did not open (exit 2), a stop (130), the report
// file when one was asked for (exit 2 when it cannot be written), and a controller that did
// not answer (1). Gives 0 when the command's own outcome decides.
int TransferOutcome(const TransferResult& result, TransferCommand command,
                    const std::string& portName, const std::string& reportPath,
                    const std::vector<std::string>& reportLines);

// "3, 17, 64"
std::string CvNumbers(const std::vector<int>& cvs);
