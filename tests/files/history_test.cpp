// SPDX-License-Identifier: GPL-3.0-or-later
// The history's snapshots on disk: where they go, what they name, how they are listed and
// pruned, and that a folder that cannot be written only makes the writer say why.
#include "files/history.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>

#include "core/system_reason.h"
#include "files/cv_list_file.h"
#include "files/cv_list_format.h"

namespace {

// A history problem as a front end would say it, for the messages of failed checks.
std::string Said(const std::optional<Failure>& problem) {
    return problem ? problem->path + ": " + FailureWords(*problem) : "";
}

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class History : public ::testing::Test {
  protected:
    History() {
        char pattern[] = "/tmp/ravelta-history-XXXXXX";
        root = mkdtemp(pattern);
        folder = (root / "state/ravelta/history").string();
    }
    ~History() override { fs::remove_all(root); }

    // Loco number 12 in CVs 1 and 2, and some values elsewhere.
    static CvImage Image(int offset) {
        CvImage image;
        for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, cv + offset);
        image.Store(1, 2);
        image.Store(2, 1);
        return image;
    }

    fs::path root;
    std::string folder;
};

TEST_F(History, FolderFollowsTheStateHomeAndCanBeTurnedOff) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* history;
        std::string folder;
    };
    const Case cases[] = {
        {"/s", "/h", nullptr, "/s/ravelta/history"},
        {nullptr, "/h", nullptr, "/h/.local/state/ravelta/history"},
        {"", "/h", nullptr, "/h/.local/state/ravelta/history"},
        {"relative", "/h", nullptr, "/h/.local/state/ravelta/history"},
        {"/s", "/h", "on", "/s/ravelta/history"},
        {"/s", "/h", "off", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto set = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        set("XDG_STATE_HOME", c.xdg);
        set("HOME", c.home);
        set("RAVELTA_HISTORY", c.history);
        EXPECT_EQ(HistoryFolder(), c.folder)
            << (c.xdg ? c.xdg : "-") << " " << (c.history ? c.history : "-");
    }
}

TEST_F(History, AReadAndAWriteLeaveListsThatNameOnlyWhatIsKnown) {
    const auto start = Clock::now();
    {
        HistoryWriter read(folder, start);
        for (const int cv : {1, 2, 5, 64}) read.ReadValue(cv, Image(7).Read(cv));
        read.FinishRead();
        EXPECT_FALSE(read.Failed()) << Said(read.Problem());
    }
    const auto later = start + std::chrono::seconds(2);
    HistoryWriter write(folder, later);
    std::bitset<CvCount> all;
    all.set();
    write.Written(Image(3), all);
    write.Before(0, 40);
    write.Before(1, 2);
    write.Before(1, 99);  // a retry's word on CV 1 is not the old value
    write.Before(7, 41);
    EXPECT_FALSE(write.Failed()) << Said(write.Problem());

    const std::vector<Snapshot> list = ListHistory(folder);
    ASSERT_EQ(list.size(), 3u);
    const std::string stamp = HistoryStamp(later);
    EXPECT_EQ(fs::path(list[0].path).filename(), stamp + "_lok12_written.txt");
    EXPECT_EQ(fs::path(list[1].path).filename(), stamp + "_lok12_before-write.txt");
    EXPECT_EQ(fs::path(list[2].path).filename(), HistoryStamp(start) + "_lok12_read.txt");
    EXPECT_EQ(list[0].kind, SnapshotKind::Written);
    EXPECT_EQ(list[1].kind, SnapshotKind::BeforeWrite);
    EXPECT_EQ(list[2].kind, SnapshotKind::Read);
    EXPECT_EQ(list[0].cvs, 128);
    EXPECT_EQ(list[1].cvs, 3);
    EXPECT_EQ(list[2].cvs, 4);
    EXPECT_EQ(list[2].locoNumber, 12);
    EXPECT_TRUE(fs::path(list[0].path).is_absolute());

    EXPECT_EQ(Bytes(list[0].path), CvListFileBytes(Image(3)));
    EXPECT_EQ(Bytes(list[1].path), " 0 , 40 \r\n 1 , 2 \r\n 7 , 41 \r\n");
    std::bitset<CvCount> read;
    for (const int cv : {1, 2, 5, 64}) read.set(static_cast<std::size_t>(cv));
    EXPECT_EQ(Bytes(list[2].path), CvListFileBytes(Image(7), read));
    // Each loads as an ordinary list, without a warning.
    const auto lines = LoadCvListFile(list[1].path);
    ASSERT_TRUE(lines.Ok());
    EXPECT_TRUE(CheckCvListLines(lines.Value()).empty());

    // The time in ISO 8601 with the local offset, matching the stamp.
    const std::string iso = SnapshotTimeIso(list[0]);
    EXPECT_TRUE(std::regex_match(iso, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
        << iso;
    EXPECT_EQ(iso.substr(0, 10), stamp.substr(0, 10));
    EXPECT_EQ(iso.substr(11, 8),
              stamp.substr(11, 2) + ":" + stamp.substr(14, 2) + ":" + stamp.substr(17, 2));
}

TEST_F(History, AReadThatGotNothingLeavesNothingAndOtherFilesAreLeftAlone) {
    fs::create_directories(folder);
    std::ofstream(fs::path(folder) / "notes.txt") << "mine";
    HistoryWriter read(folder);
    read.FinishRead();
    EXPECT_TRUE(ListHistory(folder).empty());
    EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));
    EXPECT_TRUE(ListHistory((root / "missing").string()).empty());
}

