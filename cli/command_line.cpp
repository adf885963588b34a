// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of ravelta-cli: one command, then its options and arguments. Help and
// messages are German like the window's; every mistake is one line on stderr and exit 2.
#include <algorithm>
#include <bitset>
#include <map>
#include <variant>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/ports.h"
#include "cli/terminal.h"
#include "core/controller_geometry.h"
#include "core/settings.h"
#include "core/text_ops.h"
#include "tasks/cv_sets.h"

namespace {

// Computed once, for the message that rejects a bad --cvs value.
const std::string LastCvText = NumberText(LastCv);

// Joins the dashed names with ", " and appends the value name, so a row with names p and port and
// value name PORT gives something like "-p, --port PORT".
std::string OptionHelp(const OptionRow& row) {
    std::string names;
    for (const std::string& name : row.names) {
        if (!names.empty()) names += ", ";
        names += Dashed(name);
    }
    if (row.valueName) names += std::string(" ") + row.valueName;
    // The description starts in column 25 and wraps before column 90.
    std::string text = "  " + names + std::string(names.size() < 22 ? 22 - names.size() : 1, ' ');
    std::size_t lineStart = 0;
    std::string word;
    // The added trailing space makes the loop flush the last word; runs of spaces give empty
    // words, which add nothing.
    const std::string help = row.help + " ";
    for (const char c : help) {
        if (c != ' ') {
            word += c;
            continue;
        }
        // text.size() - lineStart is the current line's length including its indent, because
        // lineStart is set 24 back from the end of the indent. Length plus word over 88 wraps, so
        // a line with its joining space stays within 89 characters.
        if (text.size() - lineStart + word.size() > 88) {
            text += "\n" + std::string(24, ' ');
            lineStart = text.size() - 24;
        } else if (text.back() != ' ') {
            text += ' ';
        }
        text += word;
        word.clear();
    }
    return text;
}

void PrintOverview() {
    PrintLine(
        "Aufruf: ravelta-cli BEFEHL [Optionen]\n\n"
        "Liest, schreibt und prüft den Lokfahrtregler über eine serielle Schnittstelle und\n"
        "vergleicht CV-Listen, im Terminal und in Skripten.\n\nBefehle:");
    // Each usage is padded to 40 columns so the summaries line up.
    for (const CommandRow& c : CommandTable())
        PrintLine("  " + std::string(c.usage) + std::string(40 - std::string(c.usage).size(), ' ') +
                  c.summary);
    PrintLine(
        "\n  ravelta-cli BEFEHL --help   Hilfe zu einem Befehl\n"
        "  ravelta-cli --version       die Version\n\n"
        "Exit-Codes: 0 in Ordnung, 1 Unterschiede oder fehlgeschlagene CVs, 2 falscher Aufruf\n"
        "oder Datei/Port nicht nutzbar, 130 mit Strg+C abgebrochen.");
}

void PrintCommandHelp(const CommandRow& c) {
    PrintLine(std::string("Aufruf: ravelta-cli ") + c.usage + " [Optionen]" + "\n\n" +
              c.description);
    PrintLine("\nOptionen:");
    // Options are listed in the command's own order. Output can carry wording specific to the
    // command, and --help is always added last.
    for (const Opt id : c.options) {
        OptionRow row = RowOf(id);
        if (id == Opt::Output && c.outputHelp) row.help = c.outputHelp;
        PrintLine(OptionHelp(row));
    }
    PrintLine(OptionHelp(RowOf(Opt::Help)));
}

// The CVs of the sections named in "licht,Funktionen", ascending; nothing when a name
// names no section.
std::optional<std::vector<int>> SectionsCvs(const std::string& text) {
    std::bitset<CvCount> set;
    std::size_t start = 0;
    // Looping while start <= size also sends the empty piece after a trailing comma, or between
    // two commas, to SectionNamed. Duplicates vanish in the bitset union.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const Section section = SectionNamed(text.substr(start, comma - start));
        if (section == Section::None) return std::nullopt;
        set |= SetOf(SectionCvs(section));
        start = comma + 1;
    }
    return CvsOf(set);
}

// Returns kExitTrouble so callers can return the result of Usage directly.
int Usage(const std::string& problem) {
    PrintError(problem);
    return kExitTrouble;
}

