// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the table of ravelta-cli's commands (cli/command_table.h) one fact a line, for the
// checks of the bash completion and the man page against it (completion_test.sh,
// man_page_test.sh). Not installed.
//   command NAME ARGUMENTS MAN_SECTION     ARGUMENTS: what its arguments complete
//   options NAME -x --long ...             the options it takes, -h --help included
//   value -x|--long COMPLETES              what an option's value completes
//   option -x|--long MAN_SECTION           where the man page holds the option's entry
//   first WORD ...                         what else may stand first: help, --help, --version
//   sections NAME ...                      what --section completes
//   default --retries N                    the default the help and the man page state
#include <cstdio>
#include <string>

#include "cli/command_table.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "tasks/controller_tasks.h"

namespace {

const char* Word(Completes completes) {
    switch (completes) {
        case Completes::Ports:
            return "ports";
        case Completes::Files:
            return "files";
        case Completes::Sections:
            return "sections";
        case Completes::Nothing:
            break;
    }
    return "nothing";
}

void Print(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

int main() {
    for (const CommandRow& c : CommandTable()) {
        Print(std::string("command ") + c.name + " " + Word(c.arguments) + " " + c.manSection);
        std::string options = std::string("options ") + c.name;
        std::vector<Opt> ids = c.options;
        ids.push_back(Opt::Help);
        for (const Opt id : ids)
            for (const std::string& name : RowOf(id).names) options += " " + Dashed(name);
        Print(options);
    }
    for (const OptionRow& row : OptionTable())
        for (const std::string& name : row.names) {
            if (row.valueName) Print("value " + Dashed(name) + " " + Word(row.value));
            Print("option " + Dashed(name) + " " + row.manSection);
        }
    Print(std::string("first ") + kHelpWord + " " + Dashed(RowOf(Opt::Help).names.back()) + " " +
          Dashed(RowOf(Opt::Version).names.back()));
    std::string sections = "sections";
    for (const Section section : kSections) sections += " " + SectionName(section);
    Print(sections);
    Print("default " + Dashed(RowOf(Opt::Retries).names.front()) + " " +
          NumberText(kDefaultRetries));
    return 0;
}
