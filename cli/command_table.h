// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What ravelta-cli knows of its commands, as data: each command's name, arguments,
// options, help text and the places outside the program that must name it, the bash
// completion and the man page. The parser, the help and the check of the completion and the
// man page (tests/cli) all read this table, so a command or option lives here once.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/commands.h"

enum class Opt {
    Port,
    Output,
    Report,
    Json,
    Quiet,
    OnlyChanged,
    Retries,
    Fast,
    Cvs,
    Section,
    CvsEach,
    Loco,
    Force,
    Names,
    Lok,
    Before,
    Yes,
    Name,
    Notes,
    Installation,
    Photo,
    All,
    Help,    // every command's, and the program's before a command
    Version  // the program's alone
};

// The word that asks for the help of the command after it, as --help does.
constexpr const char* kHelpWord = "help";

// What the bash completion offers after an option that takes a value, or for a command's
// arguments.
enum class Completes {
    Nothing,   // free text, or a switch
    Ports,     // the names of "ravelta-cli ports --names"
    Files,     // file names
    Sections,  // the sections' names (SectionName), one after each comma
};

// Where an option goes in the Invocation: its value as given, or true for a switch. An
// option whose value needs reading (a number, a set of CVs) is read in command_line.cpp.
using Into = std::variant<std::monostate, std::string Invocation::*, bool Invocation::*,
                          std::optional<std::string> Invocation::*>;

struct OptionRow {
    Opt id;
    std::vector<std::string> names;  // "p", "port": one letter is a short option
    const char* valueName;           // nullptr for a switch
    std::string help;
    Completes value;
    const char* manSection;  // the man page's section that holds the option's entry
    Into into;
};

struct CommandRow {
    const char* name;
    int (*run)(const Invocation&);
    const char* usage;  // after "ravelta-cli "
    int minFiles, maxFiles;
    const char* missingArguments;  // "die CV-Liste fehlt", when fewer than minFiles are given
    std::vector<Opt> options;      // in the order --help lists them; -h/--help follows for all
    std::vector<Opt> required;     // options that must be given
    bool needsPort;
    const char* summary;
    std::string description;
    Completes arguments;     // what the completion offers for the positional arguments
    const char* manSection;  // the man page's section that holds the command's entry
    // An option given instead of the arguments (sheet --all), which then takes none.
    std::optional<Opt> insteadOfArguments;
    // Whether what the command leaves in the history is filed under the entry of the loco on
    // the line (RunAndFile) once it has run.
    bool filed;
    // What -o names where the command writes something else than a CV list.
    const char* outputHelp = nullptr;
};

const std::vector<OptionRow>& OptionTable();
const std::vector<CommandRow>& CommandTable();
const OptionRow& RowOf(Opt id);
// The command of that name; nullptr when there is none.
const CommandRow* FindCommand(const std::string& name);
// "-p" for the short name "p", "--port" for a long one.
std::string Dashed(const std::string& name);
