// SPDX-License-Identifier: GPL-3.0-or-later
// The controller emulator as the tool meets it: a child process on a pseudo-terminal,
// reached through the real serial facility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/system_reason.h"
#include "files/cv_list_file.h"
#include "files/cv_list_format.h"
#include "link/posix_serial.h"
#include "link/reply_fields.h"
#include "tests/link/emulator_process.h"
#include "tests/link/pty_support.h"
#include "tools/emulator/controller_model.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithoutNulBytes(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// Runs the emulator with its standard input already at its end, so it stops as soon as
// it is up (or fails before), and waits at most 5 s for it; its exit code and everything it
// said on standard error.
ChildEnd RunToTheEnd(std::vector<std::string> options) {
    ChildProcess emulator(EmulatorArguments(std::move(options)),
                          {ChildInput::DevNull, ChildOutput::Discard, ChildOutput::Capture});
    return emulator.Finish(5000);
}

// A CV list as a user's editor might leave it: odd blanks, a line without a comma (its
// whole text is CV 0's value, here no number, so 0), an index beyond the controller's 128
// CVs, LF and CR LF line ends, no end on the last line.
constexpr const char* kCvList =
    " 4 , 9 \r\n"
    " 5 , 17 \r\n"
    "note without comma\n"
    "200 , 9\r\n"
    "127,255";

// The commands the controller takes from the bytes however the line cuts them; the
// end-to-end tests cut the emulator's log of received bytes with the same reader.
TEST(CommandReader, CutsTheBytesIntoCommandsAsTheControllerTakesThem) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> commands;
        std::string pending;
    };
    const Case cases[] = {
        {"a read", {"000\r005\r"}, {"000", "005"}, ""},
        {"an edit", {"005\rd017\r"}, {"005", "d", "017"}, ""},
        {"cut anywhere", {"00", "5\rd0", "17\r"}, {"005", "d", "017"}, ""},
        {"line ends and NULs between commands",
         {"\r\n005\r\n", std::string("\0d", 2)},
         {"005", "d"},
         ""},
        {"a d inside a command", {"0d5\r"}, {"0d5"}, ""},
        {"a command not ended", {"005\r01"}, {"005"}, "01"},
        {"long garbage keeps its last 32 bytes",
         {std::string(8, 'y') + std::string(32, 'x') + "\r"},
         {std::string(32, 'x')},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandReader reader;
        std::vector<std::string> commands;
        for (const std::string& piece : c.pieces) {
            const std::vector<std::string> more = reader.Feed(piece);
            commands.insert(commands.end(), more.begin(), more.end());
        }
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(reader.Pending(), c.pending);
    }
}

class EmulatorTest : public ::testing::Test {
  protected:
    std::string CvFile() {
        const auto file = folder.path / "cvs.txt";
        std::ofstream(file, std::ios::binary) << kCvList;
        return file.string();
    }

    std::int32_t Open(const EmulatorProcess& emulator) {
        EXPECT_FALSE(emulator.path.empty()) << "the emulator printed no path";
        return OpenLikeTheProbe(serial, emulator.path);
    }

    std::string Ask(std::int32_t port, const std::string& command, int timeoutMs = 500) {
        serial.SerialWrite(port, command);
        return CollectReply(serial, port, timeoutMs);
    }

    TempFolder folder;
    PosixSerial serial;
};

TEST_F(EmulatorTest, ShowsTheCvOfANumberCommand) {
    EmulatorProcess emulator({"--cvs", CvFile()});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(emulator.path.rfind("/dev/pts/", 0), 0u) << emulator.path;

    EXPECT_EQ(Ask(port, "000\r"), "CV:000 Dez:000 Hex:00 Bin:00000000\r\n");
    EXPECT_EQ(Ask(port, "005\r"), "CV:005 Dez:017 Hex:11 Bin:00010001\r\n");
    EXPECT_EQ(Ask(port, "127\r"), "CV:127 Dez:255 Hex:FF Bin:11111111\r\n");
    // The line with index 200 names no CV and must not wrap onto one.
    EXPECT_EQ(Ask(port, "072\r"), "CV:072 Dez:000 Hex:00 Bin:00000000\r\n");
    // No such CV, no command: answers without markers.
    const std::string noCv = Ask(port, "128\r");
    EXPECT_FALSE(noCv.empty());
    EXPECT_EQ(noCv.find("CV:"), std::string::npos);
    EXPECT_EQ(Ask(port, "5x\r"), "?\r\n");

    EXPECT_EQ(emulator.StopByEof(), 0);
    EXPECT_EQ(emulator.MoreOutput(), "");
}

