// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own dialogs.
#include <QPointer>
#include <QWidget>

#include "gui/dialogs/dialogs.h"

// Answers each question of the Dialogs interface with a modal Qt dialog over one parent window,
// and each method blocks until the user closes its dialog.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    std::string OpenFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override;
    std::string SaveFileName(const std::string& title, const std::string& folder,
                             const std::string& fileName, const std::string& filter) override;
    void MessageBox(const std::string& title, const std::string& text) override;
    bool Ask(const std::string& title, const std::string& text, bool yesIsDefault) override;
    bool AskWithDetails(const std::string& title, const std::string& text,
                        const std::string& details, bool yesIsDefault) override;
    std::optional<CurveEnds> AskCurveEnds(int low, int top) override;
    std::optional<TakeOver> ChooseTakeOver(const std::string& folder,
                                           const std::vector<TakeOverEntry>& entries) override;
    int ChooseFromHistory(const std::vector<HistoryEntry>& entries) override;
    int ChooseFromList(const std::string& title, const std::string& text,
                       const std::vector<std::string>& items) override;
    bool ShowInBrowser(const std::string& path) override;

  private:
    // QPointer turns null when the parent widget is deleted, so a later dialog opens without a
    // parent instead of pointing at a widget that is gone.
    QPointer<QWidget> parent_;
};
