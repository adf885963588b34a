// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/pace_setting.h"

#include <QSettings>

namespace {
constexpr const char* kKey = "transfer/fast";
}

bool FastPaceRemembered() { return QSettings("ravelta", "ravelta").value(kKey, false).toBool(); }

void RememberFastPace(bool fast) { QSettings("ravelta", "ravelta").setValue(kKey, fast); }
