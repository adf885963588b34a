// SPDX-License-Identifier: GPL-3.0-or-later
// The fault campaign: seeded random operations of the real ravelta-cli (read, write, write
// --only-changed, undo; fast pace or the fixed 100 ms) against the emulator with one fault
// drawn from the same seed (tools/emulator: --fault-seed), and after every run the promises
// that must hold whatever the fault did:
//   - every CV holds its old value or the one the operation was to give it;
//   - exit 0 means everything asked was done (a read's list equals the controller);
//   - every value the run overwrote stands in a before-write snapshot of the history;
//   - an undo after a sound write that exits 0 puts back exactly what that write replaced.
// Exit codes other than 0 and 1 are failures too. Each run has folders of its own (the
// history under $XDG_STATE_HOME/ravelta/history), so runs go side by side.
//   fault_campaign [--runs N] [--first-seed S] [--jobs J] [--short]
// --short keeps each run small (fast pace where the pace is not what it tests, few CVs),
// for the test suite. A failed run prints its seed and the line that replays it; the
// figures come at the end. Exit code 0 when every promise held.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/cv_list_file.h"
#include "files/cv_list_format.h"
#include "files/history.h"
#include "tests/support/child_process.h"
#include "tools/emulator/controller_model.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCliTimeoutMs = 240000;

enum class Op { Read, Write, OnlyChanged, Undo };
const char* OpName(Op op) {
    switch (op) {
        case Op::Read:
            return "read";
        case Op::Write:
            return "write";
        case Op::OnlyChanged:
            return "only-changed";
        case Op::Undo:
            return "undo";
    }
    return "";
}

// What one seed gives: the operation, the pace, the CVs, the values.
struct Plan {
    std::uint64_t seed = 0;
    Op op = Op::Read;
    bool fast = true;
    std::vector<int> cvs;  // asked (--cvs); all 128 when it holds them all
    CvImage start;         // the controller's values
    CvImage wanted;        // the list's values (writes, and the sound write before an undo)
    FaultPlan fault;
};

// The engine's raw numbers are the same everywhere; the distributions of <random> are not.
struct Dice {
    explicit Dice(std::uint64_t seed) : engine(seed) {}
    int Below(int n) { return static_cast<int>(engine() % static_cast<std::uint64_t>(n)); }
    std::mt19937_64 engine;
};

bool AllCvsAsked(const Plan& plan) { return plan.cvs.size() == CvCount; }

// The commands an operation sends when nothing goes wrong, so that a drawn fault lands
// inside it.
int Span(const Plan& plan) {
    const int asked = static_cast<int>(plan.cvs.size());
    switch (plan.op) {
        case Op::Read:
            return 1 + asked;
        case Op::Write:
            return 1 + 3 * asked;
        case Op::OnlyChanged:
        case Op::Undo:
            break;
    }
    return 1 + CvCount + 3 * asked;
}

Plan Draw(std::uint64_t seed, bool shortRun) {
    Plan plan;
    plan.seed = seed;
    Dice dice(seed);
    plan.op = static_cast<Op>(dice.Below(4));
    const bool readsAll = plan.op == Op::OnlyChanged || plan.op == Op::Undo;
    if (shortRun) {
        // The pace is tested where it costs little: a read or a write of a few CVs.
        plan.fast = readsAll || dice.Below(3) != 0;
    } else {
        plan.fast = dice.Below(2) == 0;
    }
    // All CVs only where the 100 ms pace does not make a run of minutes.
    const bool all = !shortRun && (plan.fast || plan.op == Op::Read) && dice.Below(3) == 0;
    if (all) {
        for (int cv = 0; cv < CvCount; ++cv) plan.cvs.push_back(cv);
    } else {
        const int count = shortRun ? 2 + dice.Below(5) : 1 + dice.Below(12);
        // The short run keeps to the last CVs, so that a read of all before the changes has
        // gone past most of them before a fault slows it down.
        const int low = shortRun ? 96 : 0;
        while (static_cast<int>(plan.cvs.size()) < count) {
            const int cv = low + dice.Below(CvCount - low);
            if (std::find(plan.cvs.begin(), plan.cvs.end(), cv) == plan.cvs.end())
                plan.cvs.push_back(cv);
        }
        std::sort(plan.cvs.begin(), plan.cvs.end());
    }
    for (int cv = 0; cv < CvCount; ++cv) {
        plan.start.Store(cv, dice.Below(256));
        plan.wanted.Store(cv, plan.start.Read(cv));
    }
    // Most asked CVs change, some keep their value.
    for (const int cv : plan.cvs)
        if (dice.Below(4) != 0) plan.wanted.Store(cv, dice.Below(256));
    plan.fault = SeededFault(seed, plan.cvs, Span(plan));
    return plan;
}

