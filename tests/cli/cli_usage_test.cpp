// SPDX-License-Identifier: GPL-3.0-or-later
// ravelta-cli from a script's point of view, without a controller: a wrong call or a file
// or port that cannot be used ends with exit code 2 and exactly one line on stderr that
// names the thing and why, before anything is written or sent; and the commands that need
// no controller (diff, show) give what a script parses.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "cli/ports.h"
#include "core/settings.h"
#include "files/cv_list_format.h"
#include "tests/cli/cli_process.h"
#include "tests/link/pty_support.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/system_tree.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kMissingPort = "/nonexistent/tty";

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).string());
    return names;
}

QJsonObject ParseObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n"
                                                     << text;
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

// The values a CV list file gives, by the core's lenient reading.
CvImage ValuesOf(const std::string& bytes) {
    CvImage image;
    for (const std::string& line : SplitCvListLines(bytes)) ApplyCvListLine(image, line);
    return image;
}

// Varied enough that a CV taken from its neighbour shows: no two neighbours are equal.
CvImage VariedCvs() {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, (cv * 37 + 11) & 0xFF);
    return image;
}

class CliUsage : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        dir = folder.path.string();
        list = (folder.path / "list.txt").string();
        WriteBytes(list, CvListFileBytes(VariedCvs()));
        // Names every CV but 20 to 29.
        partial = (folder.path / "partial.txt").string();
        std::string lines;
        for (int cv = 0; cv < CvCount; ++cv)
            if (cv < 20 || cv > 29) lines += FormatCvListLine(cv, cv) + "\r\n";
        WriteBytes(partial, lines);
        plain = (folder.path / "plain").string();
        WriteBytes(plain, "not a terminal\n");
        missing = (folder.path / "missing.txt").string();
        empty = (folder.path / "empty.txt").string();
        WriteBytes(empty, "");
        // CV 0 to 63, as a backup cut short leaves it.
        half = (folder.path / "half.txt").string();
        std::string firstHalf;
        for (int cv = 0; cv < 64; ++cv)
            firstHalf += FormatCvListLine(cv, VariedCvs().Read(cv)) + "\r\n";
        WriteBytes(half, firstHalf);
        // A command without -p looks for adapters: on a made-up machine, never this one's.
        setenv("RAVELTA_SYSTEM_ROOT", machine.dir.path().toStdString().c_str(), 1);
    }
    void TearDown() override { unsetenv("RAVELTA_SYSTEM_ROOT"); }

    // Puts the fixture's paths in for the words that stand for them.
    std::string Filled(std::string text) const {
        const std::pair<std::string, std::string> words[] = {
            {"$DIR", dir},     {"$LIST", list},       {"$PARTIAL", partial},
            {"$PLAIN", plain}, {"$MISSING", missing}, {"$NOPORT", kMissingPort},
            {"$EMPTY", empty}, {"$HALF", half}};
        for (const auto& [word, value] : words)
            for (std::size_t at = text.find(word); at != std::string::npos;
                 at = text.find(word, at + value.size()))
                text.replace(at, word.size(), value);
        return text;
    }
    std::vector<std::string> Filled(const std::vector<std::string>& texts) const {
        std::vector<std::string> filled;
        for (const std::string& t : texts) filled.push_back(Filled(t));
        return filled;
    }

    TempFolder folder;
    std::string dir, list, partial, plain, missing, empty, half;
    SystemTree machine;  // no adapter unless a test adds one
};

// Exactly one line, "ravelta-cli: " in front, and nothing on stdout.
void ExpectOneErrorLine(const CliResult& r) {
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
    EXPECT_TRUE(r.err.starts_with("ravelta-cli: ")) << r.err;
}

