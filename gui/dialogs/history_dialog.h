// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Verlauf": the history's snapshots, newest first, one line each, a field that shows one
// loco number only, and "In das Fenster laden" for the chosen one.
#include <QDialog>
#include <vector>

#include "gui/dialogs/dialogs.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class HistoryDialog : public QDialog {
  public:
    HistoryDialog(const std::vector<Dialogs::HistoryEntry>& entries, QWidget* parent);
    // The index into the entries of the line chosen, or -1.
    int Chosen() const;

  private:
    void Filter();

    std::vector<Dialogs::HistoryEntry> entries_;
    QLineEdit* loco_;
    QListWidget* list_;
    QPushButton* load_;
};
