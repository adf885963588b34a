// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file input and atomic output on real files, each test in a folder of its own.
// A failed save must leave everything as it was: the old file, and no temporary file.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "core/file_input.h"
#include "core/file_output.h"
#include "core/system_reason.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps "\r\n" and NUL bytes as they are. The stream is a temporary, so it is flushed
// and closed at the end of the statement.
void Put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// "<missing>" stands for a file that cannot be opened. A snapshot then tells an absent file apart
// from an empty one.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// fs::status follows links, so for a link this gives the permissions of the file it points to.
fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

// Everything below a folder: each name with its contents and permissions (a link with where
// it points), so that before and after compare equal only if no file changed and none was
// left behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> all;
    // The iterator does not descend through directory links by default. A link to a folder is
    // recorded by where it points and is not walked.
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are relative to the folder, so snapshots of two layouts compare by layout alone.
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links are checked first because is_directory and reading the bytes both follow the link.
        // Otherwise a link would be recorded as its target.
        if (entry.is_symlink())
            all[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            all[name] = "<folder>";
        else
            all[name] = Bytes(entry.path()) + " mode " +
                        std::to_string(static_cast<int>(Mode(entry.path())));
    }
    return all;
}

// Reduces a Result of any type to its success and its words. Reads, saves and probes then compare
// alike, and the outcome can be sent through WithoutRootRights' pipe as text.
struct Outcome {
    bool ok = false;
    std::string reason;  // as the front ends say it
};

template <class T>
Outcome OutcomeOf(const Result<T>& result) {
    // On success the reason stays empty, so a comparison with an expected reason only means
    // something for a failure.
    return {result.Ok(), result.Ok() ? std::string() : FailureWords(result.Why())};
}

// Used both as the user id and as the group id that the child takes on.
constexpr uid_t kNobody = 65534;

// Runs `act` as a user without special rights: root reads and writes past permission bits.
// As root the folder is handed to nobody and `act` runs in a child that becomes nobody; its
// outcome comes back through a pipe.
Outcome WithoutRootRights(const fs::path& folder, const std::function<Outcome()>& act) {
    // Without root the permission bits already apply, so `act` runs in this process.
    if (geteuid() != 0) return act();
    // lchown changes each link itself and not what it points to. Each entry then belongs to the
    // child's user, and the permission bits the cases set decide what it may do.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return {false, "chown failed"};
    // The iterator skips the folder itself, so it is handed over on its own.
    if (chown(folder.c_str(), kNobody, kNobody) != 0) return {false, "chown failed"};
    int channel[2];
    // The child sends "1" or "0" for success, followed by the reason.
    if (pipe(channel) != 0) return {false, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(channel[0]);
        // setgroups must run while the process still has root rights. setgid comes before setuid
        // because afterwards the group could no longer change. Exit codes 10 to 12 tell the
        // failing step apart in the wait status.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(10);
        // Without a way into the folder every case would fail for that reason alone.
        if (access(folder.c_str(), X_OK) != 0) _exit(11);
        const Outcome outcome = act();
        // For example, a failed save sends "0keine Berechtigung".
        const std::string message = (outcome.ok ? "1"s : "0"s) + outcome.reason;
        const bool sent = write(channel[1], message.data(), message.size()) ==
                          static_cast<ssize_t>(message.size());
        _exit(sent ? 0 : 12);  // no destructors: they belong to the parent
    }
    // The parent closes its write end so that read returns 0 once the child exits. An open write
    // end here would keep the loop waiting forever.
    close(channel[1]);
    std::string message;
    char buffer[256];
    // Reads until the end of the stream (0) or an error (-1). A message longer than the buffer
    // arrives in pieces.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    // A failed fork, an abnormal or non-zero exit, or an empty message all become a failure that
    // reports the raw wait status. If fork failed, the read above ends at once because no writer
    // is left.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || message.empty())
        return {false, "the child without rights failed, status " + std::to_string(status)};
    // The first byte is the flag and the rest the words: "0keine Berechtigung" gives ok false with
    // reason "keine Berechtigung".
    return {message[0] == '1', message.substr(1)};
}

