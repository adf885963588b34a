// SPDX-License-Identifier: GPL-3.0-or-later
// The widget-free parts of the controller link: reply fields, collection of one reply,
// and the bytes of a report file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/encoding.h"
#include "link/exchange.h"
#include "link/reply_fields.h"
#include "link/report_formatter.h"
#include "scripted_serial.h"

namespace {

TEST(Commands, NumberCommandHasThreeDigitsAndCarriageReturn) {
    EXPECT_EQ(NumberCommand(0), "000\r");
    EXPECT_EQ(NumberCommand(5), "005\r");
    EXPECT_EQ(NumberCommand(42), "042\r");
    EXPECT_EQ(NumberCommand(127), "127\r");
    EXPECT_EQ(NumberCommand(255), "255\r");
}

TEST(FindMarkers, DezOnlyCountsAfterCv) {
    struct Case {
        std::string reply;
        int cv, dez;
    };
    const Case cases[] = {
        {"CV:005 Dez:017", 1, 8}, {"xxCV:005 Dez:017", 3, 10},
        {"Dez:017 CV:005", 9, 0}, {"Dez:001 CV:005 Dez:017", 9, 16},
        {"Dez:017", 0, 1},  // without "CV:" the search starts at the first character
        {"CV:005", 1, 0},         {"", 0, 0},
    };
    for (const Case& c : cases) {
        const MarkerPositions m = FindMarkers(c.reply);
        EXPECT_EQ(m.cv, c.cv) << c.reply;
        EXPECT_EQ(m.dez, c.dez) << c.reply;
    }
}

struct ReadCase {
    std::string reply;
    int cv;
    bool ok, parsed;
    int number, value;
};

TEST(ParseReadReply, AcceptanceTable) {
    const ReadCase cases[] = {
        {"CV:005 Dez:017 Hex:11\r\n", 5, true, true, 5, 17},
        {"CV:  5 Dez:  5", 5, true, true, 5, 5},
        {"CV:5 DDez:5 D", 5, true, true, 5, 5},
        {"CV:5\r\nDez:5\r\n", 5, true, true, 5, 5},
        {"CV:127 Dez:255", 127, true, true, 127, 255},
        {"CV:000 Dez:000", 0, true, true, 0, 0},
        // a late reply of the previous CV
        {"CV:004 Dez:017", 5, false, true, 4, 17},
        // only a "Dez:" after the first "CV:" counts
        {"Dez:017 CV:005", 5, false, false, 0, 0},
        {"Dez:001 CV:005 Dez:017", 5, true, true, 5, 17},
        {"CV:005 Hex:11", 5, false, false, 0, 0},
        {"Dez:017", 5, false, false, 0, 0},
        {"", 5, false, false, 0, 0},
        // values a CV cannot hold are refused instead of being wrapped into a byte
        {"CV:005 Dez:300", 5, false, true, 5, 300},
        {"CV:005 Dez:-1 ", 5, false, true, 5, -1},
        {"CV:005 Dez:256", 5, false, true, 5, 256},
    };
    for (const ReadCase& c : cases) {
        const ReplyFields f = ParseReadReply(c.reply, c.cv);
        EXPECT_EQ(f.ok, c.ok) << c.reply;
        EXPECT_EQ(f.problem != ReplyProblem::NoMarkers, c.parsed) << c.reply;
        if (c.parsed) {
            EXPECT_EQ(f.number, c.number) << c.reply;
            EXPECT_EQ(f.value, c.value) << c.reply;
        }
    }
}

struct WriteCase {
    std::string reply;
    int cv, expected;
    bool ok;
    int number, value;
};

TEST(ParseWriteReply, AcceptanceTable) {
    const WriteCase cases[] = {
        {"CV:005 Dez:017\r\n", 5, 17, true, 5, 17},
        {"CV:005 Dez:017", 5, 18, false, 5, 17},
        {"CV:006 Dez:017", 5, 17, false, 6, 17},
        // both markers are searched from the first character
        {"Dez:017 CV:005", 5, 17, true, 5, 17},
        {"Dez:001 CV:005 Dez:017", 5, 17, false, 5, 1},
        // a missing marker still cuts its field: number from characters 3..5, value 4..6
        {"ab123Dez:017", 123, 17, false, 123, 17},
        {"CV:005 xyz", 5, 5, false, 5, 5},
        {"", 0, 0, false, 0, 0},
        {"CV:005 Dez:300", 5, 44, false, 5, 300},
        {"CV:005 Dez:-1 ", 5, 255, false, 5, -1},
    };
    for (const WriteCase& c : cases) {
        const ReplyFields f = ParseWriteReply(c.reply, c.cv, c.expected);
        EXPECT_EQ(f.ok, c.ok) << c.reply;
        EXPECT_EQ(f.number, c.number) << c.reply;
        EXPECT_EQ(f.value, c.value) << c.reply;
    }
}

TEST(ReportFileBytes, EachLineEndsInACarriageReturnAlone) {
    EXPECT_EQ(ReportFileBytes({}), "");
    EXPECT_EQ(ReportFileBytes({""}), "\r");
    EXPECT_EQ(
        ReportFileBytes({"sende [000\r] 16 Bytes empfangen...", "", "CV:000 Dez:017\r\n", "„ß"}),
        "sende [000\r] 16 Bytes empfangen...\r\rCV:000 Dez:017\r\n\r\x84\xdf\r");
}

// The report holds the controller's reply bytes as text, and its file gives exactly those
// bytes back, whatever they are: every byte 0x01..0xFF in one reply, from an exchange and
// from a probe that found nothing.
TEST(ReportFileBytes, GiveEveryReplyByteBack) {
    std::string reply;
    for (int b = 1; b < 256; ++b) reply += static_cast<char>(b);
    const std::vector<std::string> exchanged =
        ReportLines(Event::Exchanged{"000\r", static_cast<std::int32_t>(reply.size()), reply});
    ASSERT_EQ(exchanged.size(), 2u);
    EXPECT_EQ(exchanged[1], Windows1252ToUtf8(reply));
    EXPECT_EQ(ReportFileBytes(exchanged), "sende [000\r] 255 Bytes empfangen...\r" + reply + "\r");

    const std::vector<std::string> probe =
        ReportLines(Event::ProbeAnswered{reply, MarkerPositions{}, false});
    EXPECT_EQ(ReportFileBytes(probe), reply + "\rnix: [" + reply + "]\r");
}

// Collection of one reply, straight on the facility.
class Collect : public ::testing::Test {
  protected:
    void SetUp() override { port = serial.SerialOpen("COM1", kControllerLine); }
    std::string Send(const std::string& command, const CollectLimits& limits = {}) {
        serial.SerialWrite(port, command);
        return CollectReply(serial, port, limits);
    }
    ScriptedSerial serial;
    std::int32_t port = 0;
};

TEST_F(Collect, DropsNulBytesAndKeepsWhatFollows) {
    serial.respond = [](const std::string&) {
        return ScriptedReply{std::string("\0CV:0\0\0"
                                         "05 Dez:017\r\n\0",
                                         20),
                             "", ""};
    };
    EXPECT_EQ(Send("005\r"), "CV:005 Dez:017\r\n");
}

TEST_F(Collect, TakesBytesThatArriveWhileReading) {
    serial.respond = [](const std::string&) { return ScriptedReply{"CV:0", "05 Dez:017\r\n", ""}; };
    EXPECT_EQ(Send("005\r"), "CV:005 Dez:017\r\n");
}

TEST_F(Collect, EndsWhenTheStatusReportsBytesThatCannotBeRead) {
    serial.lyingStatus = true;
    EXPECT_EQ(Send("005\r"), "");
}

TEST_F(Collect, EndlessSenderIsCutAtTheByteBound) {
    serial.babble = true;
    const std::string reply = Send("005\r");
    EXPECT_EQ(reply.size(), 64u * 1024u);
    EXPECT_EQ(serial.bytesRead, 64 * 1024);
}

// A sender slower than the reader but never pausing long enough to empty the queue.
class SlowBabble : public ScriptedSerial {
  public:
    int SerialRead(std::int32_t port, char* buffer, int length) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ScriptedSerial::SerialRead(port, buffer, length);
    }
};

TEST(CollectTime, EndlessSenderIsCutAtTheTimeBound) {
    SlowBabble serial;
    serial.babble = true;
    const std::int32_t port = serial.SerialOpen("COM1", kControllerLine);
    const auto start = std::chrono::steady_clock::now();
    const std::string reply =
        CollectReply(serial, port, {1u << 30, std::chrono::milliseconds(100)});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(100));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    EXPECT_GT(reply.size(), 0u);
    EXPECT_LT(reply.size(), 200u);
}

}  // namespace
