// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Übernehmen von...": a CV list file to take settings from, the sections to take, and
// where they go: into the window or straight onto the controller.
#include <QDialog>
#include <array>

#include "core/settings.h"
#include "gui/dialogs.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TakeOverDialog : public QDialog {
  public:
    TakeOverDialog(const std::string& folder, QWidget* parent);
    // What the user chose; only meaningful once the dialog was accepted.
    Dialogs::TakeOver Choice() const { return choice_; }

  private:
    void PickFile();
    void Finish(Dialogs::TakeOver::Target target);
    void UpdateButtons();

    std::string folder_;
    Dialogs::TakeOver choice_;
    QLabel* file_;
    std::array<QCheckBox*, SectionCount> sections_{};
    QPushButton* intoWindow_;
    QPushButton* toController_;
};
