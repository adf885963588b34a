// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/qt_facilities.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "gui/history_dialog.h"
#include "gui/qt_text.h"

namespace {
// Passes the byte count explicitly, so the whole std::string is converted as UTF-8. Paths and
// filters go through this, while titles and message texts go through FromWindows1252.
QString Utf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Turns a path back into UTF-8 bytes, the reverse of Utf8, so a chosen path comes back in the same
// form that folder and fileName arrive in.
std::string PathBytes(const QString& path) {
    const QByteArray bytes = path.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// With no folder, the dialog starts from the bare file name. Otherwise QDir::filePath joins the
// two, so folder "/home/a" with "list.txt" gives "/home/a/list.txt".
QString StartPath(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return Utf8(fileName);
    return QDir(Utf8(folder)).filePath(Utf8(fileName));
}
}  // namespace

std::string QtDialogs::OpenFileName(const std::string& title, const std::string& folder,
                                    const std::string& fileName, const std::string& filter) {
    // A name that does not exist is accepted; opening it then fails and is reported.
    QFileDialog dialog(parent_, FromWindows1252(title), StartPath(folder, fileName), Utf8(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that is not on disk, and the dialog still accepts it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancelling, or an accepted dialog with no selection, returns an empty string. Callers take
    // that as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return PathBytes(dialog.selectedFiles().first());
}

std::string QtDialogs::SaveFileName(const std::string& title, const std::string& folder,
                                    const std::string& fileName, const std::string& filter) {
    // No overwrite question and no added extension: the name is used as typed.
    return PathBytes(QFileDialog::getSaveFileName(parent_, FromWindows1252(title),
                                                  StartPath(folder, fileName), Utf8(filter),
                                                  nullptr, QFileDialog::DontConfirmOverwrite));
}

void QtDialogs::MessageBox(const std::string& title, const std::string& text) {
    // NoIcon with a single Ok button: the box only informs, and exec blocks until it is closed.
    QMessageBox box(QMessageBox::NoIcon, FromWindows1252(title), FromWindows1252(text),
                    QMessageBox::Ok, parent_);
    box.exec();
}

// Returns true only when Yes is pressed. Escape or closing the box counts as No, whichever button
// is the default.
bool QtDialogs::Ask(const std::string& title, const std::string& text, bool yesIsDefault) {
    QMessageBox box(QMessageBox::Question, FromWindows1252(title), FromWindows1252(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    // Makes Escape and the window's close button answer No instead of leaving the result open.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Returns -1 when the dialog is cancelled; otherwise it returns the index the history dialog
// reports. HistoryClicked checks that index against its own list before using it.
int QtDialogs::ChooseFromHistory(const std::vector<HistoryEntry>& entries) {
    HistoryDialog dialog(entries, parent_);
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : -1;
}
