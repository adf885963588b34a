// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Widget-free stand-ins for the injected facilities: dialogs answered from a queue, a
// pause that returns at once, and a serial facility without ports.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/dialogs/dialogs.h"
#include "link/pause.h"
#include "link/serial_facility.h"

// Answers dialogs from queues and records every call.
class ScriptedDialogs : public Dialogs {
  public:
    struct Call {
        std::string kind;  // "open", "save", "message", "question", "history" or "choice"
        std::string title, folder, fileName, filter, text;
        std::string details = {};  // a question's "Details"
    };
    std::deque<std::string> answers;         // paths for open/save; empty deque answers "" (cancel)
    std::deque<bool> questionAnswers;        // for Ask; an empty deque answers as Enter would
    std::deque<int> historyChoices;          // for ChooseFromHistory; empty: -1 (closed)
    std::vector<HistoryEntry> historyShown;  // what the last history dialog listed
    std::deque<int> listChoices;             // for ChooseFromList; empty: -1 (closed)
    std::vector<std::string> listShown;      // what the last list to choose from held
    std::vector<Call> calls;

    std::string OpenFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override {
        return Answer("open", title, folder, fileName, filter);
    }
    std::string SaveFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override {
        return Answer("save", title, folder, fileName, filter);
    }
    void MessageBox(const std::string& title, const std::string& text) override {
        calls.push_back({"message", title, "", "", "", text});
    }
    bool Ask(const std::string& title, const std::string& text, bool yesIsDefault) override {
        calls.push_back({"question", title, "", "", "", text});
        if (questionAnswers.empty()) return yesIsDefault;
        const bool answer = questionAnswers.front();
        questionAnswers.pop_front();
        return answer;
    }
    bool AskWithDetails(const std::string& title, const std::string& text,
                        const std::string& details, bool yesIsDefault) override {
        const bool answer = Ask(title, text, yesIsDefault);
        calls.back().details = details;
        return answer;
    }
    // Records a call of kind "curve ends" with the two values shown as its text; answers
    // from `curveEnds`, an empty deque as Cancel.
    std::optional<CurveEnds> AskCurveEnds(int low, int top) override {
        calls.push_back({"curve ends", "Enden angleichen", "", "", "",
                         std::to_string(low) + " " + std::to_string(top)});
        if (curveEnds.empty()) return std::nullopt;
        const CurveEnds answer = curveEnds.front();
        curveEnds.pop_front();
        return answer;
    }
    std::deque<CurveEnds> curveEnds;
    // Records a call of kind "take over" with the folder and the entries offered; answers
    // from `takeOvers`, an empty deque as Cancel.
    std::optional<TakeOver> ChooseTakeOver(const std::string& folder,
                                           const std::vector<TakeOverEntry>& entries) override {
        calls.push_back({"take over", "Übernehmen von...", folder, "", "", ""});
        takeOverEntries = entries;
        if (takeOvers.empty()) return std::nullopt;
        const TakeOver answer = takeOvers.front();
        takeOvers.pop_front();
        return answer;
    }
    std::deque<TakeOver> takeOvers;
    std::vector<TakeOverEntry> takeOverEntries;
    int ChooseFromHistory(const std::vector<HistoryEntry>& entries) override {
        calls.push_back({"history", "Verlauf", "", "", "", ""});
        historyShown = entries;
        if (historyChoices.empty()) return -1;
        const int choice = historyChoices.front();
        historyChoices.pop_front();
        return choice;
    }
    int ChooseFromList(const std::string& title, const std::string& text,
                       const std::vector<std::string>& items) override {
        calls.push_back({"choice", title, "", "", "", text});
        listShown = items;
        if (listChoices.empty()) return -1;
        const int choice = listChoices.front();
        listChoices.pop_front();
        return choice;
    }
    // Records the page as a call of kind "browser" (its path as fileName); answers
    // `browserOpens`.
    bool ShowInBrowser(const std::string& path) override {
        calls.push_back({"browser", "", "", path, "", ""});
        return browserOpens;
    }
    bool browserOpens = true;
    std::vector<Call> Questions() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == "question") out.push_back(c);
        return out;
    }
    std::vector<Call> Messages() const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == "message") out.push_back(c);
        return out;
    }

  private:
    std::string Answer(const std::string& kind, const std::string& title, const std::string& folder,
                       const std::string& fileName, const std::string& filter) {
        calls.push_back({kind, title, folder, fileName, filter, ""});
        if (answers.empty()) return {};
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Returns at once but counts and sums what it was asked to sleep.
class InstantPause : public PauseFacility {
  public:
    void Pause(int milliseconds) override {
        ++calls;
        total += milliseconds;
        if (onPause) onPause();
    }
    // The fast pace's slices move a clock of this pause's own, which the fixed pauses move
    // too, so its waits end at once without counting as pauses.
    void Wait(std::chrono::microseconds slice) override { waited += slice; }
    Clock::time_point Now() override {
        return Clock::time_point{} + std::chrono::milliseconds(total) + waited;
    }
    int calls = 0;
    long long total = 0;
    std::chrono::microseconds waited{0};
    std::function<void()> onPause;  // what a test looks at while the line would be quiet
};

// A serial facility with no ports at all: every open fails.
class NoPorts : public SerialFacility {
  public:
    std::int32_t SerialOpen(const std::string&, const LineSettings&) override { return 0; }
    int SerialIsOpen(std::int32_t) override { return 0; }
    void SerialClose(std::int32_t) override {}
    int SerialWrite(std::int32_t, const std::string&) override { return 0; }
    int SerialWaiting(std::int32_t) override { return 0; }
    int SerialRead(std::int32_t, char*, int) override { return 0; }
    void CloseAll() override {}
    std::optional<Failure> LastOpenError() const override {
        return Failure{FailReason::Missing, ENOENT};
    }
};