// A file size limit for this process; a write beyond it fails with EFBIG instead of ending
// the process, as a full disk makes the write fail half-way.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The current limits are saved so the destructor can put them back.
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Without this, SIGXFSZ would end the test process once a write passes the limit.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        // Only the soft limit is lowered. The hard limit stays, so the saved limit can be
        // restored.
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    // Not copyable, so the limit and the handler are restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// At 100 bytes this is above the 10-byte size limit of one case, so that save fails part-way
// through writing.
const std::string kNew(100, 'n');
// The "\r\n" shows that the old contents stay byte for byte.
const std::string kOld = "alt\r\n";

struct FailedSave {
    const char* name;
    // Lays out the folder; gives the path to save to.
    std::function<std::string(const fs::path& folder)> prepare;
    const char* reason;
    // Set for the cases that depend on permission bits, which root would pass.
    bool withoutRootRights = false;
    rlim_t sizeLimit = 0;     // 0: none
    bool probeSeesIt = true;  // CanWriteFileAtomically refuses it too (a full disk it cannot see)
};

// Each case must fail, report its words, and leave the folder as it found it. The probe on the
// same path must then agree and also leave nothing behind.
TEST(FileOutput, FailedSaveChangesNothingAndSaysWhy) {
    const FailedSave cases[] = {
        {"a folder as target",
         [](const fs::path& f) {
             // A file inside the target folder lets the snapshot also show that the folder's
             // contents were left alone.
             fs::create_directory(f / "ziel");
             Put(f / "ziel" / "drin.txt", kOld);
             return (f / "ziel").string();
         },
         "ist ein Ordner"},
        {"a missing folder", [](const fs::path& f) { return (f / "fehlt" / "liste.txt").string(); },
         "nicht vorhanden"},
        {"a path through a file",
         [](const fs::path& f) {
             // "datei" is a regular file, so the path below it goes through a file.
             Put(f / "datei", kOld);
             return (f / "datei" / "liste.txt").string();
         },
         "ein Teil des Pfades ist kein Ordner"},
        {"a read-only file",
         [](const fs::path& f) {
             Put(f / "liste.txt", kOld);
             fs::permissions(f / "liste.txt", fs::perms(0444));
             return (f / "liste.txt").string();
         },
         "keine Berechtigung", true},
        {"a writable file in a read-only folder",
         [](const fs::path& f) {
             fs::create_directory(f / "fest");
             Put(f / "fest" / "liste.txt", kOld);
             // The permission is set after the file is made. The folder then refuses a new file
             // beside the target although the target itself stays writable.
             fs::permissions(f / "fest", fs::perms(0555));
             return (f / "fest" / "liste.txt").string();
         },
         "keine Berechtigung", true},
        {"a file size limit below the bytes",
         [](const fs::path& f) {
             Put(f / "liste.txt", kOld);
             return (f / "liste.txt").string();
         },
         "die Datei wäre zu groß", false, 10, false},
        // A cut at the NUL would name the file beside it.
        {"a NUL in the path",
         [](const fs::path& f) {
             Put(f / "liste.txt", kOld);
             // The "s" suffix keeps the NUL inside the string. A path cut at the NUL would name
             // the existing liste.txt, which must not be written.
             return (f / "liste.txt").string() + "\0.bak"s;
         },
         "nicht vorhanden"},
        {"an empty path", [](const fs::path&) { return ""s; }, "nicht vorhanden"},
    };
    for (const FailedSave& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no case sees another's leftovers.
        TempFolder folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string path = c.prepare(folder.path);
        // Taken after prepare, so only the save's own effect can change the snapshot.
        const auto before = Snapshot(folder.path);

        const auto save = [&] {
            // The limit is made inside the lambda so that it also holds in the child process. It
            // also ends before the lambda returns, so the snapshot and the probe run without it.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) limit.emplace(c.sizeLimit);
            return OutcomeOf(WriteFileAtomically(path, kNew));
        };
        const auto probe = [&] { return OutcomeOf(CanWriteFileAtomically(path)); };
        const Outcome saved = c.withoutRootRights ? WithoutRootRights(folder.path, save) : save();
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.reason, c.reason);
        EXPECT_EQ(Snapshot(folder.path), before)
            << "the old file changed or a temporary file was left";

        // The probe runs with the same rights as the save.
        const Outcome probed =
            c.withoutRootRights ? WithoutRootRights(folder.path, probe) : probe();
        // The probe lambda sets no size limit, so in the size-limit case it succeeds. Its reason
        // is then not compared.
        EXPECT_EQ(probed.ok, !c.probeSeesIt);
        if (c.probeSeesIt) {
            EXPECT_EQ(probed.reason, c.reason);
        }
        EXPECT_EQ(Snapshot(folder.path), before) << "the probe left something behind";
    }
}

