// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pace_setting.h"

#include <QSettings>

#include "gui/remembered_settings.h"

namespace {
constexpr const char* kKey = "transfer/fast";
}

bool FastPaceRemembered() {
    // Each call opens the same organisation and application scope, so it reads what
    // RememberFastPace stored.
    return QSettings(kSettingsOrganisation, kSettingsApplication).value(kKey, false).toBool();
}

void RememberFastPace(bool fast) {
    // The temporary QSettings is destroyed at the statement's end, which writes the value out.
    QSettings(kSettingsOrganisation, kSettingsApplication).setValue(kKey, fast);
}