// The command line after the command, read once: each option of the command's row with its
// value, the positional arguments, and the first mistake. It reads as QCommandLineParser
// does with compacted short options ("-qp PORT", "-pPORT", "-p=PORT"), "--name=value" and
// "--" before arguments that start with "-"; an argument is bytes, matched byte by byte.
struct ParsedLine {
    std::map<Opt, std::string> values;  // the last value of each option given; "" for a switch
    std::vector<std::string> positional;
    std::string unknown;  // the first unknown option as typed, without its dashes
    bool anyUnknown = false;
    std::string valueProblem;  // the first value missing or given to a switch, in words
    bool malformed = false;    // "-q=x": a value after a short switch
    // A switch is stored with an empty value, so whether it was given is taken from the key's
    // presence, not from its text.
    bool Given(Opt id) const { return values.count(id) != 0; }
};

// Keeps references to the option list and the arguments, so both must outlive Read. i_ is a member
// so that Take can consume the next argument and the loop skips it.
class LineReader {
  public:
    LineReader(const std::vector<Opt>& accepted, const std::vector<std::string>& arguments)
        : accepted_(accepted), args_(arguments) {}

    ParsedLine Read() {
        bool positionalOnly = false;
        // Once "--" is seen, every later argument is positional, even another "--". A lone "-" is
        // positional because the short branch needs more than one character.
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            if (positionalOnly) {
                line_.positional.push_back(arg);
            } else if (arg == "--") {
                positionalOnly = true;
            } else if (arg.starts_with("--")) {
                // For "--port=COM1", the name is "port" and equals is 6; without '=', the name
                // runs to the end.
                const std::size_t equals = arg.find('=');
                const std::string name =
                    arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
                if (const OptionRow* row = Find(name)) {
                    Take(*row, name, arg, equals);
                } else {
                    Unknown(name);
                }
            } else if (arg.size() > 1 && arg[0] == '-') {
                ReadShort(arg);
            } else {
                line_.positional.push_back(arg);
            }
        }
        return line_;
    }

  private:
    // Searches only the options this command accepts, so another command's option is reported as
    // unknown here.
    const OptionRow* Find(const std::string& name) const {
        for (const Opt id : accepted_)
            for (const std::string& n : RowOf(id).names)
                if (n == name) return &RowOf(id);
        return nullptr;
    }

    // Only the first unknown name is kept for the message; later ones just keep anyUnknown set.
    void Unknown(const std::string& name) {
        if (!line_.anyUnknown) line_.unknown = name;
        line_.anyUnknown = true;
    }

    // Keeps the first problem only, which is the one Mistake reports.
    void Problem(const std::string& words) {
        if (line_.valueProblem.empty()) line_.valueProblem = words;
    }

    // The option's value: after its "=", else the next argument.
    void Take(const OptionRow& row, const std::string& name, const std::string& arg,
              std::size_t equals) {
        // The map entry is created before any check, so a repeated option keeps its last value and
        // a switch is marked given by this line alone.
        std::string& value = line_.values[row.id];
        if (!row.valueName) {
            if (equals != std::string::npos)
                Problem(Dashed(name) + " nimmt keinen Wert (" + arg + ")");
            return;
        }
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i_ + 1 == args_.size()) {
            Problem("nach " + Dashed(name) + " fehlt " + row.valueName);
        } else {
            // The next argument is taken whatever it looks like, so "--port --quiet" makes
            // "--quiet" the port name.
            value = args_[++i_];
        }
    }

    // "-qp": switches up to the first option with a value, which takes the rest of the
    // argument (after one "=") or the next argument.
    void ReadShort(const std::string& arg) {
        // For "-qp COM1" with switch q and value option p: q is stored, p is the last letter so
        // the loop breaks, and the code after the loop takes "COM1". "-pCOM1" and "-p=COM1" both
        // give "COM1" at once.
        std::string name;
        for (std::size_t k = 1; k < arg.size(); ++k) {
            name = arg.substr(k, 1);
            const OptionRow* row = Find(name);
            if (!row) {
                // An unknown letter does not stop the scan; the later letters are still read.
                Unknown(name);
                continue;
            }
            const bool more = k + 1 < arg.size();
            if (row->valueName) {
                if (!more) break;
                line_.values[row->id] = arg.substr(arg[k + 1] == '=' ? k + 2 : k + 1);
                return;
            }
            // Marks the switch given, with an empty value.
            line_.values[row->id];
            if (more && arg[k + 1] == '=') {
                line_.malformed = true;
                return;
            }
        }
        // After the loop, name is the last letter examined. Only a value option that ended the
        // argument reaches Take. When the argument holds no '=', Take takes the next argument or
        // records that it is missing.
        if (const OptionRow* row = Find(name); row && row->valueName)
            Take(*row, name, arg, arg.find('='));
    }

    const std::vector<Opt>& accepted_;
    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    ParsedLine line_;
};

