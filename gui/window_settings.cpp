// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/window_settings.h"

#include <QSettings>

#include "gui/qt_text.h"
#include "link/posix_serial.h"

namespace {
constexpr const char* kPortKey = "port/last";
}  // namespace

std::string RememberedPort() {
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // An unreadable settings store gives an empty name, which StartPortName replaces with
    // PortNames(0).
    if (settings.status() != QSettings::NoError) return {};
    const QVariant value = settings.value(kPortKey);
    // A stored value of any other type counts as no remembered port.
    if (value.typeId() != QMetaType::QString) return {};
    return StdText(value.toString());
}

void RememberPort(const std::string& portName, const SystemRoots& roots) {
    // An empty name leaves the remembered port as it was.
    if (portName.empty()) return;
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    // What is stored is the name StableName gives for the port under roots.
    settings.setValue(kPortKey, QtText(StableName(portName, roots)));
}

std::string StartPortName() {
    const std::string remembered = RememberedPort();
    return remembered.empty() ? PortNames(0) : remembered;
}
