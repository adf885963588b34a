// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of ravelta-cli and what each is given from the command line.
#include <optional>
#include <string>
#include <vector>

#include "tasks/controller_tasks.h"

struct Invocation {
    std::string command;
    std::vector<std::string> files;  // the positional arguments, as bytes
    std::string port;                // -p/--port
    std::string output;              // -o/--output; "-" is stdout
    std::string report;              // --report
    bool json = false;
    bool quiet = false;
    bool onlyChanged = false;
    int retries = kDefaultRetries;  // --retries: further passes over the failed CVs
    bool fast = false;              // --fast: the fast pace
    std::vector<int> cvs;           // --cvs or --section, ascending; empty: all CVs
    std::string cvsFrom;            // which of the two chose them, for messages
    bool cvsEach = false;           // --cvs-each: one line per CV instead of the grouped words
    int loco = -1;                  // --loco; -1: every loco
    std::string locoName;           // --loco with a loco's name instead of its number
    std::string lok;                // --lok: the entry of a double-header a transfer belongs to
    std::string before;             // restore --before "YYYY-MM-DD HH:MM"
    bool yes = false;               // restore --yes: the review of the changes answered
    bool all = false;               // sheet --all: every entry of the Lokliste
    // loco --name, --notes, --installation, --photo: the fields to set.
    std::optional<std::string> setName, setNotes, setInstallation, setPhoto;
    bool force = false;
    bool names = false;  // ports --names
};

// Each gives the program's exit code (terminal.h).
int PortsCommand(const Invocation& call);
int ProbeCommand(const Invocation& call);
int ReadCommand(const Invocation& call);
int WriteCommand(const Invocation& call);
int VerifyCommand(const Invocation& call);
int DiffCommand(const Invocation& call);
int ShowCommand(const Invocation& call);
int HistoryCommand(const Invocation& call);
int UndoCommand(const Invocation& call);
int SheetCommand(const Invocation& call);
int LocosCommand(const Invocation& call);
int LocoCommand(const Invocation& call);
int RestoreCommand(const Invocation& call);

// Runs a command that talks to the controller, then files the snapshots it left under the
// entry of the loco on the line (--lok chooses among a double-header; without it the
// names sharing the number are said and the exit code is 2).
int RunAndFile(const Invocation& call, int (*run)(const Invocation&));
// Whether the entry of loco `number` is told: one entry or none carries the number, or
// `lok` (--lok) names one of those that do. A write of a loco whose entry is not told is
// turned down before its first CV (TaskOptions::canFile).
bool EntryTold(int number, const std::string& lok);
// Such a write said, with the names that share the number; gives its exit code (2).
int SayUntold(int number, const std::string& lok);

// Whether the command line asks for a command that draws (sheet): that needs the
// application MakeSheetApplication gives, the others Qt Core alone.
bool CommandDraws(const std::vector<std::string>& arguments);

// The whole command line, arguments[0] being the program: parses it, answers --help and
// --version, and runs the command.
int RunCommandLine(const std::vector<std::string>& arguments);
