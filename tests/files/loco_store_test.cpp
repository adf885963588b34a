// SPDX-License-Identifier: GPL-3.0-or-later
// The Lokliste on disk: an entry survives its file, a damaged file costs only itself and is
// named, the history is adopted once by the number each snapshot holds, and a transfer
// finds the entry of the loco on the line.
#include "files/loco_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/cv_list_format.h"

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the parent folders first, so a test can drop a file into the loco folder or the history
// before the store has made either; the bytes go in unchanged, which the damaged-file cases rely
// on.
void Put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets its own folder from mkdtemp, which fills in the XXXXXX in place and so needs a
// writable char array. The loco folder and the history are separate trees under it, and the
// destructor removes the whole tree.
class Store : public ::testing::Test {
  protected:
    Store() {
        char pattern[] = "/tmp/ravelta-locos-XXXXXX";
        root = mkdtemp(pattern);
        folder = (root / "data/ravelta/locos").string();
        history = (root / "state/ravelta/history").string();
    }
    ~Store() override { fs::remove_all(root); }

    // A snapshot naming CV 1 and 2 (a loco number) or, with number < 0, only CV 3.
    void Snapshot(const std::string& name, int number) {
        CvImage image;
        std::bitset<CvCount> named;
        image.Store(3, 7);
        named.set(3);
        // The number is split into its units in CV 1 and its tens in CV 2: 23 gives CV 1 = 3 and
        // CV 2 = 2, which the store reads back as loco 23. Only the CVs set in named are written,
        // so a negative number leaves a file holding CV 3 alone.
        if (number >= 0) {
            image.Store(1, number % 10);
            image.Store(2, number / 10);
            named.set(1).set(2);
        }
        Put(fs::path(history) / name, CvListFileBytes(image, named));
    }

    fs::path root;
    std::string folder;
    std::string history;
};

