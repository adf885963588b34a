// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dialogs/qt_dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpinBox>
#include <QUrl>

#include "gui/controls/qt_text.h"
#include "gui/dialogs/history_dialog.h"
#include "gui/dialogs/take_over_dialog.h"

namespace {
// Without a folder the dialog starts at the bare name; otherwise the name is joined onto the
// folder, so "lists" and "br50.cv" give "lists/br50.cv".
QString StartPath(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return QtText(fileName);
    return QDir(QtText(folder)).filePath(QtText(fileName));
}
}  // namespace

// Returns an empty string when the dialog is cancelled or nothing is selected.
std::string QtDialogs::OpenFileName(const std::string& title, const std::string& folder,
                                    const std::string& fileName, const std::string& filter) {
    // A name that does not exist is accepted; opening it then fails and is reported.
    QFileDialog dialog(parent_, QtText(title), StartPath(folder, fileName), QtText(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile, unlike ExistingFile, is what lets a name that does not exist through, while
    // AcceptOpen keeps the dialog an open dialog.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return StdText(dialog.selectedFiles().first());
}

// Cancelling gives an empty string, because the static dialog returns one then.
std::string QtDialogs::SaveFileName(const std::string& title, const std::string& folder,
                                    const std::string& fileName, const std::string& filter) {
    // No overwrite question and no added extension: the name is used as typed.
    return StdText(QFileDialog::getSaveFileName(parent_, QtText(title), StartPath(folder, fileName),
                                                QtText(filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite));
}

// A modal box with no icon and only OK, which returns once the user closes it.
void QtDialogs::MessageBox(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, QtText(title), QtText(text), QMessageBox::Ok, parent_);
    box.exec();
}

// Empty details mean the box has no Details button.
bool QtDialogs::Ask(const std::string& title, const std::string& text, bool yesIsDefault) {
    return AskWithDetails(title, text, "", yesIsDefault);
}

bool QtDialogs::AskWithDetails(const std::string& title, const std::string& text,
                               const std::string& details, bool yesIsDefault) {
    // Only Yes gives true, so No, Escape and closing the box all count as a refusal.
    QMessageBox box(QMessageBox::Question, QtText(title), QtText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Qt shows its "Details..." button only when there are details.
    if (!details.empty()) box.setDetailedText(QtText(details));
    // Enter presses the default button, so yesIsDefault decides what a quick Enter answers.
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Two spin boxes limited to 0 to 255 start at the given values, and a start value outside that
// range is shown clamped, so 300 shows as 255; Cancel gives no result.
std::optional<Dialogs::CurveEnds> QtDialogs::AskCurveEnds(int low, int top) {
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Enden angleichen"));
    // The boxes are children of the stack dialog, so they are deleted together with it when the
    // method returns.
    const auto spin = [&](int value, const char* name) {
        auto* box = new QSpinBox(&dialog);
        box->setRange(0, 255);
        box->setValue(value);
        box->setAccessibleName(QString::fromUtf8(name));
        return box;
    };
    QSpinBox* lowBox = spin(low, "Fahrwert bei Fahrstufe 0");
    QSpinBox* topBox = spin(top, "Fahrwert bei Fahrstufe 50");
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Fahrwert bei Fahrstufe 0:"), lowBox);
    form->addRow(QStringLiteral("Fahrwert bei Fahrstufe 50:"), topBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return CurveEnds{lowBox->value(), topBox->value()};
}

std::optional<Dialogs::TakeOver> QtDialogs::ChooseTakeOver(
    const std::string& folder, const std::vector<TakeOverEntry>& entries) {
    TakeOverDialog dialog(folder, entries, parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Choice();
}

// Returns -1 on cancel, otherwise the index the history dialog reports.
int QtDialogs::ChooseFromHistory(const std::vector<HistoryEntry>& entries) {
    HistoryDialog dialog(entries, parent_);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}

int QtDialogs::ChooseFromList(const std::string& title, const std::string& text,
                              const std::vector<std::string>& items) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QtText(title));
    dialog.setLabelText(QtText(text));
    // A list view instead of a drop-down shows every item at once, and because the list is not
    // editable the text returned is always one of the items.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    QStringList shown;
    for (const std::string& item : items) shown << QtText(item);
    dialog.setComboBoxItems(shown);
    dialog.setComboBoxEditable(false);
    dialog.setAccessibleName(QtText(title));
    if (dialog.exec() != QDialog::Accepted) return -1;
    // Two entries of one name are one loco to the user: the first of them stands for both.
    return static_cast<int>(shown.indexOf(dialog.textValue()));
}

// Opens the local file with the system's handler for it; false when none could be started.
bool QtDialogs::ShowInBrowser(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QtText(path)));
}