TEST_F(CliUsage, MistakesEndWithOneLineThatNamesTheThingAndWhy) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> says;  // each must be in the line
        std::string neverSays = "";     // "Port ": the file is checked before the port
    };
    const Case cases[] = {
        {"no command", {}, {"ein Befehl fehlt"}},
        {"unknown command", {"frob"}, {"unbekannter Befehl", "\"frob\""}},
        {"help for an unknown command", {"help", "frob"}, {"unbekannter Befehl", "\"frob\""}},
        {"unknown option before the command", {"--frob"}, {"unbekannte Option --frob"}},
        {"unknown option of a command",
         {"read", "--frob", "-p", "$NOPORT", "-o", "$DIR/out.txt"},
         {"read:", "unbekannte Option --frob"}},
        {"unknown short option", {"show", "-x", "$LIST"}, {"show:", "unbekannte Option -x"}},
        {"an option another command has",
         {"show", "-p", "$NOPORT", "$LIST"},
         {"show:", "unbekannte Option -p"}},
        {"--only-changed is for write alone",
         {"verify", "--only-changed", "-p", "$NOPORT", "$LIST"},
         {"verify:", "unbekannte Option --only-changed"}},
        {"read without -o", {"read", "-p", "$NOPORT"}, {"read:", "-o/--output fehlt"}},
        {"empty port name", {"probe", "-p", ""}, {"probe:", "Portname ist leer"}},
        {"empty output name", {"read", "-p", "$NOPORT", "-o", ""}, {"read:", "nach -o ist leer"}},
        {"empty report name",
         {"probe", "-p", "$NOPORT", "--report", ""},
         {"probe:", "nach --report ist leer"}},
        {"show without a file", {"show"}, {"show:", "CV-Liste fehlt"}},
        {"diff with one file", {"diff", "$LIST"}, {"diff:", "zwei CV-Listen fehlen"}},
        {"show with two files", {"show", "$LIST", "$LIST"}, {"show:", "zu viele Argumente"}},
        {"missing port", {"probe", "-p", "$NOPORT"}, {"Port $NOPORT:", "nicht vorhanden"}},
        {"missing port on read",
         {"read", "-p", "$NOPORT", "-o", "$DIR/out.txt"},
         {"Port $NOPORT:", "nicht vorhanden"}},
        {"a plain file as port",
         {"probe", "-p", "$PLAIN"},
         {"Port $PLAIN:", "keine serielle Schnittstelle"}},
        {"show of a missing list", {"show", "$MISSING"}, {"$MISSING:", "nicht vorhanden"}},
        {"sheet of a missing list", {"sheet", "$MISSING"}, {"$MISSING:", "nicht vorhanden"}},
        {"sheet without a file", {"sheet"}, {"sheet:", "CV-Liste fehlt"}},
        {"sheet of an empty list", {"sheet", "$EMPTY"}, {"$EMPTY:", "nennt keine CV"}},
        {"sheet into a missing folder",
         {"sheet", "$LIST", "-o", "$DIR/missing-subdir/x.pdf"},
         {"$DIR/missing-subdir/x.pdf:", "nicht schreiben", "nicht vorhanden"}},
        {"sheet onto a folder",
         {"sheet", "$LIST", "-o", "$DIR"},
         {"$DIR:", "nicht schreiben", "ist ein Ordner"}},
        {"diff, first list missing",
         {"diff", "$MISSING", "$LIST"},
         {"$MISSING:", "nicht vorhanden"}},
        {"diff, second list missing",
         {"diff", "$LIST", "$MISSING"},
         {"$MISSING:", "nicht vorhanden"}},
        {"write of a missing list",
         {"write", "-p", "$NOPORT", "$MISSING"},
         {"$MISSING:", "nicht vorhanden"},
         "Port "},
        {"verify of a missing list",
         {"verify", "-p", "$NOPORT", "$MISSING"},
         {"$MISSING:", "nicht vorhanden"},
         "Port "},
        {"a folder as list", {"show", "$DIR"}, {"$DIR:", "ist ein Ordner"}},
        {"a folder as list to write",
         {"write", "-p", "$NOPORT", "$DIR"},
         {"$DIR:", "ist ein Ordner"},
         "Port "},
        {"output folder missing",
         {"read", "-p", "$NOPORT", "-o", "$DIR/missing-subdir/x.txt"},
         {"$DIR/missing-subdir/x.txt:", "nicht schreiben", "nicht vorhanden"},
         "Port "},
        {"a folder as output",
         {"read", "-p", "$NOPORT", "-o", "$DIR"},
         {"$DIR:", "nicht schreiben", "ist ein Ordner"},
         "Port "},
        {"a value missing at the end",
         {"read", "-p", "$NOPORT", "-o"},
         {"read:", "nach -o fehlt DATEI"}},
        {"the port missing at the end", {"probe", "-p"}, {"probe:", "nach -p fehlt PORT"}},
        {"a long option without its value",
         {"verify", "$LIST", "--report"},
         {"verify:", "nach --report fehlt DATEI"}},
        {"a compacted option without its value",
         {"read", "-o", "$DIR/out.txt", "-qp"},
         {"read:", "nach -p fehlt PORT"}},
        {"a value for a switch",
         {"show", "--json=ja", "$LIST"},
         {"show:", "--json nimmt keinen Wert (--json=ja)"}},
        // The ways of giving a value and of ending the options, each read as the port or the
        // list it names.
        {"a port glued to -p", {"probe", "-qp$NOPORT"}, {"Port $NOPORT:", "nicht vorhanden"}},
        {"a port after -p=", {"probe", "-p=$NOPORT"}, {"Port $NOPORT:", "nicht vorhanden"}},
        {"a port after --port=", {"probe", "--port=$NOPORT"}, {"Port $NOPORT:", "nicht vorhanden"}},
        {"a port that looks like an option",
         {"probe", "--port", "--json"},
         {"Port --json (/dev/--json):", "nicht vorhanden"}},
        {"a list named like an option after --",
         {"show", "--", "--json"},
         {"--json:", "nicht vorhanden"}},
        {"a value after a short switch", {"probe", "-q=ja"}, {"probe:", "Aufruf fehlerhaft"}},
        {"a path through a file",
         {"probe", "-p", "$PLAIN/tty"},
         {"Port $PLAIN/tty:", "nicht vorhanden (ein Teil des Pfades ist kein Ordner)"}},
        // A list that names no CV is no list to compare with or write from.
        {"show of an empty list", {"show", "$EMPTY"}, {"$EMPTY:", "nennt keine CV"}},
        {"diff with an empty list", {"diff", "$LIST", "$EMPTY"}, {"$EMPTY:", "nennt keine CV"}},
        {"verify of an empty list",
         {"verify", "-p", "$NOPORT", "$EMPTY"},
         {"$EMPTY:", "nennt keine CV"},
         "Port "},
        {"write of an empty list",
         {"write", "-p", "$NOPORT", "$EMPTY"},
         {"$EMPTY:", "nennt keine CV"},
         "Port "},
        {"write --only-changed of an empty list",
         {"write", "--only-changed", "-p", "$NOPORT", "$EMPTY"},
         {"$EMPTY:", "nennt keine CV"},
         "Port "},
        {"report folder missing",
         {"read", "-p", "$NOPORT", "-o", "$DIR/out.txt", "--report", "$DIR/missing-subdir/r.txt"},
         {"$DIR/missing-subdir/r.txt:", "nicht schreiben", "nicht vorhanden"},
         "Port "},
        {"--cvs beyond 127",
         {"read", "-p", "$NOPORT", "-o", "$DIR/out.txt", "--cvs", "1,200"},
         {"read:", "--cvs braucht CVs von 0 bis 127", "(nicht 1,200)"}},
        {"--section with a name that is no section",
         {"write", "--only-changed", "-p", "$NOPORT", "--section", "licht,motor", "$LIST"},
         {"write:", "--section kennt die Bereiche Loknummer, Fahrverhalten, Licht, Funktionen",
          "(nicht licht,motor)"}},
        {"--section with an empty name",
         {"verify", "-p", "$NOPORT", "--section", "licht,", "$LIST"},
         {"verify:", "--section kennt die Bereiche"}},
        {"--section and --cvs together",
         {"read", "-p", "$NOPORT", "-o", "$DIR/out.txt", "--section", "Licht", "--cvs", "5-9"},
         {"read:", "--cvs und --section zusammen geht nicht"}},
        {"--retries not a number",
         {"verify", "-p", "$NOPORT", "--retries", "x", "$LIST"},
         {"verify:", "--retries braucht eine Zahl von 0 bis 99"}},
        // The fast pace is a choice for transfers alone.
        {"--fast where nothing is transferred",
         {"diff", "--fast", "$LIST", "$LIST"},
         {"diff:", "unbekannte Option --fast"}},
        {"--fast with a value",
         {"read", "-p", "$NOPORT", "-o", "$DIR/out.txt", "--fast=ja"},
         {"read:", "--fast nimmt keinen Wert (--fast=ja)"}},
        {"--loco of a name no entry has",
         {"history", "--loco", "x"},
         {"history:", "keine Lok x in der Lokliste"}},
        {"restore without --before",
         {"restore", "23", "-p", "$NOPORT"},
         {"restore:", "--before fehlt"}},
        {"restore with a time in another shape",
         {"restore", "23", "-p", "$NOPORT", "--before", "16.12.2026"},
         {"restore:", "--before braucht \"JJJJ-MM-TT HH:MM\"", "16.12.2026"}},
        {"write --cvs of CVs the list lacks",
         {"write", "-p", "$NOPORT", "--cvs", "19-21", "$PARTIAL"},
         {"$PARTIAL:", "nennt nicht alle CVs von --cvs", "2 CVs", "20-21"},
         "Port "},
        // Writing all CVs from a list that lacks some would put 0 into those.
        {"write of a partial list",
         {"write", "-p", "$NOPORT", "$PARTIAL"},
         {"$PARTIAL:", "nennt nicht alle 128 CVs", "10 CVs", "20-29"},
         "Port "},
    };
    const std::set<std::string> before = Entries(folder.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliResult r = RunCli(Filled(c.args));
        ExpectOneErrorLine(r);
        for (const std::string& words : Filled(c.says))
            EXPECT_NE(r.err.find(words), std::string::npos)
                << "missing \"" << words << "\" in " << r.err;
        if (!c.neverSays.empty()) {
            EXPECT_EQ(r.err.find(c.neverSays), std::string::npos) << r.err;
        }
        // German throughout: neither the system's nor Qt's English words.
        for (const char* english : {"No such", "directory", "Missing", "Unexpected", "refers",
                                    "Permission", "Not a", "Unknown", "Is a"})
            EXPECT_EQ(r.err.find(english), std::string::npos) << r.err;
        EXPECT_EQ(Entries(folder.path), before) << "a file was left behind";
    }
}

