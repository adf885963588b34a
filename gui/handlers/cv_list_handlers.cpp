// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/cv_list_handlers.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

#include "core/settings.h"
#include "core/system_reason.h"
#include "editor/views.h"
#include "files/cv_list_file.h"
#include "gui/dialogs/box_text.h"
#include "gui/handlers/edit_guard.h"
#include "gui/handlers/handler_context.h"
#include "gui/remembered_settings.h"
#include "tasks/list_warnings.h"

namespace {

// What ravelta-cli would warn about the list, in one message box: the list is loaded all
// the same, since the file may be all the user has, but the user learns that it is not
// what it seems.
void WarnAboutList(HandlerContext& window, const std::string& path,
                   const std::vector<std::string>& lines) {
    const std::string name = QFileInfo(QString::fromUtf8(path.c_str())).fileName().toStdString();
    std::vector<std::string> warnings;
    // What the list lacks first: with a wrong file it is the one warning that matters, and
    // the box shows only the first of hundreds of line warnings.
    const std::string missing = MissingCvsWarning(ContentOfCvList(lines).named);
    if (!missing.empty())
        warnings.push_back("Warnung: " + name + missing + "; die übrigen behalten ihren Wert");
    for (const std::string& w : ListLineWarnings(lines)) warnings.push_back("Warnung: " + name + w);
    if (!warnings.empty()) window.dialogs.MessageBox(kLoadCvListTitle, BoxText(warnings));
}

}  // namespace

std::string CvListOpenFolder() {
    if (std::string remembered = StartFolder(FileKind::CvList); !remembered.empty())
        return remembered;
    // The save dialogs are given a bare file name, which lands in the working folder: the
    // load dialog opens there too, so a list just saved is the one it shows.
    return QDir::currentPath().toStdString();
}

void SaveCvList(HandlerContext& window) {
    EditorState& editor = window.editor;
    const std::string path =
        window.dialogs.SaveFileName(kSaveCvListTitle, StartFolder(FileKind::CvList),
                                    CvListFileName(LocoNumber(editor.cvImage)), kCvListFilter);
    if (path.empty()) return;
    // Written whole or not at all, so a failed save never leaves a truncated list behind;
    // the user is told, since nothing else would show that the file is not there.
    if (const Status saved = SaveCvListFile(path, editor.cvImage)) {
        MarkKept(editor);
        // Else the status line would still name the list loaded before.
        editor.controls.SetText(Id::FileStatusText, "CV-Liste gespeichert: " + path);
        RememberFolderOf(FileKind::CvList, path);
    } else {
        window.dialogs.MessageBox("Fehler beim Speichern der CV-Liste",
                                  "Die CV-Liste konnte nicht in die Datei " + path +
                                      " gespeichert werden: " + FailureWords(saved.Why()));
    }
}

void LoadCvList(HandlerContext& window) {
    const std::string path =
        window.dialogs.OpenFileName(kLoadCvListTitle, CvListOpenFolder(), "", kCvListFilter);
    if (path.empty()) {
        window.editor.controls.SetText(Id::FileStatusText, "Keine Datei geladen " + path);
        return;
    }
    LoadCvListFrom(window, path);
}

Status LoadCvListFrom(HandlerContext& window, const std::string& path) {
    EditorState& editor = window.editor;
    Controls& controls = editor.controls;
    controls.SetText(Id::FileStatusText, path);

    // Read whole before anything changes: a file that cannot be read leaves the list, the
    // image and the controls as they were. The status line shows only the path: the
    // load dialog has just named the file, and a reason would not fit the line.
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) {
        controls.SetText(Id::FileStatusText, "Fehler beim Laden: " + path);
        return lines.Why();
    }
    KeepEdits(editor);
    ShowCvList(editor, lines.Value(), "Vom PC eingelesene Datei");
    MarkKept(editor);
    window.sheetSource = {SheetSource::Kind::CvList,
                          std::filesystem::path(path).filename().string(), ""};
    RememberFolderOf(FileKind::CvList, path);
    WarnAboutList(window, path, lines.Value());
    return Done{};
}

std::optional<CvListContent> CvListOrSay(HandlerContext& window, const std::string& title,
                                         const std::string& path) {
    const Result<std::vector<std::string>> lines = LoadCvListFile(path);
    if (!lines) {
        window.dialogs.MessageBox(title, "Die CV-Liste lässt sich nicht lesen: " + path + ": " +
                                             FailureWords(lines.Why()));
        return std::nullopt;
    }
    return ContentOfCvList(lines.Value());
}

void ShowCvList(EditorState& editor, const std::vector<std::string>& lines,
                const std::string& toolTip) {
    Controls& controls = editor.controls;
    controls.ClearItems(Id::FileCvList);
    for (const std::string& line : lines) controls.AddItem(Id::FileCvList, line);
    ApplyCvListLines(editor.cvImage, lines);
    controls.SetToolTip(Id::FileCvList, toolTip);

    LoadControlsFromCvs(editor);
    DrawCharts(editor);
}
