// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's own pause and dialogs.
#include <QPointer>
#include <QWidget>

#include "core/seams.h"

// Sleeps the given time while the window keeps repainting: the 100 ms pauses of the
// controller dialogue are where a 13 s read shows its progress.
class GuiPause : public PauseFacility {
public:
    void Pause(int milliseconds) override;
};

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}
    std::string OpenFileName(const std::string& title, const std::string& folder, const std::string& fileName,
                             const std::string& filter) override;
    std::string SaveFileName(const std::string& title, const std::string& folder, const std::string& fileName,
                             const std::string& filter) override;
    void MessageBox(const std::string& title, const std::string& text) override;

private:
    QPointer<QWidget> parent_;
};