TEST(FileOutput, NewFileTakesItsModeFromTheUmask) {
    const std::pair<mode_t, int> cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& [mask, mode] : cases) {
        SCOPED_TRACE(mask);
        TempFolder folder;
        const fs::path path = folder.path / "neu.txt";
        // The umask applies to the whole process. It is put back before the assertions, so a
        // failure cannot leave it changed. For example, with 022 the new file gets 0666 & ~022 =
        // 0644.
        const mode_t old = umask(mask);
        const Outcome saved = OutcomeOf(WriteFileAtomically(path.string(), kNew));
        umask(old);
        ASSERT_TRUE(saved.ok) << saved.reason;
        EXPECT_EQ(Bytes(path), kNew);
        EXPECT_EQ(Mode(path), fs::perms(mode));
        // A count of one means the temporary file was renamed or removed.
        EXPECT_EQ(Snapshot(folder.path).size(), 1u) << "a temporary file was left";
    }
}

TEST(FileOutput, ExistingFileIsReplacedWholeAndKeepsItsMode) {
    TempFolder folder;
    const fs::path path = folder.path / "alt.txt";
    // 20000 bytes is far more than kNew's 100, so any old tail left behind would show in the
    // comparison.
    Put(path, std::string(20000, 'x'));
    fs::permissions(path, fs::perms(0640));
    const mode_t old = umask(077);  // the umask must not reach an existing file
    const Outcome saved = OutcomeOf(WriteFileAtomically(path.string(), kNew));
    umask(old);
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(Bytes(path), kNew);
    EXPECT_EQ(Mode(path), fs::perms(0640));

    // Empty contents are a valid save and leave an empty file.
    const Outcome emptied = OutcomeOf(WriteFileAtomically(path.string(), ""));
    ASSERT_TRUE(emptied.ok) << emptied.reason;
    EXPECT_EQ(Bytes(path), "");
    EXPECT_EQ(Snapshot(folder.path).size(), 1u) << "a temporary file was left";
}

TEST(FileOutput, ALinkStaysAndTheFileItPointsToIsReplaced) {
    TempFolder folder;
    const fs::path target = folder.path / "ziel.txt";
    Put(target, kOld);
    fs::permissions(target, fs::perms(0640));
    // From another folder, relative, as a user makes a link to a list kept elsewhere.
    fs::create_directory(folder.path / "verweise");
    const fs::path link = folder.path / "verweise" / "liste.txt";
    // The link target is relative to the link's folder "verweise", not to the working folder.
    fs::create_symlink("../ziel.txt", link);

    const Outcome saved = OutcomeOf(WriteFileAtomically(link.string(), kNew));
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "../ziel.txt");
    EXPECT_EQ(Bytes(target), kNew);
    EXPECT_EQ(Mode(target), fs::perms(0640));
    // The three entries are ziel.txt, the folder verweise and the link.
    EXPECT_EQ(Snapshot(folder.path).size(), 3u) << "a temporary file was left";
}

TEST(FileOutput, ADanglingLinkIsReplacedByTheFile) {
    TempFolder folder;
    const fs::path link = folder.path / "liste.txt";
    // The target fehlt.txt does not exist. The save must put a regular file at the link's own name
    // and must not create fehlt.txt.
    fs::create_symlink("fehlt.txt", link);
    const Outcome saved = OutcomeOf(WriteFileAtomically(link.string(), kNew));
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Bytes(link), kNew);
    EXPECT_FALSE(fs::exists(folder.path / "fehlt.txt"));
    EXPECT_EQ(Snapshot(folder.path).size(), 1u);
}