// -p left out: the one USB-serial adapter is taken, by its stable name where it has one,
// and said on stderr (not with -q); the command then runs on it as with -p.
TEST_F(CliUsage, WithoutPortTheOnlyAdapterIsTaken) {
    // A stable name no real machine has: the open the probe leads to finds nothing.
    const std::string stable = "usb-Ravelta_Probe_" + folder.path.filename().string() + "-if00";
    const std::string byId = "/dev/serial/by-id/" + stable;
    machine.AddAdapter("ttyUSB3", SystemTree::Usb{}, stable);
    machine.AddBuiltIn("ttyS0", 4);  // a built-in port is no adapter
    const std::string taken = "Port: " + byId + " (der einzige Adapter)\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string errStart;
    };
    const Case cases[] = {
        // The list is read after the port is chosen, and nothing is opened.
        {"write", {"write", missing}, taken + "ravelta-cli: " + missing + ": lässt sich nicht"},
        {"verify", {"verify", "--json", empty}, taken + "ravelta-cli: " + empty + ": nennt keine"},
        {"read", {"read", "-o", dir}, taken + "ravelta-cli: " + dir + ": lässt sich nicht"},
        // The probe opens the port it was given.
        {"probe", {"probe"}, taken + "ravelta-cli: Port " + byId + ": lässt sich nicht öffnen: "},
        {"probe -q", {"probe", "-q"}, "ravelta-cli: Port " + byId + ": lässt sich nicht öffnen: "},
        {"with -p", {"probe", "-p", kMissingPort}, "ravelta-cli: Port " + kMissingPort + ": "},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << r.err;
        EXPECT_EQ(r.out, "") << c.what;
        EXPECT_TRUE(r.err.starts_with(c.errStart)) << c.what << "\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'),
                  c.errStart.starts_with("Port: ") ? 2 : 1)
            << c.what << "\n"
            << r.err;
    }

    // An adapter without a stable name is taken by its device.
    SystemTree ch340;
    ch340.AddAdapter("ttyUSB0", SystemTree::Ch340("1-3", "ch341"));
    setenv("RAVELTA_SYSTEM_ROOT", ch340.dir.path().toStdString().c_str(), 1);
    const CliResult r = RunCli({"write", missing});
    EXPECT_TRUE(r.err.starts_with(
        "Port: /dev/ttyUSB0 (der einzige Adapter)\nravelta-cli: " + missing + ": "))
        << r.err;
}

// With no adapter or several, a command without -p guesses nothing: one error line, then
// the listing of "ports", exit 2, and nothing opened or written.
TEST_F(CliUsage, WithoutPortNoneOrSeveralAdaptersAreRefusedWithTheListing) {
    SystemTree none;
    none.AddBuiltIn("ttyS0", 4);
    SystemTree two;
    two.AddAdapter("ttyUSB0", SystemTree::Usb{}, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    two.AddAdapter("ttyACM0", SystemTree::Ch340("1-3", "cdc_acm"));
    struct Machine {
        const SystemTree* tree;
        std::string why;
    };
    const Machine machines[] = {
        {&none, "kein USB-Seriell-Adapter ist eingesteckt"},
        {&two, "es stecken 2 USB-Seriell-Adapter; -p wählt einen"},
    };
    struct Command {
        std::vector<std::string> args;
        std::string usage;
    };
    const Command commands[] = {
        {{"probe"}, "probe -p PORT"},
        {{"read", "-o", dir + "/out.txt"}, "read -p PORT -o DATEI"},
        {{"write", "--only-changed", list}, "write [--only-changed] -p PORT DATEI"},
        {{"verify", list}, "verify -p PORT DATEI"},
        {{"undo"}, "undo -p PORT"},
    };
    const std::set<std::string> before = Entries(folder.path);
    for (const Machine& m : machines) {
        setenv("RAVELTA_SYSTEM_ROOT", m.tree->dir.path().toStdString().c_str(), 1);
        std::string listing;
        for (const std::string& line :
             PortsLines(ScanPorts(m.tree->roots), m.tree->roots, Account::Current()))
            listing += line + "\n";
        for (const Command& c : commands) {
            const CliResult r = RunCli(c.args);
            EXPECT_EQ(r.exitCode, 2) << c.usage;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "ravelta-cli: " + c.args[0] + ": -p/--port fehlt, und " + m.why +
                                 " (Aufruf: ravelta-cli " + c.usage + ")\n" + listing);
        }
    }
    EXPECT_EQ(Entries(folder.path), before) << "a file was written";
}