TEST_F(Store, AnEntryComesBackAsItWasSavedWithItsNotesPhotoAndReasons) {
    LocoStore store = LocoStore::Open(folder, history);
    LocoEntry entry;
    entry.number = 23;
    entry.name = "Rote Diesel";
    entry.notes = "Motor im März getauscht\n\nzweite Zeile";
    entry.installation = "Regler unter dem Führerhaus";
    entry.snapshots = {"2026-12-16_09-10-58.123_lok23_read.txt"};
    entry.reasons["2026-12-16_09-10-58.123"] = "neue Kennlinie";
    const Result<LocoEntry> saved = store.Save(entry);
    ASSERT_TRUE(saved);
    // The id comes from the number: loco 23 is saved as lok23.
    EXPECT_EQ(saved.Value().id, "lok23");
    const fs::path png = root / "bild.png";
    // A file whose first eight bytes are the PNG signature is taken whatever follows. The two
    // refusals below show the check goes by content, not by the name: a folder and a .png holding
    // text both fail.
    Put(png, std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
    ASSERT_TRUE(store.SetPhoto("lok23", png.string()));
    EXPECT_FALSE(store.SetPhoto("lok23", (root / "data").string()));
    Put(root / "text.png", "kein Bild");
    EXPECT_FALSE(store.SetPhoto("lok23", (root / "text.png").string()));

    const LocoStore again = LocoStore::Open(folder, history, false);
    ASSERT_EQ(again.Entries().size(), 1u);
    const LocoEntry& back = again.Entries()[0];
    EXPECT_EQ(back.name, "Rote Diesel");
    EXPECT_EQ(back.number, 23);
    EXPECT_EQ(back.notes, entry.notes);
    EXPECT_EQ(back.installation, entry.installation);
    EXPECT_EQ(back.snapshots, entry.snapshots);
    EXPECT_EQ(back.reasons, entry.reasons);
    // firstSeen is the stamp of the only snapshot listed, the part of its file name before _lok.
    EXPECT_EQ(back.firstSeen, "2026-12-16_09-10-58.123");
    EXPECT_EQ(back.photo, "lok23.png");
    EXPECT_EQ(Bytes(again.PhotoPath(back)), Bytes(png));
    EXPECT_TRUE(again.Damaged().empty());
    // Plain text a user reads.
    EXPECT_NE(Bytes(again.PathOf("lok23")).find("Name: Rote Diesel\nLok: 23\n"), std::string::npos);
}

TEST_F(Store, ADamagedFileCostsOnlyItsEntryIsNamedAndIsNeverOverwritten) {
    LocoStore store = LocoStore::Open(folder, history);
    for (const int n : {3, 12, 18}) {
        LocoEntry e;
        e.number = n;
        ASSERT_TRUE(store.Save(e));
    }
    // The length is given because the bytes start with a NUL, and building the string from the
    // literal alone would stop there and leave it empty.
    const std::string junk = std::string("\x00\xff\xfe junk \x01", 10);
    struct Case {
        const char* file;
        std::string bytes;
    };
    // There are four kinds of damage: bytes that are no text, no Lok line, a line the reader does
    // not know, and an empty file. Damaged() names them in this order, by full path.
    const Case cases[] = {
        {"lok12.txt", junk},
        {"lok40.txt", "Ravelta-Lok 1\nName: ohne Nummer\n"},
        {"lok41.txt", "Ravelta-Lok 1\nLok: 41\nirgendwas\n"},
        {"lok42.txt", ""},
    };
    for (const Case& c : cases) Put(fs::path(folder) / c.file, c.bytes);
    // The history holds a snapshot of loco 12: adoption makes a new entry, never
    // overwriting the damaged one.
    Snapshot("2026-12-16_09-10-58.123_lok12_read.txt", 12);
    LocoStore opened = LocoStore::Open(folder, history);
    ASSERT_EQ(opened.Damaged().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(opened.Damaged()[i].path, folder + "/" + cases[i].file);
    EXPECT_EQ(Bytes(fs::path(folder) / "lok12.txt"), junk);
    std::vector<std::string> ids;
    for (const LocoEntry& e : opened.Entries()) ids.push_back(e.id);
    // lok12.txt is damaged, so the snapshot of loco 12 gets the next free id, lok12-2. The bad
    // files give no entries.
    EXPECT_EQ(ids, (std::vector<std::string>{"lok3", "lok12-2", "lok18"}));
    // Mended by hand in an editor that strips trailing blanks: an entry again.
    Put(fs::path(folder) / "lok41.txt",
        "Ravelta-Lok 1\r\nLok: 41\r\nNotiz:\r\nNotiz: zwei\r\n\r\n");
    const LocoStore mended = LocoStore::Open(folder, history, false);
    ASSERT_EQ(mended.Find("41").size(), 1u);
    EXPECT_EQ(mended.Find("41")[0].notes, "\nzwei");
    EXPECT_EQ(mended.Find("41")[0].name, "Lok 41");
}

TEST_F(Store, TheHistoryIsAdoptedOnceByTheNumberEachSnapshotHolds) {
    // Filed as loco 47 by an older version, but it read loco 23: content wins.
    Snapshot("2026-12-16_09-10-58.123_lok47_read.txt", 23);
    // Names no loco number: its file name says.
    Snapshot("2026-12-16_09-11-00.000_lok47_before-write.txt", -1);
    Snapshot("2026-12-16_09-11-00.000_lok47_written.txt", -1);
    Put(fs::path(history) / "notes.txt", "kein Schnappschuss");
    const auto listing = [&] {
        std::vector<std::string> all;
        for (const auto& f : fs::directory_iterator(history)) all.push_back(Bytes(f.path()));
        std::sort(all.begin(), all.end());
        return all;
    };
    // The listing holds the sorted contents of every history file, so the check after opening
    // proves adoption changed no snapshot, notes.txt included.
    const std::vector<std::string> before = listing();
    LocoStore first = LocoStore::Open(folder, history);
    ASSERT_EQ(first.Entries().size(), 2u);
    // Entries come in number order. The lok47 read holds 23, so it goes to 23, and the two files
    // with no number go to 47 by their name.
    EXPECT_EQ(first.Entries()[0].number, 23);
    EXPECT_EQ(first.Entries()[0].snapshots.size(), 1u);
    EXPECT_EQ(first.Entries()[1].number, 47);
    EXPECT_EQ(first.Entries()[1].snapshots.size(), 2u);
    EXPECT_EQ(listing(), before);
    const std::string text23 = Bytes(first.PathOf("lok23"));
    const std::string text47 = Bytes(first.PathOf("lok47"));

    // Again: nothing filed twice. A new snapshot goes by its name, which a write gives
    // the loco on the line.
    Snapshot("2026-12-17_10-00-00.000_lok23_read.txt", 47);
    // Once adopted, a new snapshot is filed by its name: the lok23 file holding 47 joins loco 23.
    // Only lok23's file is rewritten, and a third open adds nothing twice.
    const LocoStore second = LocoStore::Open(folder, history);
    ASSERT_EQ(second.Entries().size(), 2u);
    EXPECT_EQ(second.Entries()[0].snapshots.size(), 2u);
    EXPECT_EQ(second.Entries()[0].lastSeen, "2026-12-17_10-00-00.000");
    EXPECT_EQ(Bytes(second.PathOf("lok47")), text47);
    EXPECT_NE(Bytes(second.PathOf("lok23")), text23);
    const LocoStore third = LocoStore::Open(folder, history);
    EXPECT_EQ(third.Entries()[0].snapshots, second.Entries()[0].snapshots);
    EXPECT_EQ(third.Entries()[1].snapshots, second.Entries()[1].snapshots);
    // A snapshot thinned away leaves its entry, and only it.
    fs::remove(fs::path(history) / "2026-12-16_09-10-58.123_lok47_read.txt");
    const LocoStore fourth = LocoStore::Open(folder, history);
    EXPECT_EQ(fourth.Entries()[0].snapshots,
              std::vector<std::string>{"2026-12-17_10-00-00.000_lok23_read.txt"});
    EXPECT_EQ(fourth.Entries()[1].snapshots, second.Entries()[1].snapshots);
}

TEST_F(Store, ATransferFindsTheEntryOfTheLocoOnTheLineOrTheNamesThatShareIt) {
    LocoStore store = LocoStore::Open(folder, history);
    // None of that number: made silently.
    const Result<LocoStore::LineEntry> made = store.EntryForLine(64);
    ASSERT_TRUE(made && made.Value().entry);
    EXPECT_EQ(made.Value().entry->name, "Lok 64");
    EXPECT_TRUE(fs::exists(store.PathOf("lok64")));
    EXPECT_EQ(store.EntryForLine(64).Value().entry->id, "lok64");
    // A double-header on address 64.
    LocoEntry second;
    second.number = 64;
    second.name = "Schublok";
    ASSERT_TRUE(store.Save(second));
    // With two entries on 64, no entry is picked and sharing lists both names. Giving a name picks
    // its entry, lok64-2, and a name not among them picks none.
    const Result<LocoStore::LineEntry> asked = store.EntryForLine(64);
    EXPECT_FALSE(asked.Value().entry);
    EXPECT_EQ(asked.Value().sharing, (std::vector<std::string>{"Lok 64", "Schublok"}));
    EXPECT_EQ(store.EntryForLine(64, "Schublok").Value().entry->id, "lok64-2");
    EXPECT_FALSE(store.EntryForLine(64, "Lok 3").Value().entry);
    // As the command line names a loco.
    EXPECT_EQ(store.Find("64").size(), 2u);
    EXPECT_EQ(store.Find("schublok").size(), 1u);
    EXPECT_TRUE(store.Find("Lok 65").empty());
}

TEST(SnapshotName, ReadsWhatTheHistoryNames) {
    const auto s = SnapshotOfName("/h", "2026-12-16_09-10-58.123_lok12_before-write.txt");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->path, "/h/2026-12-16_09-10-58.123_lok12_before-write.txt");
    EXPECT_EQ(s->stamp, "2026-12-16_09-10-58.123");
    EXPECT_EQ(s->locoNumber, 12);
    EXPECT_EQ(s->kind, SnapshotKind::BeforeWrite);
    // Each of these is refused: a kind the history does not know, a stamp without milliseconds, no
    // loco number, a number of five digits, and a name in a different pattern.
    for (const char* none :
         {"2026-12-16_09-10-58.123_lok12_other.txt", "2026-12-16_09-10-58_lok12_read.txt",
          "2026-12-16_09-10-58.123_lok_read.txt", "2026-12-16_09-10-58.123_lok12345_read.txt",
          "CV-Liste_12.txt"})
        EXPECT_FALSE(SnapshotOfName("/h", none)) << none;
}

}  // namespace
