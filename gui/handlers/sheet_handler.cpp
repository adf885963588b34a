// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/handlers/sheet_handler.h"

#include <chrono>

#include "core/settings.h"
#include "core/system_reason.h"
#include "gui/handlers/handler_context.h"
#include "gui/remembered_settings.h"
#include "sheet/data_sheet.h"

void SaveDataSheetClicked(HandlerContext& window) {
    const CvImage& image = window.editor.cvImage;
    // Where the last data sheet went; before the first, the dialog's own choice.
    const std::string path =
        window.dialogs.SaveFileName(kSaveSheetTitle, StartFolder(FileKind::DataSheet),
                                    DataSheetFileName(LocoNumber(image)), kSheetFilter);
    if (path.empty()) return;
    // Written whole or not at all; only a message box would show that it is not there.
    const Status saved =
        SaveDataSheet(path, image, window.sheetSource, std::chrono::system_clock::now());
    if (saved) RememberFolderOf(FileKind::DataSheet, path);
    if (!saved) {
        window.dialogs.MessageBox(kSaveSheetTitle,
                                  "Das Datenblatt konnte nicht in die Datei " + path +
                                      " gespeichert werden: " + FailureWords(saved.Why()));
    }
}