// A file that cannot be written is found before the port is opened: on a line nobody
// answers, nothing is sent. The probe alone shows that the line would carry the command.
TEST_F(CliUsage, NothingIsSentWhenAnOutputCannotBeWritten) {
    struct Case {
        const char* what;
        std::vector<std::string> args;  // the port follows
        int exitCode;
        std::string sent;
    };
    const Case cases[] = {
        {"read, output folder missing", {"read", "-o", "$DIR/missing-subdir/x.txt"}, 2, ""},
        {"read, report folder missing",
         {"read", "-o", "$DIR/out.txt", "--report", "$DIR/missing-subdir/r.txt"},
         2,
         ""},
        {"write, report folder missing",
         {"write", "$LIST", "--report", "$DIR/missing-subdir/r.txt"},
         2,
         ""},
        {"write --only-changed, report folder missing",
         {"write", "--only-changed", "$LIST", "--report", "$DIR/missing-subdir/r.txt"},
         2,
         ""},
        {"verify, report folder missing",
         {"verify", "$LIST", "--report", "$DIR/missing-subdir/r.txt"},
         2,
         ""},
        {"probe, report folder missing", {"probe", "--report", "$DIR/missing-subdir/r.txt"}, 2, ""},
        {"probe on the silent line", {"probe"}, 1, "000\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair line;
        ASSERT_FALSE(line.path.empty());
        std::vector<std::string> args = Filled(c.args);
        args.insert(args.end(), {"-p", line.path});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(line.Receive(c.sent.size() + 1, 300), c.sent);
        if (c.exitCode == 2) {
            ExpectOneErrorLine(r);
            EXPECT_NE(r.err.find("missing-subdir"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(folder.path / "out.txt"));
}

// A file size limit (ulimit -f) makes the report's write fail: one line that says why and
// exit 2, no temporary file left, instead of SIGXFSZ ending the program (exit 153) unsaid.
TEST_F(CliUsage, AFileSizeLimitFailsTheWriteAndSaysSo) {
    PtyPair line;
    ASSERT_FALSE(line.path.empty());
    const fs::path report = folder.path / "r.txt";
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;  // the report of a probe is some 200 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CliProcess process({"probe", "-p", line.path, "--report", report.string()});
    setrlimit(RLIMIT_FSIZE, &saved);
    const CliResult r = process.Finish(120000);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    ExpectOneErrorLine(r);
    EXPECT_NE(r.err.find("zu gro\xC3\x9F"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(report));
    for (const auto& entry : fs::directory_iterator(folder.path))
        EXPECT_EQ(entry.path().filename().string().rfind(".ravelta-", 0), std::string::npos)
            << entry.path();
}

TEST_F(CliUsage, VersionAndHelp) {
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("ravelta-cli ") + RAVELTA_VERSION + "\n");
    EXPECT_EQ(version.err, "");

    for (const char* form : {"--help", "-h", "help"}) {
        SCOPED_TRACE(form);
        const CliResult overview = RunCli({form});
        EXPECT_EQ(overview.exitCode, 0);
        EXPECT_TRUE(overview.out.starts_with("Aufruf: ravelta-cli BEFEHL")) << overview.out;
        EXPECT_EQ(overview.err, "");
    }

    // Each command's help is its own: it starts with that command's usage.
    for (const char* command :
         {"ports", "probe", "read", "write", "verify", "diff", "show", "sheet"}) {
        for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                     {command, "-h"},
                                                     {"help", command},
                                                     {"--help", command}}) {
            SCOPED_TRACE(args[0] + " " + args[1]);
            const CliResult help = RunCli(args);
            EXPECT_EQ(help.exitCode, 0);
            EXPECT_TRUE(help.out.starts_with(std::string("Aufruf: ravelta-cli ") + command))
                << help.out;
            EXPECT_NE(help.out.find("--help"), std::string::npos);
            EXPECT_EQ(help.err, "");
        }
    }
    // -o names what each command writes: read a CV list, sheet the data sheet.
    EXPECT_NE(RunCli({"read", "--help"}).out.find("die CV-Liste, die geschrieben wird"),
              std::string::npos);
    const std::string sheet = RunCli({"sheet", "--help"}).out;
    EXPECT_NE(sheet.find("das Datenblatt (PDF), das geschrieben wird"), std::string::npos) << sheet;
    EXPECT_EQ(sheet.find("CV-Liste, die geschrieben wird"), std::string::npos) << sheet;
}

// The data sheet needs no display: it lands beside the list under the loco's number, stderr
// says where and nothing else (no word of Qt's), and a snapshot's sheet says what it was.
TEST_F(CliUsage, SheetIsWrittenBesideTheListWithoutADisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::set<std::string> entries = Entries(folder.path);
    const fs::path pdf =
        folder.path / ("Datenblatt_Lok" + std::to_string(LocoNumber(VariedCvs())) + ".pdf");
    const CliResult beside = RunCli({"sheet", list});
    EXPECT_EQ(beside.exitCode, 0) << beside.err;
    EXPECT_EQ(beside.out, "");
    EXPECT_EQ(beside.err, "Datenblatt gespeichert: " + pdf.string() + "\n");
    EXPECT_TRUE(FileBytes(pdf).starts_with("%PDF-"));
    EXPECT_NE(PdfText(pdf.string()).find("CV-Liste list.txt"), std::string::npos);

    const fs::path snapshot = folder.path / "2026-12-16_09-10-58.123_lok47_before-write.txt";
    fs::copy_file(list, snapshot);
    const fs::path named = folder.path / "vorher.pdf";
    const CliResult quiet = RunCli({"sheet", "-q", snapshot.string(), "-o", named.string()});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out + quiet.err, "");
    EXPECT_NE(PdfWords(named.string())
                  .find("Verlauf: Stand vor dem Schreiben am 16.12.2026 09:10:58 "
                        "(2026-12-16_09-10-58.123_lok47_before-write.txt)"),
              std::string::npos);
    // Written whole: no temporary file is left beside them.
    entries.insert({pdf.filename().string(), snapshot.filename().string(), "vorher.pdf"});
    EXPECT_EQ(Entries(folder.path), entries);
}

// The history's kinds stand in the window's words; JSON keeps its English keys.
TEST_F(CliUsage, HistorySaysTheKindsAsTheWindowDoes) {
    const fs::path history = folder.path / "state" / "ravelta" / "history";
    fs::create_directories(history);
    const std::pair<const char*, const char*> kinds[] = {
        {"read", "gelesen"},
        {"before-write", "vor dem Schreiben"},
        {"written", "geschrieben"},
        {"window", "Fenster"},
    };
    int second = 10;
    for (const auto& kind : kinds)
        WriteBytes(history / ("2026-12-16_09-10-" + std::to_string(second++) + ".123_lok23_" +
                              kind.first + ".txt"),
                   " 1 , 3 \r\n 2 , 2 \r\n");
    // The run's own state folder comes back afterwards: without one, a later test of this
    // process would fall back on the user's.
    const char* const before = std::getenv("XDG_STATE_HOME");
    const std::string runState = before ? before : "";
    setenv("XDG_STATE_HOME", (folder.path / "state").c_str(), 1);
    unsetenv("RAVELTA_HISTORY");
    const CliResult listed = RunCli({"history"});
    const CliResult json = RunCli({"history", "--json"});
    setenv("XDG_STATE_HOME", runState.c_str(), 1);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    std::string expected;
    for (int i = 3; i >= 0; --i) {
        std::string kind = kinds[i].second;
        kind.resize(17, ' ');
        expected += "2026-12-16 09:10:" + std::to_string(10 + i) + "  " + kind +
                    "  Lok 23     2 CVs  " +
                    (history / ("2026-12-16_09-10-" + std::to_string(10 + i) + ".123_lok23_" +
                                kinds[i].first + ".txt"))
                        .string() +
                    "\n";
    }
    EXPECT_EQ(listed.out, expected);
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).array();
    ASSERT_EQ(entries.size(), 4) << json.out;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(entries[i].toObject()["kind"].toString().toStdString(), kinds[3 - i].first);
}

