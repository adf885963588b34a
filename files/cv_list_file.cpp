#include "files/cv_list_file.h"

#include <QDir>
#include <QFile>

#include "app/app_context.h"
#include "app/encoding.h"
#include "app/file_output.h"
#include "app/handlers.h"
#include "app/parameter_tables.h"
#include "app/shared_operations.h"
#include "app/text_ops.h"
#include "files/cv_list_format.h"

namespace {
// Reads the whole file in one go; false when it cannot be opened or read. A directory
// or an unreadable file fails here, before anything on screen or in the image changes.
bool ReadWholeFile(const std::string& utf8Path, std::string& bytes) {
    QFile file(QString::fromUtf8(utf8Path.data(), static_cast<qsizetype>(utf8Path.size())));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
    return true;
}
}  // namespace

std::string CvListOpenFolder() {
    // A built-in setting: the home folder is where a user most likely keeps such lists.
    return QDir::homePath().toStdString();
}

std::string CvListFileName(int locoNumber) { return "CV-Liste_" + NumberText(locoNumber) + ".txt"; }

void SaveCvList(App& app) {
    const std::string path = app.dialogs.SaveFileName(
        kSaveCvListTitle, "", CvListFileName(LocoNumber(app.cvImage)), kCvListFilter);
    if (path.empty()) return;
    // Written whole or not at all, so a failed save never leaves a truncated list behind;
    // the user is told, since nothing else would show that the file is not there.
    std::string reason;
    if (!WriteFileAtomically(path, CvListFileBytes(app.cvImage), reason)) {
        app.dialogs.MessageBox("Fehler beim Speichern der CV-Liste",
                               "Die CV-Liste konnte nicht in die Datei " + PathText(path) +
                                   " gespeichert werden: " + reason);
    }
}

void LoadCvList(App& app) {
    Controls& controls = app.controls;
    const std::string path =
        app.dialogs.OpenFileName(kLoadCvListTitle, CvListOpenFolder(), "", kCvListFilter);
    if (path.empty()) {
        controls.SetText(Id::FileStatusText, "Keine Datei geladen " + PathText(path));
        return;
    }
    controls.SetText(Id::FileStatusText, PathText(path));

    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        controls.SetText(Id::FileStatusText, "Fehler beim Laden: " + PathText(path));
        return;
    }
    std::vector<std::string> lines = SplitCvListLines(bytes);
    bytes = std::string();  // a large file need not be held twice while the list fills

    controls.ClearItems(Id::FileCvList);
    for (const std::string& line : lines) {
        controls.AddItem(Id::FileCvList, line);
        ApplyCvListLine(app.cvImage, line);
    }
    controls.SetToolTip(Id::FileCvList, "Vom PC eingelesene Datei");

    LoadControlsFromCvs(app);
    DrawCharts(app);
}