// 1500 transfers of a busy loco, one every three hours back over half a year, after the
// only snapshot of a quiet one: the quiet loco keeps it, the busy one keeps all of its
// last 90 days, the newest of each older day and its first.
TEST_F(History, ThinningGoesLocoByLocoAndNeverTakesALocosFirstSnapshot) {
    fs::create_directories(folder);
    const auto now = Clock::now();
    const auto hours = [](int n) { return std::chrono::hours(n); };
    const std::string quiet =
        SnapshotFileName(HistoryStamp(now - hours(24 * 200)), 3, SnapshotKind::Read);
    std::ofstream(fs::path(folder) / quiet) << " 1 , 3 \r\n";
    std::vector<std::string> busy;
    for (int i = 1500; i >= 1; --i) {
        const std::string stamp = HistoryStamp(now - hours(3 * i) + std::chrono::seconds(1));
        busy.push_back(stamp);
        for (const SnapshotKind kind : {SnapshotKind::BeforeWrite, SnapshotKind::Written})
            std::ofstream(fs::path(folder) / SnapshotFileName(stamp, 12, kind)) << " 3 , 9 \r\n";
        // Each write also ended early: its note of the CVs it did not reach.
        std::ofstream(fs::path(folder) / (stamp + "_lok12_unfinished.txt")) << " 4 , 0 \r\n";
    }
    HistoryWriter read(folder, now);
    read.ReadValue(1, 2);
    read.ReadValue(2, 1);
    read.FinishRead();

    EXPECT_TRUE(fs::exists(fs::path(folder) / quiet));
    const std::string recent = HistoryStamp(now - hours(24 * kHistoryDaysKept));
    std::map<std::string, std::vector<std::string>> olderDays;
    for (const std::string& stamp : busy)
        if (stamp < recent) olderDays[stamp.substr(0, 10)].push_back(stamp);
    ASSERT_GT(olderDays.size(), 80u);
    std::set<std::string> left;
    for (const Snapshot& s : ListHistory(folder))
        if (s.locoNumber == 12) left.insert(s.stamp);
    for (const std::string& stamp : busy) {
        const auto day = olderDays.find(stamp.substr(0, 10));
        const bool kept = stamp >= recent || stamp == busy.front() ||
                          (day != olderDays.end() && stamp == day->second.back());
        EXPECT_EQ(left.count(stamp), kept ? 1u : 0u) << stamp;
        // A write's files go or stay together, its note of an early end too.
        EXPECT_EQ(
            fs::exists(fs::path(folder) / SnapshotFileName(stamp, 12, SnapshotKind::Written)),
            fs::exists(fs::path(folder) / SnapshotFileName(stamp, 12, SnapshotKind::BeforeWrite)));
        EXPECT_EQ(fs::exists(fs::path(folder) / (stamp + "_lok12_unfinished.txt")), kept) << stamp;
    }
}

TEST(Thinning, KeepsTheRecentTheNewestOfEachOlderDayAndEveryLocosFirst) {
    // 2026-12-17 12:00 local; 90 days before it is 2026-09-18.
    std::tm noon{};
    noon.tm_year = 126;
    noon.tm_mon = 11;
    noon.tm_mday = 17;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const auto now = Clock::from_time_t(std::mktime(&noon));
    const auto snapshot = [](const char* stamp, int loco) {
        Snapshot s;
        s.stamp = stamp;
        s.locoNumber = loco;
        s.path = SnapshotFileName(stamp, loco, SnapshotKind::Read);
        return s;
    };
    const std::vector<Snapshot> all = {
        snapshot("2026-05-01_08-00-00.000", 5),  // loco 5's first: kept
        snapshot("2026-05-01_09-00-00.000", 5),  // the newest of that day: kept
        snapshot("2026-05-02_08-00-00.000", 5),  // goes
        snapshot("2026-05-02_08-30-00.000", 5),  // goes
        snapshot("2026-05-02_18-00-00.000", 5),  // the newest of its day: kept
        snapshot("2026-05-02_07-00-00.000", 7),  // loco 7's first, on loco 5's day: kept
        snapshot("2026-05-02_07-30-00.000", 7),  // loco 7's newest of that day: kept
        snapshot("2026-12-01_08-00-00.000", 5),  // recent: all kept
        snapshot("2026-12-01_08-00-01.000", 5),
    };
    std::vector<std::string> gone;
    for (const Snapshot& s : SnapshotsToThin(all, now)) gone.push_back(s.stamp);
    std::sort(gone.begin(), gone.end());
    EXPECT_EQ(gone,
              (std::vector<std::string>{"2026-05-02_08-00-00.000", "2026-05-02_08-30-00.000"}));
}

TEST_F(History, AFolderThatCannotBeWrittenOnlyGivesAReason) {
    // The history folder's place is taken by a file.
    fs::create_directories(fs::path(folder).parent_path());
    std::ofstream(folder) << "a file";
    HistoryWriter write(folder);
    std::bitset<CvCount> all;
    all.set();
    write.Written(Image(0), all);
    write.Before(3, 4);
    ASSERT_TRUE(write.Failed());
    EXPECT_EQ(write.Problem()->path, folder) << Said(write.Problem());
    EXPECT_NE(write.Problem()->systemError, 0);
    EXPECT_EQ(Bytes(folder), "a file");

    HistoryWriter off("");
    off.Written(Image(0), all);
    off.Before(3, 4);
    EXPECT_TRUE(off.Off());
    EXPECT_FALSE(off.Failed());
}

}  // namespace