TEST(FileOutput, ANameWithoutAFolderIsInTheWorkingFolder) {
    TempFolder folder;
    const fs::path before = fs::current_path();
    // The working folder also applies to the whole process. It is restored before the assertions,
    // so a failing assertion cannot leave the process in the temporary folder.
    fs::current_path(folder.path);
    const Outcome saved = OutcomeOf(WriteFileAtomically("liste.txt", kNew));
    fs::current_path(before);
    ASSERT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(Bytes(folder.path / "liste.txt"), kNew);
    EXPECT_EQ(Snapshot(folder.path).size(), 1u);
}

TEST(FileOutput, TheProbeOfAWritablePlaceLeavesNothingBehind) {
    TempFolder folder;
    Put(folder.path / "alt.txt", kOld);
    const auto before = Snapshot(folder.path);
    // One existing file and one new name. Both probes must succeed without creating a file or
    // changing one.
    for (const char* name : {"alt.txt", "neu.txt"}) {
        const Outcome probed = OutcomeOf(CanWriteFileAtomically((folder.path / name).string()));
        EXPECT_TRUE(probed.ok) << name << ": " << probed.reason;
    }
    EXPECT_EQ(Snapshot(folder.path), before);
}

TEST(FileInput, ReadsEveryByte) {
    TempFolder folder;
    // More than one read's worth, with NUL bytes and every kind of line end.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // The "s" suffix keeps the leading NUL, which a plain literal would end the string at.
    std::string all = "\0\r\n\r\n"s;
    while (all.size() < 200000) all += static_cast<char>(byte(rng));
    // An empty file must read as an empty string and not as a failure.
    const std::pair<const char*, std::string> files[] = {{"gross.bin", all}, {"leer.txt", ""}};
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        Put(folder.path / name, content);
        const Result<std::string> bytes = ReadWholeFile((folder.path / name).string());
        ASSERT_TRUE(bytes.Ok()) << OutcomeOf(bytes).reason;
        EXPECT_EQ(bytes.Value(), content);
    }
}

TEST(FileInput, FailedReadGivesNoBytesAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<std::string(const fs::path& folder)> prepare;
        const char* reason;
        // Compared as well as the words: a path through a file reports Missing, but with its own
        // words.
        FailReason kind;
        bool withoutRootRights = false;
    };
    const Case cases[] = {
        {"a missing file", [](const fs::path& f) { return (f / "fehlt.txt").string(); },
         "nicht vorhanden", FailReason::Missing},
        {"a folder", [](const fs::path& f) { return f.string(); }, "ist ein Ordner",
         FailReason::IsAFolder},
        {"a path through a file",
         [](const fs::path& f) {
             Put(f / "datei", kOld);
             return (f / "datei" / "liste.txt").string();
         },
         "ein Teil des Pfades ist kein Ordner", FailReason::Missing},
        {"a file the user may not read",
         [](const fs::path& f) {
             Put(f / "geheim.txt", kOld);
             // 0200 lets the owner write the file but not read it.
             fs::permissions(f / "geheim.txt", fs::perms(0200));
             return (f / "geheim.txt").string();
         },
         "keine Berechtigung", FailReason::Permission, true},
        // A cut at the NUL would name the file beside it.
        {"a NUL in the path",
         [](const fs::path& f) {
             Put(f / "liste.txt", kOld);
             return (f / "liste.txt").string() + "\0.bak"s;
         },
         "nicht vorhanden", FailReason::Missing},
        {"an empty path", [](const fs::path&) { return ""s; }, "nicht vorhanden",
         FailReason::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.prepare(folder.path);
        // The reason travels from the child as a number in front of the words.
        const auto read = [&] {
            const Result<std::string> bytes = ReadWholeFile(path);
            Outcome o = OutcomeOf(bytes);
            if (!bytes.Ok())
                o.reason = std::to_string(static_cast<int>(bytes.Why().reason)) + " " + o.reason;
            return o;
        };
        const Outcome outcome = c.withoutRootRights ? WithoutRootRights(folder.path, read) : read();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.reason, std::to_string(static_cast<int>(c.kind)) + " " + c.reason);
    }
}

}  // namespace
