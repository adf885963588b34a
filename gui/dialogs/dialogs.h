// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's modal dialogs, injected so tests can answer them.
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // Paths are in the file system's encoding (UTF-8); the empty text means cancelled.
    // filter is a pattern such as "*.txt"; folder may be empty (the dialog's default).
    virtual std::string OpenFileName(const std::string& title, const std::string& folder,
                                     const std::string& fileName, const std::string& filter) = 0;
    virtual std::string SaveFileName(const std::string& title, const std::string& folder,
                                     const std::string& fileName, const std::string& filter) = 0;
    virtual void MessageBox(const std::string& title, const std::string& text) = 0;
    // A question with Yes and No; `yesIsDefault` says which one Enter takes. Closing the
    // box answers No.
    virtual bool Ask(const std::string& title, const std::string& text, bool yesIsDefault) = 0;
    // The same with `details` behind the box's "Details" button; without details it is Ask.
    virtual bool AskWithDetails(const std::string& title, const std::string& text,
                                const std::string& details, bool yesIsDefault) {
        (void)details;
        return Ask(title, text, yesIsDefault);
    }

    // "Enden angleichen": the drive values wanted at the lowest and at the top speed step,
    // shown first with the curve's values there; nothing when cancelled.
    struct CurveEnds {
        int low = 0;
        int top = 0;
    };
    virtual std::optional<CurveEnds> AskCurveEnds(int low, int top) = 0;

    // "Übernehmen von...": the Lokliste entry or CV list chosen, the sections ticked, and
    // where they go; nothing when cancelled. `folder` is where the file dialog starts,
    // `entries` the Lokliste's entries offered, in the list's order.
    struct TakeOverEntry {
        std::string id;
        std::string label;  // "V 200 (Lok 23)"
    };
    struct TakeOver {
        enum class Target { Window, Controller };
        std::string path;  // the CV list; empty when an entry was chosen
        std::vector<Section> sections;
        Target target = Target::Window;
        std::string entryId;  // the Lokliste entry; empty when a CV list was chosen
    };
    virtual std::optional<TakeOver> ChooseTakeOver(const std::string& folder,
                                                   const std::vector<TakeOverEntry>& entries) = 0;

    // The "Verlauf" dialog: the snapshots as lines with the loco number of
    // each, for its filter. Gives the index of the entry to load into the window, or -1.
    struct HistoryEntry {
        std::string line;
        int locoNumber = 0;
    };
    virtual int ChooseFromHistory(const std::vector<HistoryEntry>& entries) = 0;
    // One of `items` (a double-header's names): its index, or -1 when closed.
    virtual int ChooseFromList(const std::string& title, const std::string& text,
                               const std::vector<std::string>& items) = 0;
    // A local HTML file in the desktop's browser; false when none took it.
    virtual bool ShowInBrowser(const std::string& path) = 0;
};
