// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/remembered_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "gui/controls/qt_text.h"
#include "link/posix_serial.h"

namespace {
constexpr const char* kPortKey = "port/last";

// One key per kind of file, beside the port's.
const char* FolderKey(FileKind kind) {
    // The return after the switch covers any value that is not one of the enum's three named ones.
    switch (kind) {
        case FileKind::CvList:
            return "folders/cvlist";
        case FileKind::Report:
            return "folders/report";
        case FileKind::DataSheet:
            return "folders/datasheet";
    }
    return "folders/other";
}
}  // namespace

std::string RememberedPort() {
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // A settings file that cannot be read answers the same as one with nothing remembered: an
    // empty string.
    if (settings.status() != QSettings::NoError) return {};
    const QVariant value = settings.value(kPortKey);
    // A value of any other type, for instance one edited by hand, is ignored rather than
    // converted.
    if (value.typeId() != QMetaType::QString) return {};
    return StdText(value.toString());
}

void RememberPort(const std::string& portName, const SystemRoots& roots) {
    // An empty name stores nothing, so a port remembered earlier is not erased.
    if (portName.empty()) return;
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.setValue(kPortKey, QtText(StableName(portName, roots)));
}

std::string StartPortName() {
    const std::string remembered = RememberedPort();
    return remembered.empty() ? PortNames(0) : remembered;
}

void RememberFolderOf(FileKind kind, const std::string& filePath) {
    if (filePath.empty()) return;
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // absolutePath gives the containing folder, made absolute even for a relative path;
    // "/data/loco.txt" stores "/data".
    settings.setValue(FolderKey(kind), QFileInfo(QtText(filePath)).absolutePath());
}

std::string StartFolder(FileKind kind) {
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    if (settings.status() != QSettings::NoError) return {};
    const QVariant value = settings.value(FolderKey(kind));
    // A value that is missing, of another type or empty counts as nothing remembered.
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty()) return {};
    // A folder removed or unplugged since: the dialog would open somewhere arbitrary.
    if (!QFileInfo(value.toString()).isDir()) return StdText(QDir::homePath());
    return StdText(value.toString());
}
