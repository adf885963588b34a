// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands of ravelta-cli share: loading a CV list, checking and writing output
// files, and putting a port's trouble into words.
#include <optional>
#include <string>
#include <vector>

#include "files/cv_list_file.h"
#include "link/port_diagnosis.h"
#include "link/serial_facility.h"
#include "link/transfer_session.h"

// What a command does with a list, for the warning when the list names fewer than 128 CVs.
enum class ListUse {
    Show,          // show says it itself, in its own words
    Compare,       // diff: a CV only one list names counts as a difference
    Verify,        // verify checks only the CVs the list names
    WriteAll,      // write refuses such a list
    WriteChanged,  // write --only-changed writes only the CVs the list names
};

// Loads a CV list. Warns on stderr about each line that was changed or dropped in the
// reading (ListWarnings), and for diff, verify and write --only-changed when the list names
// fewer than 128 CVs. When the file cannot be read or names no CV at all, says so (file
// and reason) and gives nothing: exit code 2.
std::optional<CvListContent> LoadListOrSay(const std::string& path, ListUse use);
// "Warnung: liste.txt, Zeile 3: " 3 , 300 " gelesen als CV 3 = 44 (...)": one line for each
// line that reading changed or dropped, at most 20 and then how many more.
std::vector<std::string> ListWarnings(const std::string& path,
                                      const std::vector<std::string>& lines);

bool WritableOrSay(const std::string& path);
// Writes the file whole or not at all, or the bytes to stdout for "-"; says why not.
bool SaveOrSay(const std::string& path, const std::string& bytes);

// "COM1 (/dev/ttyS0)", or the name alone where it is the device.
std::string PortWords(const std::string& portName);
// "/pfad/datei: der Datenträger ist voll" for a failure that names its file or folder.
std::string PathFailureWords(const Failure& failure);
// "nicht vorhanden (ein Teil des Pfades ist kein Ordner)", from the kind and the reason.
std::string OpenErrorWords(const Failure& error);
// "Port /dev/ttyUSB0: lässt sich nicht öffnen: ..." with the cause and its fix where /dev,
// /sys and /proc show them (the device's group, the program that holds it, an adapter
// that brltty took): one line.
std::string PortNotOpenedWords(const std::string& portName, const Failure& error);
// The same with the diagnosis given.
std::string PortNotOpenedWords(const std::string& portName, const Failure& error,
                               const PortDiagnosis& diagnosis);
// Why the probe found no controller: no answer, or an answer without its markers.
std::string NotFoundWords(const ProbeResult& probe);

// What a command did with the controller, for the words of a stop: a read, a write of
// all CVs, or a write of the changed ones (a read first).
enum class TransferCommand { Read, Write, WriteChanged };

// The common end of a transfer: a port that did not open (exit 2), the report file when one
// was asked for (exit 2 when it cannot be written), a stop (130; a write names how to
// finish it with the list at listPath), a line that went dead or a controller that did not
// answer (1). Gives 0 when the command's own outcome decides.
int TransferOutcome(const TransferResult& result, TransferCommand command,
                    const std::string& portName, const std::string& reportPath,
                    const std::vector<std::string>& reportLines, const std::string& listPath = "");

// "3, 17, 64"
std::string CvNumbers(const std::vector<int>& cvs);
