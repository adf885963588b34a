// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/history_dialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/controls/qt_text.h"

namespace {
// The entry's index rides on its line, so the filter can hide lines without renumbering.
constexpr int kEntryRole = Qt::UserRole;
}  // namespace

HistoryDialog::HistoryDialog(const std::vector<Dialogs::HistoryEntry>& entries, QWidget* parent)
    : QDialog(parent), entries_(entries) {
    setWindowTitle("Verlauf");
    auto* layout = new QVBoxLayout(this);

    auto* filterRow = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("Nur Lok:"), this);
    loco_ = new QLineEdit(this);
    loco_->setAccessibleName("Nur Lok");
    loco_->setAccessibleDescription(
        QString::fromUtf8("Eine Loknummer zeigt nur ihre Einträge; leer zeigt alle."));
    // The filter compares whole numbers, so three characters are all the field takes.
    loco_->setMaxLength(3);
    loco_->setFixedWidth(60);
    label->setBuddy(loco_);
    filterRow->addWidget(label);
    filterRow->addWidget(loco_);
    filterRow->addStretch();
    layout->addLayout(filterRow);

    list_ = new QListWidget(this);
    list_->setAccessibleName(QString::fromUtf8("Einträge des Verlaufs"));
    // The columns of the lines stand under each other only in a font of even widths.
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setMinimumSize(520, 320);
    // Each item carries its index into entries_ under kEntryRole. Filter and Chosen read that role
    // rather than the row, so hiding rows never changes which entry an item names.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto* item = new QListWidgetItem(QtText(entries_[i].line), list_);
        item->setData(kEntryRole, static_cast<int>(i));
    }
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    load_ = buttons->addButton("In das Fenster laden", QDialogButtonBox::AcceptRole);
    load_->setAccessibleName("In das Fenster laden");
    QPushButton* close =
        buttons->addButton(QString::fromUtf8("Schließen"), QDialogButtonBox::RejectRole);
    close->setAccessibleName(QString::fromUtf8("Schließen"));
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts the dialog just as the load button does.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(loco_, &QLineEdit::textChanged, this, [this] { Filter(); });
    // The load button follows the selection: it is off whenever no visible item is selected.
    connect(list_, &QListWidget::itemSelectionChanged, this,
            [this] { load_->setEnabled(Chosen() >= 0); });
    // With entries, the first row starts as the current one, so the button can start enabled. With
    // none, Chosen gives -1 and the button starts off.
    if (list_->count() > 0) list_->setCurrentRow(0);
    load_->setEnabled(Chosen() >= 0);
}

void HistoryDialog::Filter() {
    bool ok = false;
    // The text is trimmed first, so " 23 " filters on 23. An empty field, or text that is no
    // number such as "ab", sets all and shows every entry.
    const int loco = loco_->text().trimmed().toInt(&ok);
    const bool all = loco_->text().trimmed().isEmpty() || !ok;
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const auto& entry = entries_[static_cast<std::size_t>(item->data(kEntryRole).toInt())];
        const bool shown = all || entry.locoNumber == loco;
        item->setHidden(!shown);
        if (shown && !first) first = item;
    }
    // Only when the selection was hidden does the first shown item become current. If the filter
    // shows nothing, first stays null and the current item is cleared.
    if (Chosen() < 0) list_->setCurrentItem(first);
    load_->setEnabled(Chosen() >= 0);
}

int HistoryDialog::Chosen() const {
    // The selection, not the current item: a screen reader selects without moving it.
    for (const QListWidgetItem* item : list_->selectedItems())
        if (!item->isHidden()) return item->data(kEntryRole).toInt();
    // Reached when nothing is selected or every selected item is hidden by the filter.
    return -1;
}