TEST_F(CliUsage, DiffTellsWhichCvsDiffer) {
    // Equal values in another layout (no spaces, LF, CVs backwards): the values count.
    std::string relaid;
    for (int cv = CvCount - 1; cv >= 0; --cv)
        relaid += std::to_string(cv) + "," + std::to_string(VariedCvs().Read(cv)) + "\n";
    const std::string same = (folder.path / "same.txt").string();
    WriteBytes(same, relaid);
    CvImage changed = VariedCvs();
    changed.Store(17, changed.Read(17) + 1);
    const std::string other = (folder.path / "other.txt").string();
    WriteBytes(other, CvListFileBytes(changed));

    const CliResult equal = RunCli({"diff", list, same});
    EXPECT_EQ(equal.exitCode, 0) << equal.out << equal.err;
    EXPECT_EQ(equal.out, "Keine Unterschiede.\n");

    const CliResult one = RunCli({"diff", list, other});
    EXPECT_EQ(one.exitCode, 1) << one.err;
    const std::string a = std::to_string(VariedCvs().Read(17));
    const std::string b = std::to_string(changed.Read(17));
    EXPECT_TRUE(one.out.starts_with("CV 17: ")) << one.out;
    EXPECT_NE(one.out.find(list + " " + a + ", " + other + " " + b), std::string::npos) << one.out;
    EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 2) << one.out;

    const QJsonObject json = ParseObject(RunCli({"diff", "--json", list, other}).out);
    const QJsonArray differences = json["differences"].toArray();
    ASSERT_EQ(differences.size(), 1);
    const QJsonObject d = differences[0].toObject();
    EXPECT_EQ(d["cv"].toInt(-1), 17);
    EXPECT_EQ(d["meaning"].toString(), QString::fromStdString(CvMeaningName(17)));
    EXPECT_EQ(d["a"].toInt(-1), VariedCvs().Read(17));
    EXPECT_EQ(d["b"].toInt(-1), changed.Read(17));

    // A CV that only one list names differs, with null for the side that lacks it.
    const CliResult gaps = RunCli({"diff", "--json", partial, list});
    EXPECT_EQ(gaps.exitCode, 1);
    const QJsonObject gapJson = ParseObject(gaps.out);
    std::set<int> lacking;
    for (const QJsonValue& v : gapJson["differences"].toArray()) {
        const QJsonObject entry = v.toObject();
        if (entry["a"].isNull()) {
            lacking.insert(entry["cv"].toInt());
            EXPECT_EQ(entry["b"].toInt(-1), VariedCvs().Read(entry["cv"].toInt()));
        }
    }
    EXPECT_EQ(lacking, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27, 28, 29}));
}

