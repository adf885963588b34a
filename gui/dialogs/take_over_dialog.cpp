// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/take_over_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/controls/qt_text.h"
#include "gui/handlers/cv_list_handlers.h"

// Builds the source rows, one check box for each section, and the three buttons, then starts on
// the entry source, or on the file source when the list is empty; the copied entries_ keep the
// combo box order.
TakeOverDialog::TakeOverDialog(const std::string& folder,
                               const std::vector<Dialogs::TakeOverEntry>& entries, QWidget* parent)
    : QDialog(parent), folder_(folder), entries_(entries) {
    setWindowTitle(QString::fromUtf8("Übernehmen von..."));
    auto* layout = new QVBoxLayout(this);

    auto* entryRow = new QHBoxLayout;
    fromEntry_ = new QRadioButton(QString::fromUtf8("Aus der Lokliste:"), this);
    fromEntry_->setAccessibleName(QString::fromUtf8("Aus der Lokliste"));
    entry_ = new QComboBox(this);
    entry_->setAccessibleName(QString::fromUtf8("Eintrag der Lokliste"));
    // Combo item i is entries_[i], so Finish can use currentIndex as an index into entries_.
    for (const Dialogs::TakeOverEntry& e : entries_) entry_->addItem(QtText(e.label));
    entryRow->addWidget(fromEntry_);
    entryRow->addWidget(entry_, 1);
    layout->addLayout(entryRow);

    auto* fileRow = new QHBoxLayout;
    fromFile_ = new QRadioButton(QString::fromUtf8("Aus einer CV-Liste:"), this);
    fromFile_->setAccessibleName(QString::fromUtf8("Aus einer CV-Liste"));
    fileRow->addWidget(fromFile_);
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
    // sections_[k] belongs to kSections[k], and each toggle checks again whether the buttons may
    // be used.
    for (std::size_t k = 0; k < kSections.size(); ++k) {
        const QString name = QtText(SectionName(kSections[k]));
        sections_[k] = new QCheckBox(name, group);
        sections_[k]->setAccessibleName(name);
        // The loco number stays the controller's unless the user asks for it.
        sections_[k]->setChecked(kSections[k] != Section::LocoNumber);
        connect(sections_[k], &QCheckBox::toggled, this, [this] { UpdateButtons(); });
        boxes->addWidget(sections_[k]);
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    intoWindow_ = new QPushButton(QString::fromUtf8("In das Fenster"), this);
    toController_ = new QPushButton(QString::fromUtf8("Auf den Lokfahrtregler schreiben"), this);
    auto* cancel = new QPushButton(QString::fromUtf8("Abbrechen"), this);
    for (QPushButton* b : {intoWindow_, toController_, cancel}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // The group makes the two radio buttons exclusive even though they sit in separate rows.
    auto* source = new QButtonGroup(this);
    source->addButton(fromEntry_);
    source->addButton(fromFile_);
    // An empty Lokliste leaves only the file; with entries the newest known state is what
    // a fleet owner takes most.
    fromEntry_->setEnabled(!entries_.empty());
    entry_->setEnabled(!entries_.empty());
    (entries_.empty() ? fromFile_ : fromEntry_)->setChecked(true);
    connect(fromEntry_, &QRadioButton::toggled, this, [this] { UpdateButtons(); });
    // Only a choice made by the user switches the source to the list, because programmatic index
    // changes do not emit activated.
    connect(entry_, &QComboBox::activated, this, [this] {
        fromEntry_->setChecked(true);
        UpdateButtons();
    });
    connect(pick, &QPushButton::clicked, this, [this] { PickFile(); });
    connect(intoWindow_, &QPushButton::clicked, this,
            [this] { Finish(Dialogs::TakeOver::Target::Window); });
    connect(toController_, &QPushButton::clicked, this,
            [this] { Finish(Dialogs::TakeOver::Target::Controller); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With the file source and no path yet, both target buttons start disabled.
    UpdateButtons();
}

// Cancelling the file dialog keeps the earlier file, while picking one also switches the source to
// the file.
void TakeOverDialog::PickFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, QString::fromUtf8("CV-Liste zum Übernehmen wählen"), QtText(folder_),
        QtText(std::string("CV-Listen (") + kCvListFilter + ")"));
    if (path.isEmpty()) return;
    choice_.path = path.toStdString();
    file_->setText(path);
    fromFile_->setChecked(true);
    UpdateButtons();
}

void TakeOverDialog::Finish(Dialogs::TakeOver::Target target) {
    choice_.target = target;
    // Only the source chosen goes back: the handler tells them apart by which is set.
    if (fromEntry_->isChecked()) {
        // UpdateButtons enables the target buttons only while currentIndex is at least 0, so this
        // index is in range.
        choice_.entryId = entries_[static_cast<std::size_t>(entry_->currentIndex())].id;
        choice_.path.clear();
    }
    // The sections go back in the order of kSections, not in the order they were ticked.
    choice_.sections.clear();
    for (std::size_t k = 0; k < kSections.size(); ++k)
        if (sections_[k]->isChecked()) choice_.sections.push_back(kSections[k]);
    accept();
}

// Both target buttons are enabled only when at least one section is ticked and the chosen source
// exists: a current list entry, or a picked file path; with every box unticked, both stay
// disabled.
void TakeOverDialog::UpdateButtons() {
    bool any = false;
    for (QCheckBox* box : sections_) any = any || box->isChecked();
    const bool source =
        fromEntry_->isChecked() ? entry_->currentIndex() >= 0 : !choice_.path.empty();
    const bool ready = any && source;
    intoWindow_->setEnabled(ready);
    toController_->setEnabled(ready);
}