std::string CvsText(const std::vector<int>& cvs) {
    std::string text;
    for (const int cv : cvs) text += (text.empty() ? "" : ",") + std::to_string(cv);
    return text;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
}

bool Save(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

std::optional<CvListContent> Load(const std::string& path) {
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) return std::nullopt;
    return ContentOfCvList(lines.Value());
}

// The emulator on a pseudo-terminal of its own; its CVs land in `save` when it ends.
class Controller {
  public:
    Controller(std::vector<std::string> options)
        : options_(options),
          child_(WithProgram(RAVELTA_EMULATOR_PATH, WithEof(std::move(options))),
                 {ChildInput::Pipe, ChildOutput::Capture, ChildOutput::Discard}) {
        if (child_.Running()) path = child_.ReadLine(5000);
    }
    ~Controller() { End(); }
    // Ends it (a hung-up one has ended already) and gives whether it ended well.
    bool End() {
        if (ended_) return endedWell_;
        ended_ = true;
        child_.CloseInput();
        if (!child_.WaitForExit(5000)) {
            child_.Kill();
            return endedWell_ = false;
        }
        return endedWell_ = child_.Ended().exitCode == 0;
    }
    std::string CommandLine() const { return "ravelta-emulator " + Joined(options_); }

    std::string path;

  private:
    static std::vector<std::string> WithEof(std::vector<std::string> options) {
        options.insert(options.begin(), "--exit-on-eof");
        return options;
    }
    std::vector<std::string> options_;
    ChildProcess child_;
    bool ended_ = false;
    bool endedWell_ = false;
};

// What one run came to.
struct Outcome {
    std::vector<std::string> broken;  // the promises that did not hold, in words
    int exitCode = -1;
    bool soundUndo = false;    // an undo that exited 0 after a sound write
    bool undoLeftOut = false;  // the write before the undo did not succeed
    std::string folder;
    std::string commands;  // the emulator's and the program's lines, to replay by hand
};

class Run {
  public:
    Run(const Plan& plan, const std::string& folder) : plan_(plan), folder_(folder) {}

    Outcome Go() {
        outcome_.folder = folder_;
        for (const char* sub : {"/state", "/config", "/data"})
            fs::create_directories(folder_ + sub);
        Save(File("start.txt"), CvListFileBytes(plan_.start));
        Save(File("list.txt"), CvListFileBytes(plan_.wanted));
        CvImage before = plan_.start;  // what the faulty run starts from
        if (plan_.op == Op::Undo && !SoundWrite(before)) return outcome_;
        Save(File("before.txt"), CvListFileBytes(before));

        std::vector<std::string> faulty = {"--cvs", File("before.txt"), "--save",
                                           File("after.txt")};
        for (const std::string& word : FaultOptions(plan_.fault)) faulty.push_back(word);
        Controller controller(faulty);
        if (controller.path.empty()) return Broken("the emulator gave no device");
        const ChildEnd end = Cli(Arguments(controller.path));
        outcome_.commands += controller.CommandLine() + "\n" + lastCli_ + "\n";
        const bool emulatorWell = controller.End();
        outcome_.exitCode = end.exitCode;
        const std::optional<CvListContent> after = Load(File("after.txt"));
        if (!after || !emulatorWell) return Broken("the emulator did not save its CVs");
        Check(before, after->image, end, Target(before), plan_.op);
        return outcome_;
    }

  private:
    std::string File(const char* name) const { return folder_ + "/" + name; }

    Outcome& Broken(const std::string& what) {
        outcome_.broken.push_back(what);
        return outcome_;
    }