TEST_F(EmulatorTest, EditStoresTheValueAcrossReopensAndSavesIt) {
    const auto saved = folder.path / "saved.txt";
    const auto log = folder.path / "received.bin";
    EmulatorProcess emulator({"--cvs", CvFile(), "--save", saved.string(), "--log", log.string()});
    auto port = Open(emulator);
    ASSERT_NE(port, 0);

    // The tool's write of one CV: the number, "d", the value.
    EXPECT_EQ(Ask(port, "005\r"), "CV:005 Dez:017 Hex:11 Bin:00010001\r\n");
    const std::string prompt = Ask(port, "d");
    EXPECT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.find("Dez:"), std::string::npos);
    EXPECT_EQ(Ask(port, "042\r"), "CV:005 Dez:042 Hex:2A Bin:00101010\r\n");

    // The tool closes the port after every access; the controller must still be there.
    serial.SerialClose(port);
    port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(Ask(port, "005\r"), "CV:005 Dez:042 Hex:2A Bin:00101010\r\n");
    // A value beyond a byte is refused and changes nothing.
    Ask(port, "d");
    EXPECT_EQ(Ask(port, "300\r").find("CV:"), std::string::npos);
    EXPECT_EQ(Ask(port, "005\r"), "CV:005 Dez:042 Hex:2A Bin:00101010\r\n");
    serial.SerialClose(port);

    EXPECT_EQ(emulator.StopBySignal(SIGTERM), 0);
    EXPECT_EQ(ReadFile(log), "005\rd042\r005\rd300\r005\r");
    const std::string list = ReadFile(saved);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 128);
    EXPECT_EQ(list.rfind(" 0 , 0 \r\n", 0), 0u);
    EXPECT_NE(list.find("\r\n 4 , 9 \r\n 5 , 42 \r\n 6 , 0 \r\n"), std::string::npos);
    EXPECT_NE(list.find("\r\n 127 , 255 \r\n"), std::string::npos);
}

// The emulator reads a CV list with the tool's own reader, so a file puts the same values
// into both. The files hold the lines where a reader of its own would most easily go
// another way: a line without a comma is CV 0's value, as is an empty line.
TEST_F(EmulatorTest, StartsWithTheImageTheToolLoadsFromTheSameFile) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string bytes;
        int cv;     // asked over the line
        int value;  // what the emulator must answer for it
    };
    const Case cases[] = {
        {"line without a comma", " 0 , 5 \r\n 7 , 1 \r\n42\r\n", 0, 42},
        {"empty line", " 0 , 5 \r\n 7 , 1 \r\n\r\n\r\n", 0, 0},
        {"text without a comma after CV 0", " 0 , 5 \r\nLok 12\n", 0, 0},
        {"NUL and lone CR end lines", " 3 , 8\0 9 , 4 \r 10 , 6"s, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path / "odd.txt";
        const auto saved = folder.path / "saved.txt";
        std::ofstream(file, std::ios::binary) << c.bytes;

        CvImage tool;
        const auto lines = LoadCvListFile(file.string());
        ASSERT_TRUE(lines.Ok()) << FailureWords(lines.Why());
        ApplyCvListLines(tool, lines.Value());
        EXPECT_EQ(tool.Read(c.cv), c.value);

        EmulatorProcess emulator({"--cvs", file.string(), "--save", saved.string()});
        const auto port = Open(emulator);
        ASSERT_NE(port, 0);
        char expected[16];
        std::snprintf(expected, sizeof expected, "CV:%03d Dez:%03d ", c.cv, c.value);
        EXPECT_EQ(Ask(port, NumberCommand(c.cv)).rfind(expected, 0), 0u) << expected;
        serial.SerialClose(port);
        EXPECT_EQ(emulator.StopByEof(), 0);
        // All 128 CVs, through the emulator's save: byte for byte what the tool would save.
        EXPECT_EQ(ReadFile(saved), CvListFileBytes(tool));
    }
}

