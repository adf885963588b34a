// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/dropped_file.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "gui/controls/qt_text.h"

// Empty unless the drag carries exactly one URL that is local and names an existing regular file,
// so two files, a folder or a missing file all give an empty string.
std::string DroppedFilePath(const QDropEvent& event) {
    const QMimeData* data = event.mimeData();
    if (!data || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile()) return {};
    return StdText(path);
}

bool AcceptFileDrag(QDropEvent& event) {
    const Qt::DropActions offered = event.possibleActions();
    // Copy is taken when offered, link only without copy, and any other action leaves the drag
    // ignored.
    const Qt::DropAction action = offered.testFlag(Qt::CopyAction)   ? Qt::CopyAction
                                  : offered.testFlag(Qt::LinkAction) ? Qt::LinkAction
                                                                     : Qt::IgnoreAction;
    // When the drag is ignored, the drop is refused, so nothing is dropped onto the window.
    if (action == Qt::IgnoreAction || DroppedFilePath(event).empty()) {
        event.ignore();
        return false;
    }
    event.setDropAction(action);
    event.accept();
    return true;
}