// Two locos with other curves, lights and function times: diff says it in words, the curve
// in one line; --cvs-each gives a line per CV; the JSON has both.
TEST_F(CliUsage, DiffOfTwoLocosInWords) {
    const std::string example = std::string(RAVELTA_SOURCE_DIR) + "/docs/beispiel-cv-liste.txt";
    CvImage other = ValuesOf(FileBytes(example));
    other.Store(Cv::Inertia, 35);
    other.Store(Cv::FirstLightMode + 1, 0x80);
    other.Store(Cv::FirstFunctionTime, 150);
    for (int step = 20; step <= 50; ++step)
        other.Store(Cv::CurveFirst + step,
                    other.Read(Cv::CurveFirst + step) - (step == 35 ? 12 : 3));
    const std::string b = (folder.path / "CV-Liste_31.txt").string();
    WriteBytes(b, CvListFileBytes(other));

    const CliResult words = RunCli({"diff", example, b});
    EXPECT_EQ(words.exitCode, 1) << words.err;
    EXPECT_EQ(
        words.out,
        "Trägheit: " + example + " 20, " + b + " 35\n" + "Lichtmodus 2: " + example +
            " hinten weiß, rückwärts vorn weiß; " + b + " vorn weiß\n" +
            "Funktion 1, Aus: " + example + " 500 ms, " + b + " 1500 ms\n" +
            "Motorkennlinie: 31 Fahrstufen weichen ab, größte Abweichung 12 bei Fahrstufe 35\n" +
            "34 Unterschiede.\n");

    const CliResult each = RunCli({"diff", "--cvs-each", example, b});
    EXPECT_EQ(std::count(each.out.begin(), each.out.end(), '\n'), 34 + 1) << each.out;
    EXPECT_NE(
        each.out.find("CV 99 (Motorkennlinie, Fahrstufe 35): " + example + " 150, " + b + " 138\n"),
        std::string::npos)
        << each.out;

    const QJsonObject json = ParseObject(RunCli({"diff", "--json", example, b}).out);
    EXPECT_EQ(json["differences"].toArray().size(), 34);
    const QJsonArray grouped = json["grouped"].toArray();
    ASSERT_EQ(grouped.size(), 4);
    EXPECT_EQ(grouped[1].toObject()["section"].toString(), "Licht");
    EXPECT_EQ(grouped[3].toObject()["cvs"].toArray().size(), 31);
}

TEST_F(CliUsage, ShowJsonDescribesTheList) {
    const std::string varied = list;
    const std::string example = std::string(RAVELTA_SOURCE_DIR) + "/docs/beispiel-cv-liste.txt";
    for (const std::string& path : {example, varied}) {
        SCOPED_TRACE(path);
        const CvImage cvs = ValuesOf(FileBytes(path));
        const auto cv = [&](int n) { return static_cast<int>(cvs.Read(n)); };
        const CliResult r = RunCli({"show", "--json", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const QJsonObject json = ParseObject(r.out);

        const QJsonArray all = json["cvs"].toArray();
        ASSERT_EQ(all.size(), 128);
        for (int i = 0; i < CvCount; ++i) EXPECT_EQ(all[i].toInt(-1), cv(i)) << "CV " << i;
        EXPECT_EQ(json["loco_number"].toInt(-1), cv(2) * 10 + cv(1));
        EXPECT_EQ(json["inertia"].toInt(-1), cv(3));
        const std::string pwm = PwmText(cv(4));
        if (pwm.empty()) {
            EXPECT_TRUE(json["pwm"].isNull());
        } else {
            EXPECT_EQ(json["pwm"].toString(), QString::fromStdString(pwm));
        }
        EXPECT_EQ(json["start_light_mode"].toInt(-1), cv(5));

        const QJsonArray modes = json["light_modes"].toArray();
        ASSERT_EQ(modes.size(), 4);
        for (int g = 0; g < 4; ++g) {
            const QJsonObject mode = modes[g].toObject();
            EXPECT_EQ(mode["cv"].toInt(-1), 6 + g);
            EXPECT_EQ(mode["value"].toInt(-1), cv(6 + g));
            // One lamp per bit that is set.
            EXPECT_EQ(mode["lamps"].toArray().size(),
                      std::popcount(static_cast<unsigned>(cv(6 + g))));
        }
        const QJsonArray times = json["function_times_ms"].toArray();
        ASSERT_EQ(times.size(), 3);
        for (int f = 0; f < 3; ++f) {
            const QJsonObject time = times[f].toObject();
            EXPECT_EQ(time["function"].toInt(-1), f + 1);
            EXPECT_EQ(time["off"].toInt(-1), 10 * cv(10 + 2 * f));
            EXPECT_EQ(time["on"].toInt(-1), 10 * cv(11 + 2 * f));
        }
        const QJsonArray curve = json["curve"].toArray();
        ASSERT_EQ(curve.size(), 51);
        for (int s = 0; s <= 50; ++s) EXPECT_EQ(curve[s].toInt(-1), cv(64 + s)) << "step " << s;
    }
}

TEST_F(CliUsage, ShowOfAPartialListSaysSo) {
    const CliResult r = RunCli({"show", partial});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("nennt nur 118 von 128 CVs"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.starts_with("Loknummer:")) << r.out;

    const CliResult json = RunCli({"show", "--json", partial});
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_EQ(ParseObject(json.out)["named_cvs"].toInt(-1), 118);
}

// Paths go to the system as the bytes they came as: a Latin-1 "ä" (one byte, no UTF-8) in
// a file name, in a positional argument and in an option's value alike.
TEST_F(CliUsage, ArgumentsAreBytes) {
    const std::string latin1 = (folder.path / "Lok-\xe4.txt").string();
    WriteBytes(latin1, CvListFileBytes(VariedCvs()));
    const CliResult same = RunCli({"diff", latin1, list});
    EXPECT_EQ(same.exitCode, 0) << same.err;
    const CliResult shown = RunCli({"show", latin1});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // The name of a port that is not there comes back in the message byte for byte.
    const std::string port = (folder.path / "tty-\xe4").string();
    const CliResult probe = RunCli({"probe", "-p", port});
    EXPECT_EQ(probe.exitCode, 2);
    EXPECT_NE(probe.err.find(port + ": "), std::string::npos) << probe.err;
}

// Every command that reads a list says which lines the reading changed or dropped, with
// the line number, what stood there and what was taken; the command goes on.
TEST_F(CliUsage, ListLinesThatReadingChangedAreWarned) {
    const std::string odd = (folder.path / "odd.txt").string();
    std::string bytes = CvListFileBytes(VariedCvs());
    bytes.replace(bytes.find(" 3 , "),
                  bytes.find("\r\n", bytes.find(" 3 , ")) - bytes.find(" 3 , "), " 3 , 300 ");
    WriteBytes(odd, bytes + "130 , 5\r\n");
    const CliResult r = RunCli({"show", odd});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warnung: " + odd +
                  ", Zeile 4: \" 3 , 300 \" gelesen als CV 3 = 44 (der Wert 300 liegt nicht in 0 "
                  "bis 255 und wird modulo 256 zu 44)\n"
                  "Warnung: " +
                  odd +
                  ", Zeile 129: \"130 , 5\" übergangen (CV 130 gibt es nicht, nur 0 bis 127)\n");
    EXPECT_NE(r.out.find("Trägheit:             44"), std::string::npos) << r.out;

    // The same for every command that reads it; the file is checked before the port.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"diff", odd, list},
                                                 {"show", "--json", odd},
                                                 {"verify", "-p", kMissingPort, odd},
                                                 {"write", "-p", kMissingPort, odd}}) {
        SCOPED_TRACE(args[0]);
        const CliResult again = RunCli(args);
        EXPECT_TRUE(again.err.starts_with("Warnung: " + odd + ", Zeile 4: ")) << again.err;
    }

    // Past 20 lines the rest is a number, so a file that is no list does not flood the
    // terminal.
    const std::string noise = (folder.path / "noise.txt").string();
    std::string many = " 1 , 1 \r\n";
    for (int i = 0; i < 25; ++i) many += "Text\r\n";
    WriteBytes(noise, many);
    const CliResult flood = RunCli({"show", noise});
    EXPECT_EQ(std::count(flood.err.begin(), flood.err.end(), '\n'), 22) << flood.err;
    EXPECT_NE(flood.err.find("Warnung: " + noise + ": 5 weitere Zeilen geändert oder übergangen\n"),
              std::string::npos)
        << flood.err;
}

