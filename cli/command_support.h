// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands of ravelta-cli share: loading a CV list, checking and writing output
// files, and putting a port's trouble into words.
#include <optional>
#include <string>

#include "core/seams.h"
#include "files/cv_list_file.h"
#include "link/cv_transfer.h"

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
// "Port /dev/ttyUSB0: lässt sich nicht öffnen: ..." with the cause and its fix where /dev,
// /sys and /proc show them (the device's group, the program that holds it, an adapter
// that brltty took): one line.
std::string PortNotOpenedWords(const std::string& portName, const SerialOpenError& error);
// Why the probe found no controller: no answer, or an answer without its markers.
std::string NotFoundWords(const ProbeResult& probe);

// The report file of a read or a write: its summary on top of its lines, as the window
// saves it.
std::string TransferReportBytes(const TransferResult& result,
                                const std::vector<std::string>& lines);

// The common end of a transfer: a port that did not open (exit 2), a stop (130), the report
// file when one was asked for (exit 2 when it cannot be written), and a controller that did
// not answer (1). Gives 0 when the command's own outcome decides. `doing` is the German
// verb of the transfer for the stop message ("gelesen"); `wroteCvs` says that a stop may
// have left the controller with partly new values.
int TransferOutcome(const TransferResult& result, const std::string& portName,
                    const std::string& reportPath, const std::vector<std::string>& reportLines,
                    const std::string& doing, bool wroteCvs);

// "3, 17, 64"
std::string CvNumbers(const std::vector<int>& cvs);
