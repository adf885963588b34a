// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/take_over_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/cv_list_handlers.h"
#include "gui/qt_text.h"

// Builds the file row, one checkbox per section and the three buttons. UpdateButtons runs after
// every toggle and every pick, and once at the end. Because of that, both action buttons are
// enabled only while a file is chosen and at least one section is checked.
TakeOverDialog::TakeOverDialog(const std::string& folder, QWidget* parent)
    : QDialog(parent), folder_(folder) {
    setWindowTitle(QString::fromUtf8("Übernehmen von..."));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    file_ = new QLabel(QString::fromUtf8("Keine CV-Liste gewählt"), this);
    file_->setAccessibleName(QString::fromUtf8("Gewählte CV-Liste"));
    file_->setMinimumWidth(320);
    auto* pick = new QPushButton(QString::fromUtf8("CV-Liste wählen..."), this);
    pick->setAccessibleName(QString::fromUtf8("CV-Liste wählen..."));
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(pick);
    layout->addLayout(fileRow);

    auto* group = new QGroupBox(QString::fromUtf8("Übernehmen"), this);
    auto* boxes = new QVBoxLayout(group);
    // sections_[k] belongs to kSections[k]. Finish relies on this same index to turn the checked
    // boxes back into sections.
    for (std::size_t k = 0; k < kSections.size(); ++k) {
        const QString name = QtText(SectionName(kSections[k]));
        sections_[k] = new QCheckBox(name, group);
        sections_[k]->setAccessibleName(name);
        // The loco number stays the controller's unless the user asks for it.
        sections_[k]->setChecked(kSections[k] != Section::LocoNumber);
        // Each toggle re-evaluates whether the action buttons may be pressed.
        connect(sections_[k], &QCheckBox::toggled, this, [this] { UpdateButtons(); });
        boxes->addWidget(sections_[k]);
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    intoWindow_ = new QPushButton(QString::fromUtf8("In das Fenster"), this);
    toController_ = new QPushButton(QString::fromUtf8("Auf den Lokfahrtregler schreiben"), this);
    auto* cancel = new QPushButton(QString::fromUtf8("Abbrechen"), this);
    // Each button's accessible name is taken from its visible text, so the two always match.
    for (QPushButton* b : {intoWindow_, toController_, cancel}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    connect(pick, &QPushButton::clicked, this, [this] { PickFile(); });
    connect(intoWindow_, &QPushButton::clicked, this,
            [this] { Finish(Dialogs::TakeOver::Target::Window); });
    connect(toController_, &QPushButton::clicked, this,
            [this] { Finish(Dialogs::TakeOver::Target::Controller); });
    // Cancel rejects the dialog, so Choice must not be read afterwards.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No file is chosen yet, so this first call starts both action buttons disabled.
    UpdateButtons();
}

// A cancelled file dialog returns an empty path and leaves any earlier choice and label as they
// were.
void TakeOverDialog::PickFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("CV-Liste zum Übernehmen wählen"), QtText(folder_),
        QtText(std::string("CV-Listen (") + kCvListFilter + ")"));
    if (path.isEmpty()) return;
    // toStdString yields UTF-8 bytes, the form the path is later handed on in.
    choice_.path = path.toStdString();
    file_->setText(path);
    UpdateButtons();
}

// Clears the sections first so that the list holds only the current checkbox states, in kSections
// order, before accept closes the dialog.
void TakeOverDialog::Finish(Dialogs::TakeOver::Target target) {
    choice_.target = target;
    choice_.sections.clear();
    for (std::size_t k = 0; k < kSections.size(); ++k)
        if (sections_[k]->isChecked()) choice_.sections.push_back(kSections[k]);
    accept();
}

void TakeOverDialog::UpdateButtons() {
    bool any = false;
    // Once any box is checked, `any` stays true for the rest of the loop.
    for (QCheckBox* box : sections_) any = any || box->isChecked();
    const bool ready = any && !choice_.path.empty();
    intoWindow_->setEnabled(ready);
    toController_->setEnabled(ready);
}