// A list that names fewer than 128 CVs is said before a verify, a restore or a compare
// trusts it: a backup cut short would otherwise pass without a word.
TEST_F(CliUsage, ShortListsAreWarnedBeforeTheyAreTrusted) {
    const std::string warning =
        "Warnung: " + half + " nennt nur 64 von 128 CVs (es fehlen CV 64-127); ";
    struct Case {
        std::vector<std::string> args;  // a silent line follows for those with "-p"
        std::string effect;
    };
    const Case cases[] = {
        {{"verify", half, "-p"}, "die übrigen prüft verify nicht"},
        {{"write", "--only-changed", half, "-p"}, "die übrigen bleiben ungeschrieben"},
        {{"diff", list, half}, "eine CV, die nur eine Liste nennt, zählt als Unterschied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        PtyPair line;
        std::vector<std::string> args = c.args;
        if (args.back() == "-p") args.push_back(line.path);
        const CliResult r = RunCli(args);
        EXPECT_TRUE(r.err.starts_with(warning + c.effect + "\n")) << r.err;
    }
    // A whole list gives no such warning, and -q does not hide it.
    EXPECT_EQ(RunCli({"diff", "-q", list, list}).err, "");
    EXPECT_TRUE(RunCli({"diff", "-q", list, half}).err.starts_with(warning));
}

// Some Windows editors start a UTF-8 file with a byte order mark; it is no part of the
// first line.
TEST_F(CliUsage, AByteOrderMarkIsSkipped) {
    const std::string marked = (folder.path / "bom.txt").string();
    WriteBytes(marked, "\xEF\xBB\xBF 5 , 9 \r\n");
    const CliResult r = RunCli({"show", "--json", marked});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    const QJsonObject json = ParseObject(r.out);
    EXPECT_EQ(json["cvs"].toArray()[5].toInt(-1), 9);
    EXPECT_EQ(json["cvs"].toArray()[0].toInt(-1), 0);
    EXPECT_EQ(json["named_cvs"].toInt(-1), 1);
}

// The Lokliste as a script meets it: three locos in the history before the list was kept
// (adopted at the first call), one entry file damaged, names and notes set from the command line,
// each loco found by number or name, and a double-header that must be named.
TEST(CliLokliste, ListsEntriesSetsFieldsAndShowsTheTimeline) {
    TempFolder folder;
    const fs::path history = folder.path / "state/ravelta/history";
    const fs::path locos = folder.path / "data/ravelta/locos";
    setenv("XDG_STATE_HOME", (folder.path / "state").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1);
    unsetenv("RAVELTA_HISTORY");
    fs::create_directories(history);
    const auto snapshot = [&](const char* name, int loco, int inertia) {
        CvImage image;
        image.Store(1, loco % 10);
        image.Store(2, loco / 10);
        image.Store(3, inertia);
        std::bitset<CvCount> named;
        named.set(1).set(2).set(3);
        WriteBytes(history / name, CvListFileBytes(image, named));
    };
    snapshot("2026-12-14_10-00-00.000_lok3_read.txt", 3, 5);
    snapshot("2026-12-14_11-00-00.000_lok12_read.txt", 12, 5);
    snapshot("2026-12-15_11-00-00.000_lok12_written.txt", 12, 7);
    snapshot("2026-12-15_11-00-00.000_lok12_before-write.txt", 12, 5);
    snapshot("2026-12-14_12-00-00.000_lok47_read.txt", 47, 5);
    fs::create_directories(locos);
    WriteBytes(locos / "kaputt.txt", std::string("\x00\xff junk", 7));

    const CliResult list = RunCli({"locos", "--json"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.err.find((locos / "kaputt.txt").string()), std::string::npos) << list.err;
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).array();
    ASSERT_EQ(entries.size(), 3) << list.out;
    std::vector<int> numbers;
    for (const QJsonValue& e : entries) numbers.push_back(e["number"].toInt(-1));
    EXPECT_EQ(numbers, (std::vector<int>{3, 12, 47}));
    EXPECT_EQ(entries[1]["name"].toString(), "Lok 12");
    EXPECT_EQ(entries[1]["snapshots"].toInt(-1), 3);
    EXPECT_TRUE(entries[1]["photo"].isNull());
    EXPECT_TRUE(entries[1]["last_seen"].toString().startsWith("2026-12-15T11:00:00"));

    const fs::path photo = folder.path / "lok.png";
    WriteBytes(photo, std::string("\x89PNG\r\n\x1a\n", 8) + "pixels");
    const CliResult set = RunCli({"loco", "12", "--name", "Rote Diesel", "--notes",
                                  "Diesel\\nMotor im März", "--photo", photo.string()});
    EXPECT_EQ(set.exitCode, 0) << set.err;
    const CliResult shown = RunCli({"loco", "rote diesel", "--json"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    const QJsonObject loco = ParseObject(shown.out);
    EXPECT_EQ(loco["name"].toString(), "Rote Diesel");
    EXPECT_EQ(loco["notes"].toString(), QString::fromUtf8("Diesel\nMotor im März"));
    EXPECT_TRUE(fs::exists(loco["photo"].toString().toStdString()));
    const QJsonArray timeline = loco["timeline"].toArray();
    ASSERT_EQ(timeline.size(), 2);
    EXPECT_EQ(timeline[0]["kind"].toString(), "write");
    EXPECT_EQ(timeline[0]["changes"].toArray()[0].toString(), QString::fromUtf8("Trägheit 5 → 7"));
    EXPECT_EQ(timeline[1]["kind"].toString(), "read");
    // The text list says the name beside the number.
    const CliResult text = RunCli({"locos"});
    EXPECT_NE(text.out.find("  12  Rote Diesel"), std::string::npos) << text.out;
    EXPECT_EQ(RunCli({"history", "--loco", "Rote Diesel", "--json"}).exitCode, 0);

    // All sheets in one PDF, in the order of the list, the named one with its notes.
    const fs::path pdf = folder.path / "Lokliste.pdf";
    const CliResult sheets = RunCli({"sheet", "--all", "-o", pdf.string()});
    EXPECT_EQ(sheets.exitCode, 0) << sheets.err;
    const std::string words = PdfText(pdf.string(), false);
    const std::size_t three = words.find("Lok 3\n");
    const std::size_t twelve = words.find("Rote Diesel \u00B7 Lok 12");
    const std::size_t fortySeven = words.find("Lok 47");
    EXPECT_LT(three, twelve) << words;
    EXPECT_LT(twelve, fortySeven) << words;
    EXPECT_NE(fortySeven, std::string::npos) << words;
    EXPECT_NE(words.find("Motor im März"), std::string::npos) << words;
    EXPECT_NE(words.find("Lokliste: Stand vom 15.12.2026 11:00:00"), std::string::npos) << words;

    // A double-header on address 12, and a loco nobody has.
    WriteBytes(locos / "schublok.txt", "Ravelta-Lok 1\nName: Schublok\nLok: 12\n");
    const CliResult shared = RunCli({"loco", "12"});
    EXPECT_EQ(shared.exitCode, 2);
    EXPECT_NE(shared.err.find("tragen Loknummer 12: \"Rote Diesel\" (lok12), \"Schublok\" "
                              "(schublok)"),
              std::string::npos)
        << shared.err;
    EXPECT_EQ(RunCli({"loco", "Schublok"}).exitCode, 0);
    EXPECT_EQ(RunCli({"loco", "99"}).exitCode, 2);
    // Two entries of one name: said as a name, and the id names each.
    ASSERT_EQ(RunCli({"loco", "Schublok", "--name", "Rote Diesel"}).exitCode, 0);
    const CliResult twins = RunCli({"loco", "Rote Diesel"});
    EXPECT_EQ(twins.exitCode, 2);
    EXPECT_NE(twins.err.find("heißen \"Rote Diesel\": \"Rote Diesel\" (lok12), \"Rote Diesel\" "
                             "(schublok); den Namen oder die Kennung"),
              std::string::npos)
        << twins.err;
    EXPECT_EQ(RunCli({"loco", "schublok"}).exitCode, 0);
    setenv("RAVELTA_HISTORY", "off", 1);
}

// kill -9 while an entry is being saved leaves the old file or the new one, whole.
TEST(CliLokliste, AKillWhileSavingLeavesTheOldEntryOrTheNew) {
    TempFolder folder;
    setenv("XDG_DATA_HOME", (folder.path / "data").c_str(), 1);
    const fs::path entry = folder.path / "data/ravelta/locos/lok5.txt";
    fs::create_directories(entry.parent_path());
    const std::string old = "Ravelta-Lok 1\nName: alt\nLok: 5\n";
    WriteBytes(entry, old);
    // Long notes, so the write takes long enough for a kill to land in it now and then; the
    // kills spread over the program's whole run (some 20 ms), before, during and after.
    const std::string notes(120000, 'n');
    for (int i = 0; i < 30; ++i) {
        WriteBytes(entry, old);
        CliProcess process({"loco", "5", "--name", "neu", "--notes", notes});
        std::this_thread::sleep_for(std::chrono::microseconds(600 * i));
        process.Kill();
        const std::string now = FileBytes(entry);
        const bool whole =
            now == old || now == "Ravelta-Lok 1\nName: neu\nLok: 5\nNotiz: " + notes + "\n";
        EXPECT_TRUE(whole) << "after " << 600 * i << " µs: " << now.size() << " bytes";
        // No half-written temporary file stays among the entries.
        for (const auto& f : fs::directory_iterator(entry.parent_path()))
            EXPECT_TRUE(f.path().extension() != ".txt" || f.path() == entry) << f.path();
    }
    // Left alone, the save is made: else "old" every time above would prove nothing.
    WriteBytes(entry, old);
    const CliResult saved = RunCli({"loco", "5", "--name", "neu", "--notes", notes});
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(FileBytes(entry), "Ravelta-Lok 1\nName: neu\nLok: 5\nNotiz: " + notes + "\n");
}

}  // namespace