// A file the emulator cannot use ends it with exit code 1 and the reason, in German.
TEST_F(EmulatorTest, FileErrorsCarryTheReasonInGerman) {
    const std::string missing = (folder.path / "missing.txt").string();
    const std::string inMissingFolder = (folder.path / "no" / "such.txt").string();
    const std::string aFolder = folder.path.string();
    struct Case {
        std::vector<std::string> options;
        std::string message;  // the last line on standard error
    };
    const Case cases[] = {
        {{"--cvs", missing}, missing + ": lässt sich nicht lesen: nicht vorhanden"},
        {{"--cvs", aFolder}, aFolder + ": lässt sich nicht lesen: ist ein Ordner"},
        {{"--save", inMissingFolder},
         inMissingFolder + ": lässt sich nicht schreiben: nicht vorhanden"},
        {{"--log", inMissingFolder},
         inMissingFolder + ": lässt sich nicht anlegen: nicht vorhanden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ChildEnd ending = RunToTheEnd(c.options);
        EXPECT_EQ(ending.exitCode, 1);
        const std::string line = "ravelta-emulator: " + c.message + "\n";
        ASSERT_GE(ending.err.size(), line.size()) << ending.err;
        EXPECT_EQ(ending.err.substr(ending.err.size() - line.size()), line);
    }
    EXPECT_FALSE(std::filesystem::exists(inMissingFolder));
}

// The emulator says everything in German, like the tool it stands in for; a wrong option
// ends with code 2 and the help.
TEST_F(EmulatorTest, SpeaksGerman) {
    struct Case {
        std::vector<std::string> options;
        int code;
        std::string firstLine;
    };
    const Case cases[] = {
        {{"--frob"}, 2, "ravelta-emulator: unbekannte oder unvollständige Option \"--frob\""},
        {{"--cvs"}, 2, "ravelta-emulator: unbekannte oder unvollständige Option \"--cvs\""},
        {{"--fault", "loud"},
         2,
         "ravelta-emulator: unbekannte Fehlerart \"loud\" (ravelta-emulator --help nennt sie)"},
        {{"--fault-from", "0"}, 2, "ravelta-emulator: --fault-from braucht eine Zahl ab 1"},
        {{"--fault", "split=0"},
         2,
         "ravelta-emulator: unbekannte Fehlerart \"split=0\" (ravelta-emulator --help nennt sie)"},
        {{"--exit-on-eof"}, 0, "ravelta-emulator: Lokfahrtregler bereit an /dev/pts/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const ChildEnd ending = RunToTheEnd(c.options);
        EXPECT_EQ(ending.exitCode, c.code);
        EXPECT_EQ(ending.err.rfind(c.firstLine, 0), 0u) << ending.err;
    }
    EXPECT_NE(RunToTheEnd({"--frob"}).err.find("\nAufruf: ravelta-emulator [Optionen]\n"),
              std::string::npos);
}

struct FaultCase {
    const char* name;
    std::vector<std::string> args;
    const char* command;
    // Checks the reply to the command.
    void (*check)(const std::string& reply);
};

TEST_F(EmulatorTest, FaultModesSpoilTheReplyAsAsked) {
    const FaultCase cases[] = {
        {"no-markers",
         {"--fault", "no-markers"},
         "005\r",
         [](const std::string& r) {
             EXPECT_FALSE(r.empty());
             EXPECT_EQ(r.find("CV:"), std::string::npos);
             EXPECT_EQ(r.find("Dez:"), std::string::npos);
         }},
        {"nul-bytes",
         {"--fault", "nul-bytes"},
         "005\r",
         [](const std::string& r) {
             EXPECT_NE(r.find('\0'), std::string::npos);
             EXPECT_EQ(WithoutNulBytes(r), "CV:005 Dez:017 Hex:11 Bin:00010001\r\n");
         }},
        {"wrong-cv",
         {"--fault", "wrong-cv"},
         "005\r",
         [](const std::string& r) { EXPECT_EQ(r.rfind("CV:006 Dez:017", 0), 0u) << r; }},
        {"out-of-range odd",
         {"--fault", "out-of-range"},
         "005\r",
         [](const std::string& r) { EXPECT_EQ(r.rfind("CV:005 Dez:-1  ", 0), 0u) << r; }},
        {"out-of-range even",
         {"--fault", "out-of-range"},
         "004\r",
         [](const std::string& r) { EXPECT_EQ(r.rfind("CV:004 Dez:300 ", 0), 0u) << r; }},
        {"silent", {"--fault", "silent"}, "005\r", [](const std::string& r) { EXPECT_EQ(r, ""); }},
        {"trailing",
         {"--fault", "trailing"},
         "005\r",
         [](const std::string& r) { EXPECT_EQ(r, "CV:005 Dez:017 Hex:11 Bin:00010001\r\n> "); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = c.args;
        args.push_back("--cvs");
        args.push_back(CvFile());
        EmulatorProcess emulator(args);
        const auto port = Open(emulator);
        ASSERT_NE(port, 0);
        c.check(Ask(port, c.command, 250));
        serial.SerialClose(port);
        EXPECT_EQ(emulator.StopByEof(), 0);
    }
}

TEST_F(EmulatorTest, FaultCanWaitForTheProbe) {
    EmulatorProcess emulator({"--fault", "wrong-cv", "--fault-from", "2", "--cvs", CvFile()});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(Ask(port, "000\r").rfind("CV:000 Dez:000", 0), 0u);
    EXPECT_EQ(Ask(port, "005\r").rfind("CV:006 Dez:017", 0), 0u);
}

TEST_F(EmulatorTest, DropFirstLosesOnlyTheFirstReplyOfTheChosenCvs) {
    EmulatorProcess emulator({"--fault", "drop-first", "--fault-cvs", "4,5", "--cvs", CvFile()});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(Ask(port, "005\r", 250), "");
    EXPECT_EQ(Ask(port, "005\r").rfind("CV:005 Dez:017", 0), 0u);
    EXPECT_EQ(Ask(port, "127\r").rfind("CV:127 Dez:255", 0), 0u);
    EXPECT_EQ(Ask(port, "004\r", 250), "");
    // A write to the CV whose reply was lost still takes its value.
    EXPECT_EQ(Ask(port, "004\r").rfind("CV:004 Dez:009", 0), 0u);
    EXPECT_EQ(Ask(port, "d").rfind("Wert fuer 004", 0), 0u);
    EXPECT_EQ(Ask(port, "033\r").rfind("CV:004 Dez:033", 0), 0u);
    serial.SerialClose(port);
    EXPECT_EQ(emulator.StopByEof(), 0);
    for (const char* wrong : {"", "4,128", "9-3", "x"}) {
        const ChildEnd ending = RunToTheEnd({"--fault", "drop-first", "--fault-cvs", wrong});
        EXPECT_EQ(ending.exitCode, 2) << wrong;
        EXPECT_NE(ending.err.find("--fault-cvs"), std::string::npos) << ending.err;
    }
}

TEST_F(EmulatorTest, LateReplyMissesTheHundredMillisecondWindow) {
    EmulatorProcess emulator({"--fault", "late"});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    const auto start = TestClock::now();
    serial.SerialWrite(port, "005\r");
    ASSERT_GT(WaitForWaiting(serial, port, 1, 1000), 0);
    EXPECT_GE(MillisecondsSince(start), 140.0);
    EXPECT_EQ(CollectReply(serial, port, 500).rfind("CV:005 Dez:", 0), 0u);
}

TEST_F(EmulatorTest, PacedRepliesTakeTheTimeOf9600Baud) {
    EmulatorProcess emulator({"--baud-pace"});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    const std::string expected = "CV:005 Dez:000 Hex:00 Bin:00000000\r\n";
    const auto start = TestClock::now();
    serial.SerialWrite(port, "005\r");
    ASSERT_EQ(WaitForWaiting(serial, port, static_cast<int>(expected.size()), 1000),
              static_cast<int>(expected.size()));
    // 36 bytes of 10 bit times each at 9600 baud.
    EXPECT_GE(MillisecondsSince(start), 36 * 10 * 1000.0 / 9600 - 1.0);
    EXPECT_EQ(DrainWaiting(serial, port), expected);
}

// The first part ends right after the value field; the rest follows after the gap, also on
// a paced line, where the gap counts from the last byte of the first part.
TEST_F(EmulatorTest, SplitSendsALineInTwoPartsWithAGap) {
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced" : "unpaced");
        std::vector<std::string> options = {"--fault", "split=60", "--cvs", CvFile()};
        if (paced) options.push_back("--baud-pace");
        EmulatorProcess emulator(options);
        const auto port = Open(emulator);
        ASSERT_NE(port, 0);
        const auto start = TestClock::now();
        serial.SerialWrite(port, "005\r");
        ASSERT_EQ(WaitForWaiting(serial, port, 14, 1000), 14);
        const double firstPart = MillisecondsSince(start);
        EXPECT_EQ(DrainWaiting(serial, port), "CV:005 Dez:017");
        const std::string rest = " Hex:11 Bin:00010001\r\n";
        ASSERT_EQ(WaitForWaiting(serial, port, static_cast<int>(rest.size()), 1000),
                  static_cast<int>(rest.size()));
        // Less than the full gap: the first part was seen a little after it came.
        EXPECT_GE(MillisecondsSince(start) - firstPart, 50.0);
        EXPECT_EQ(DrainWaiting(serial, port), rest);
        // A line that shows no CV comes whole.
        EXPECT_EQ(Ask(port, "d"), "Wert fuer 005 eingeben\r\n");
        serial.SerialClose(port);
    }
}

TEST_F(EmulatorTest, HangUpAfterNCommandsLeavesNothingWaiting) {
    EmulatorProcess emulator({"--fault", "hangup-after=2"});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(Ask(port, "000\r").rfind("CV:000", 0), 0u);
    EXPECT_EQ(Ask(port, "001\r").rfind("CV:001", 0), 0u);
    serial.SerialWrite(port, "002\r");
    // The emulator ends once it has hung up; the port then reads as empty, at once.
    EXPECT_EQ(emulator.WaitForExit(1000), 0);
    const auto start = TestClock::now();
    for (int i = 0; i < 100; ++i) ASSERT_EQ(serial.SerialWaiting(port), 0);
    EXPECT_EQ(serial.SerialWrite(port, "003\r"), 0);
    EXPECT_LT(MillisecondsSince(start), 100.0);
}

TEST_F(EmulatorTest, BabbleNeverStops) {
    EmulatorProcess emulator({"--fault", "babble", "--fault-from", "2"});
    const auto port = Open(emulator);
    ASSERT_NE(port, 0);
    EXPECT_EQ(Ask(port, "000\r").rfind("CV:000", 0), 0u);
    serial.SerialWrite(port, "001\r");
    // However much is read, more keeps coming.
    for (int round = 0; round < 3; ++round) {
        ASSERT_GT(WaitForWaiting(serial, port, 64, 1000), 0) << round;
        const std::string chunk = DrainWaiting(serial, port, 4096);
        EXPECT_GE(chunk.size(), 64u);
        EXPECT_EQ(chunk.find("CV:"), std::string::npos);
    }
    serial.SerialClose(port);
    EXPECT_EQ(emulator.StopByEof(), 0);
}

}  // namespace

namespace {

// What the model answers to these commands, one reply text per command.
std::vector<std::string> Answers(ControllerModel& model, const std::vector<std::string>& commands) {
    std::vector<std::string> answers;
    for (const std::string& command : commands) {
        std::string text;
        for (const EmulatorAction& a : model.Feed(command)) text += a.bytes;
        answers.push_back(text);
    }
    return answers;
}

}  // namespace

// With --fault-cvs a fault touches the commands that show or change those CVs and no others;
// keeps-value shows the old value after the write.
TEST(FaultedCvs, AFaultTouchesOnlyTheChosenCvs) {
    struct Case {
        Fault fault;
        std::string cv5;  // the reply to "005\r", "d", "222\r"
    };
    const std::vector<std::string> write5 = {"005\r", "d", "222\r"};
    for (const Case& c :
         {Case{Fault::WrongCv, ShowText(6, 17) + "Wert fuer 005 eingeben\r\n" + ShowText(6, 222)},
          Case{Fault::KeepsValue,
               ShowText(5, 17) + "Wert fuer 005 eingeben\r\n" + ShowText(5, 17)}}) {
        SCOPED_TRACE(FaultName(c.fault));
        ControllerModel model(FaultPlan{c.fault, 0, 1, {5}});
        model.cvs.Store(5, 17);
        model.cvs.Store(6, 18);
        const std::vector<std::string> five = Answers(model, write5);
        EXPECT_EQ(five[0] + five[1] + five[2], c.cv5);
        EXPECT_EQ(model.cvs.Read(5), c.fault == Fault::KeepsValue ? 17 : 222);
        // CV 6 is untouched: shown, edited and kept as ever.
        EXPECT_EQ(Answers(model, {"006\r", "d", "033\r"}),
                  std::vector<std::string>(
                      {ShowText(6, 18), "Wert fuer 006 eingeben\r\n", ShowText(6, 33)}));
    }
}

// The same seed draws the same fault; the kinds all come up, each in its place: CVs of the
// pool, a beginning or a hang-up within the span. The emulator names the fault as options.
TEST(SeededFaults, ASeedDrawsOneFaultThatStaysTheSameAndCanBeNamed) {
    const std::vector<int> pool = {30, 31, 32, 33, 40};
    std::set<std::string> kinds;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        const FaultPlan s = SeededFault(seed, pool, 50);
        EXPECT_EQ(FaultOptions(s), FaultOptions(SeededFault(seed, pool, 50))) << seed;
        kinds.insert(FaultName(s.fault));
        for (const int cv : s.faultCvs)
            EXPECT_NE(std::find(pool.begin(), pool.end(), cv), pool.end()) << seed;
        EXPECT_LE(s.faultCvs.size(), 3u);
        EXPECT_LE(s.faultFrom, 50) << seed;
        if (s.fault == Fault::HangupAfter) {
            EXPECT_TRUE(s.hangupAfter >= 1 && s.hangupAfter <= 50) << seed;
        }
        if (s.fault == Fault::DropFirst) {
            EXPECT_FALSE(s.faultCvs.empty()) << seed;
        }
        EXPECT_TRUE(s.faultFrom > 1 || !s.faultCvs.empty() || s.fault == Fault::HangupAfter)
            << seed;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"hangup-after", "drop-first", "late", "wrong-cv",
                                            "keeps-value", "nul-bytes"}));

    ChildProcess emulator(
        EmulatorArguments({"--fault-seed", "17", "--fault-cvs", "30-33,40", "--fault-span", "50"}),
        {ChildInput::DevNull, ChildOutput::Discard, ChildOutput::Capture});
    const ChildEnd end = emulator.Finish(5000);
    EXPECT_EQ(end.exitCode, 0);
    std::string named = "ravelta-emulator: Startwert 17:";
    for (const std::string& word : FaultOptions(SeededFault(17, pool, 50))) named += " " + word;
    EXPECT_NE(end.err.find(named + "\n"), std::string::npos) << end.err;
    const ChildEnd both = RunToTheEnd({"--fault-seed", "17", "--fault", "late"});
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_NE(both.err.find("--fault passt nicht dazu"), std::string::npos) << both.err;
}