// "-o/--output"
std::string AllNames(const OptionRow& row) {
    std::string text;
    for (const std::string& name : row.names) text += (text.empty() ? "" : "/") + Dashed(name);
    return text;
}

// An unknown option outranks a value problem, and a malformed "-q=x" gets only the generic
// message. A value problem is returned without the help hint.
std::string Mistake(const CommandRow& c, const ParsedLine& line) {
    const std::string help = std::string(" (ravelta-cli ") + c.name + " --help zeigt die Optionen)";
    if (line.anyUnknown) return "unbekannte Option " + Dashed(line.unknown) + help;
    if (!line.valueProblem.empty()) return line.valueProblem;
    return "Aufruf fehlerhaft" + help;
}

int RunCommand(const CommandRow& c, const std::vector<std::string>& arguments) {
    const std::string where = std::string(c.name) + ": ";
    std::vector<Opt> accepted = c.options;
    accepted.push_back(Opt::Help);
    // Index 0 is the program and index 1 the command, so parsing starts at index 2.
    const std::vector<std::string> rest(arguments.begin() + 2, arguments.end());
    const ParsedLine parsed = LineReader(accepted, rest).Read();
    // Parse mistakes are checked before --help, so "--help --bogus" still exits with 2.
    if (parsed.anyUnknown || !parsed.valueProblem.empty() || parsed.malformed)
        return Usage(where + Mistake(c, parsed));
    if (parsed.Given(Opt::Help)) {
        PrintCommandHelp(c);
        return kExitOk;
    }
    Invocation call;
    call.command = c.name;
    call.files = parsed.positional;
    // at() is only reached for options that has() confirmed.
    const auto value = [&](Opt id) { return parsed.values.at(id); };
    // --help is excluded, so it never counts as a given option in the checks below.
    const auto has = [&](Opt id) { return id != Opt::Help && parsed.Given(id); };
    // Each given option is copied into the Invocation member its row names: text for a string or
    // an optional string, true for a bool. A row whose Into holds none of these kinds sets nothing
    // here.
    for (const auto& [id, text] : parsed.values) {
        const Into& into = RowOf(id).into;
        if (const auto* member = std::get_if<std::string Invocation::*>(&into))
            call.*(*member) = text;
        if (const auto* member = std::get_if<bool Invocation::*>(&into)) call.*(*member) = true;
        if (const auto* member = std::get_if<std::optional<std::string> Invocation::*>(&into))
            call.*(*member) = text;
    }

    // Such an option stands instead of positional arguments, so exactly one of the two must be
    // present. Both present names the option; neither present gives the missing-arguments text.
    if (const std::optional<Opt> instead = c.insteadOfArguments;
        instead && has(*instead) == !call.files.empty())
        return Usage(where + (has(*instead) ? AllNames(RowOf(*instead)) + " nimmt keine CV-Liste"
                                            : std::string(c.missingArguments) +
                                                  " (Aufruf: ravelta-cli " + c.usage + ")"));
    const int count = static_cast<int>(call.files.size());
    if (count < c.minFiles)
        return Usage(where + c.missingArguments + " (Aufruf: ravelta-cli " + c.usage + ")");
    // With maxFiles 2 and three files, files[2], the first one too many, is shown.
    if (count > c.maxFiles)
        return Usage(where + "zu viele Argumente: " +
                     Shown(call.files[static_cast<std::size_t>(c.maxFiles)]));
    // Catches "--port=" or "-p ''", where the option was given with nothing.
    if (c.needsPort && has(Opt::Port) && call.port.empty())
        return Usage(where + "der Portname ist leer");
    if (has(Opt::Output) && call.output.empty())
        return Usage(where + "der Dateiname nach -o ist leer");
    for (const Opt id : c.required)
        if (!has(id))
            return Usage(where + AllNames(RowOf(id)) + " fehlt (Aufruf: ravelta-cli " + c.usage +
                         ")");
    if (has(Opt::Retries)) {
        const std::string text = value(Opt::Retries);
        // One or two digits only, so 0 to 99 passes and std::stoi can neither throw nor overflow;
        // "07" gives 7, while "-1" and "100" are refused.
        const bool digits = !text.empty() && text.size() <= 2 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (!digits)
            return Usage(where + "--retries braucht eine Zahl von 0 bis 99 (nicht " + Shown(text) +
                         ")");
        call.retries = std::stoi(text);
    }
    if (has(Opt::Cvs)) {
        const std::string text = value(Opt::Cvs);
        const auto cvs = ParseCvSet(text);
        if (!cvs)
            return Usage(where + "--cvs braucht CVs von 0 bis " + LastCvText +
                         ", etwa 1,2,64-114 (nicht " + Shown(text) + ")");
        call.cvs = *cvs;
        // cvsFrom records which option chose the CVs.
        call.cvsFrom = "--cvs";
    }
    if (has(Opt::Section)) {
        // Checked after --cvs has been parsed, so a malformed --cvs is reported before the
        // conflict.
        if (has(Opt::Cvs))
            return Usage(where +
                         "--cvs und --section zusammen geht nicht: entweder CVs oder "
                         "Bereiche");
        const std::string text = value(Opt::Section);
        const std::optional<std::vector<int>> cvs = SectionsCvs(text);
        if (!cvs)
            return Usage(where + "--section kennt die Bereiche " + SectionNamesText() + " (nicht " +
                         Shown(text) + ")");
        call.cvs = *cvs;
        call.cvsFrom = "--section";
    }
    if (has(Opt::Loco)) {
        const std::string text = value(Opt::Loco);
        // Up to four digits is read as a loco number; anything else, "12345" included, is kept as
        // a name.
        const bool digits = !text.empty() && text.size() <= 4 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (text.empty()) return Usage(where + "--loco braucht eine Loknummer oder einen Namen");
        if (digits)
            call.loco = std::stoi(text);
        else
            call.locoName = text;
    }
    if (has(Opt::Report) && call.report.empty())
        return Usage(where + "der Dateiname nach --report ist leer");
    if (c.needsPort && !has(Opt::Port)) {
        // OnlyAdapterOrSay prints its own message, so this returns exit 2 without Usage.
        const std::optional<std::string> port = OnlyAdapterOrSay(c.name, c.usage, call.quiet);
        if (!port) return kExitTrouble;
        call.port = *port;
    }
    // Every transfer belongs to the entry of the loco on the line; restore files its own.
    return c.filed ? RunAndFile(call, c.run) : c.run(call);
}