    ChildEnd Cli(const std::vector<std::string>& arguments) {
        // The program's folders are the run's own: its history, its settings, its data.
        // A history turned off by the caller's environment would hide what the run keeps.
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "-u",
                                         "RAVELTA_HISTORY",
                                         "XDG_STATE_HOME=" + File("state"),
                                         "XDG_CONFIG_HOME=" + File("config"),
                                         "XDG_DATA_HOME=" + File("data"),
                                         "HOME=" + folder_,
                                         "QT_QPA_PLATFORM=offscreen",
                                         RAVELTA_CLI_PATH};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        lastCli_ = "ravelta-cli " + Joined(arguments);
        ChildProcess child(argv, {ChildInput::DevNull, ChildOutput::Capture, ChildOutput::Capture});
        return child.Finish(kCliTimeoutMs);
    }

    std::vector<std::string> Asked() const {
        if (AllCvsAsked(plan_)) return {};
        return {"--cvs", CvsText(plan_.cvs)};
    }

    std::vector<std::string> Arguments(const std::string& port) const {
        std::vector<std::string> args;
        switch (plan_.op) {
            case Op::Read:
                args = {"read", "-p", port, "-o", File("read.txt")};
                break;
            case Op::Write:
                args = {"write", "-p", port, File("list.txt")};
                break;
            case Op::OnlyChanged:
                args = {"write", "--only-changed", "-p", port, File("list.txt")};
                break;
            case Op::Undo:
                args = {"undo", "-p", port};
                break;
        }
        if (plan_.op != Op::Undo)
            for (const std::string& word : Asked()) args.push_back(word);
        if (plan_.fast) args.push_back("--fast");
        return args;
    }

    // The write an undo undoes, on a controller without a fault. It is a run of the program
    // too, held to the same promises; where it did not succeed (a machine so busy that the
    // emulator's replies miss the pause), there is no sound write to undo and the undo is
    // left out.
    bool SoundWrite(CvImage& after) {
        Controller clean({"--cvs", File("start.txt"), "--save", File("written.txt")});
        if (clean.path.empty()) {
            Broken("the emulator gave no device");
            return false;
        }
        std::vector<std::string> args = {"write", "--fast", "-p", clean.path, File("list.txt")};
        for (const std::string& word : Asked()) args.push_back(word);
        const ChildEnd end = Cli(args);
        outcome_.commands += clean.CommandLine() + "\n" + lastCli_ + "\n";
        const bool emulatorWell = clean.End();
        const std::optional<CvListContent> written = Load(File("written.txt"));
        if (!written || !emulatorWell) {
            Broken("the emulator did not save its CVs");
            return false;
        }
        Check(plan_.start, written->image, end, WriteTarget(plan_.start), Op::Write);
        outcome_.exitCode = end.exitCode;
        if (end.exitCode != 0) {
            outcome_.undoLeftOut = true;
            return false;
        }
        after = written->image;
        return true;
    }

    CvImage WriteTarget(const CvImage& before) const {
        CvImage target = before;
        for (const int cv : plan_.cvs) target.Store(cv, plan_.wanted.Read(cv));
        return target;
    }

    // What the faulty run was to leave in each CV.
    CvImage Target(const CvImage& before) const {
        if (plan_.op == Op::Write || plan_.op == Op::OnlyChanged) return WriteTarget(before);
        if (plan_.op == Op::Undo) return plan_.start;
        return before;
    }

    void Check(const CvImage& before, const CvImage& after, const ChildEnd& end,
               const CvImage& target, Op op) {
        if (end.exitCode != 0 && end.exitCode != 1)
            Broken("exit code " + std::to_string(end.exitCode) +
                   (end.timedOut ? " (timed out)" : "") + ": " + end.err);
        std::vector<int> strange, undone;
        for (int cv = 0; cv < CvCount; ++cv) {
            if (after.Read(cv) != before.Read(cv) && after.Read(cv) != target.Read(cv))
                strange.push_back(cv);
            if (after.Read(cv) != target.Read(cv)) undone.push_back(cv);
        }
        if (!strange.empty())
            Broken("CV " + CvsText(strange) + " hold neither the old nor the new value");
        if (end.exitCode == 0) {
            if (!undone.empty())
                Broken("exit 0, but CV " + CvsText(undone) + " do not hold what was asked");
            if (op == Op::Read) CheckReadList(after);
            if (op == Op::Undo) outcome_.soundUndo = true;
        }
        if (end.exitCode == 1 && end.err.empty()) Broken("exit 1 without a word on stderr");
        CheckHistory(before, after);
    }

    void CheckReadList(const CvImage& controller) {
        const std::optional<CvListContent> list = Load(File("read.txt"));
        if (!list) {
            Broken("exit 0, but the read wrote no list");
            return;
        }
        std::bitset<CvCount> asked;
        for (const int cv : plan_.cvs) asked.set(static_cast<std::size_t>(cv));
        if (list->named != asked) Broken("exit 0, but the list does not name the CVs asked");
        for (const int cv : plan_.cvs)
            if (list->image.Read(cv) != controller.Read(cv))
                Broken("exit 0, but the list's CV " + std::to_string(cv) + " is " +
                       std::to_string(list->image.Read(cv)) + ", the controller's " +
                       std::to_string(controller.Read(cv)));
    }

    // Every value the run overwrote is in a before-write snapshot.
    void CheckHistory(const CvImage& before, const CvImage& after) {
        std::vector<CvListContent> kept;
        for (const Snapshot& s : ListHistory(File("state") + "/ravelta/history"))
            if (s.kind == SnapshotKind::BeforeWrite)
                if (std::optional<CvListContent> content = Load(s.path)) kept.push_back(*content);
        std::vector<int> lost;
        for (int cv = 0; cv < CvCount; ++cv) {
            if (after.Read(cv) == before.Read(cv)) continue;
            const bool inHistory = std::any_of(kept.begin(), kept.end(), [&](const auto& c) {
                return c.named.test(static_cast<std::size_t>(cv)) &&
                       c.image.Read(cv) == before.Read(cv);
            });
            if (!inHistory) lost.push_back(cv);
        }
        if (!lost.empty())
            Broken("CV " + CvsText(lost) + " overwritten without the old value in the history");
    }

    const Plan& plan_;
    std::string folder_;
    Outcome outcome_;
    std::string lastCli_;
};

