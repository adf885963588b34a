// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice of the fast pace ("Schnell"), kept between runs of the window in Qt's settings
// (~/.config/ravelta/ravelta.conf, or under XDG_CONFIG_HOME), key "transfer/fast".

// Off when nothing was ever chosen.
bool FastPaceRemembered();
void RememberFastPace(bool fast);
