// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/controls/window_keys.h"

#include <QKeySequence>
#include <QShortcut>

#include "gui/controls/control_table.h"
#include "gui/controls/event_gate.h"

QString KeyWords(const char* keys) {
    // The table holds Qt's portable names; only Ctrl has another name on German keys.
    QString words = QString::fromUtf8(keys);
    return words.replace(QStringLiteral("Ctrl+"), QStringLiteral("Strg+"));
}

QString KeyToolTip(const ControlRow& row) {
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(row.text), KeyWords(row.keys));
}

QString KeyDescription(const ControlRow& row) {
    return QStringLiteral("Tastenkürzel: %1").arg(KeyWords(row.keys));
}

void InstallWindowKeys(QWidget* window, EventGate& gate, std::function<void()> showGuide) {
    // Shortcuts of the window, not of the buttons: a button's own works only while its page
    // is shown, and these keys are the window's, whichever page is up.
    for (const PageRow& page : ControlTable())
        for (const ControlRow& row : page.controls) {
            if (!*row.keys) continue;
            auto* key = new QShortcut(QKeySequence(QString::fromLatin1(row.keys)), window);
            QObject::connect(key, &QShortcut::activated, &gate,
                             [&gate, id = row.id] { gate.Raise(id); });
        }
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(help, &QShortcut::activated, &gate,
                     [&gate, showGuide = std::move(showGuide)] { gate.RaiseAction(showGuide); });
}