struct Options {
    int runs = 500;
    std::uint64_t firstSeed = 1;
    int jobs = 4;
    bool shortRun = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--short")
            options.shortRun = true;
        else if (arg == "--runs" && value)
            options.runs = std::atoi(argv[++i]);
        else if (arg == "--first-seed" && value)
            options.firstSeed = std::strtoull(argv[++i], nullptr, 10);
        else if (arg == "--jobs" && value)
            options.jobs = std::max(1, std::atoi(argv[++i]));
        else
            return false;
    }
    return options.runs > 0;
}

std::string Figures(const std::map<std::string, int>& counts) {
    std::string text;
    for (const auto& [name, n] : counts)
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(n);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: fault_campaign [--runs N] [--first-seed S] [--jobs J] [--short]\n");
        return 2;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/fault_campaign.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("fault_campaign: mkdtemp");
        return 2;
    }
    const std::string top = pattern;

    std::mutex mutex;
    std::map<std::string, int> ops, paces, faults, exits;
    int failedRuns = 0, soundUndos = 0, exitZero = 0, undosLeftOut = 0;
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < options.runs; i = next++) {
            const std::uint64_t seed = options.firstSeed + static_cast<std::uint64_t>(i);
            const Plan plan = Draw(seed, options.shortRun);
            const std::string folder = top + "/" + std::to_string(seed);
            const Outcome outcome = Run(plan, folder).Go();
            const std::lock_guard<std::mutex> lock(mutex);
            ++ops[OpName(plan.op)];
            ++paces[plan.fast ? "fast" : "100 ms"];
            ++faults[FaultName(plan.fault.fault)];
            ++exits["exit " + std::to_string(outcome.exitCode)];
            if (outcome.exitCode == 0) ++exitZero;
            if (outcome.soundUndo) ++soundUndos;
            if (outcome.undoLeftOut) ++undosLeftOut;
            if (outcome.broken.empty()) {
                fs::remove_all(folder);
                continue;
            }
            ++failedRuns;
            std::printf("FAILED seed %llu (%s, %s, CVs %s, %s):\n",
                        static_cast<unsigned long long>(seed), OpName(plan.op),
                        plan.fast ? "fast" : "100 ms",
                        AllCvsAsked(plan) ? "all" : CvsText(plan.cvs).c_str(),
                        Joined(FaultOptions(plan.fault)).c_str());
            for (const std::string& what : outcome.broken) std::printf("  %s\n", what.c_str());
            std::printf(
                "  files kept in %s\n  ran:\n%s  replay: fault_campaign --first-seed %llu "
                "--runs 1%s\n",
                folder.c_str(), outcome.commands.c_str(), static_cast<unsigned long long>(seed),
                options.shortRun ? " --short" : "");
            std::fflush(stdout);
        }
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < options.jobs; ++j) threads.emplace_back(work);
    for (std::thread& t : threads) t.join();
    if (failedRuns == 0) fs::remove_all(top);

    const int held = options.runs - failedRuns;
    std::printf("fault campaign: %d runs from seed %llu%s\n", options.runs,
                static_cast<unsigned long long>(options.firstSeed),
                options.shortRun ? " (short)" : "");
    std::printf("operations: %s\n", Figures(ops).c_str());
    std::printf("paces: %s\n", Figures(paces).c_str());
    std::printf("faults by kind: %s\n", Figures(faults).c_str());
    std::printf("exit codes: %s\n", Figures(exits).c_str());
    std::printf(
        "invariants held in %d of %d runs (old or new value in every CV; exit 0 means "
        "done, in %d runs; every overwritten value in a before-write snapshot; undo "
        "after a sound write exact, in %d runs)\n",
        held, options.runs, exitZero, soundUndos);
    if (undosLeftOut > 0)
        std::printf("undos left out, since the write before them did not succeed: %d\n",
                    undosLeftOut);
    std::printf("%d passed, %d failed\n", held, failedRuns);
    return failedRuns == 0 ? 0 : 1;
}