// Whether the argument is one of the option's names with its dashes.
bool Names(const std::string& argument, Opt id) {
    // The whole argument must equal a dashed name, so "--help=x" does not match.
    const std::vector<std::string>& names = RowOf(id).names;
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& name) { return argument == Dashed(name); });
}

}  // namespace

bool CommandDraws(const std::vector<std::string>& arguments) {
    // Looks only at the word in the command position.
    return arguments.size() > 1 && arguments[1] == "sheet";
}

int RunCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) {
        PrintError("ein Befehl fehlt (ravelta-cli --help zeigt die Befehle)");
        return kExitTrouble;
    }
    const std::string& first = arguments[1];
    // "ravelta-cli --help read" shows read's help. Only the argument after the help word is looked
    // at; any later ones are ignored.
    if (first == kHelpWord || Names(first, Opt::Help)) {
        if (arguments.size() > 2) {
            if (const CommandRow* c = FindCommand(arguments[2])) {
                PrintCommandHelp(*c);
                return kExitOk;
            }
            return Usage("unbekannter Befehl \"" + Shown(arguments[2]) +
                         "\" (ravelta-cli --help zeigt die Befehle)");
        }
        PrintOverview();
        return kExitOk;
    }
    // --version is recognized only as the first argument; after a command it is parsed as one of
    // that command's options.
    if (Names(first, Opt::Version)) {
        PrintLine(std::string("ravelta-cli ") + RAVELTA_VERSION);
        return kExitOk;
    }
    if (const CommandRow* c = FindCommand(first)) return RunCommand(*c, arguments);
    // A first argument starting with '-' that is neither help nor version is reported as an option
    // before the command, not as an unknown command.
    if (!first.empty() && first[0] == '-')
        return Usage("unbekannte Option " + Shown(first) +
                     " vor dem Befehl (ravelta-cli --help zeigt die Befehle)");
    return Usage("unbekannter Befehl \"" + Shown(first) +
                 "\" (ravelta-cli --help zeigt die Befehle)");
}
