// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Übernehmen von...": a Lokliste entry (its newest known state) or a CV list file to take
// settings from, the sections to take, and where they go: into the window or straight onto
// the controller.
#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "core/settings.h"
#include "gui/dialogs/dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TakeOverDialog : public QDialog {
  public:
    TakeOverDialog(const std::string& folder, const std::vector<Dialogs::TakeOverEntry>& entries,
                   QWidget* parent);
    // What the user chose; only meaningful once the dialog was accepted.
    Dialogs::TakeOver Choice() const { return choice_; }

  private:
    void PickFile();
    void Finish(Dialogs::TakeOver::Target target);
    void UpdateButtons();

    std::string folder_;
    std::vector<Dialogs::TakeOverEntry> entries_;
    Dialogs::TakeOver choice_;
    QRadioButton* fromEntry_;
    QComboBox* entry_;
    QRadioButton* fromFile_;
    QLabel* file_;
    std::array<QCheckBox*, SectionCount> sections_{};
    QPushButton* intoWindow_;
    QPushButton* toController_;
};
