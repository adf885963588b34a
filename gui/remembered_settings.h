// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window keeps from one start to the next, in Qt's settings file
// ($XDG_CONFIG_HOME/ravelta/ravelta.conf, else ~/.config/ravelta/ravelta.conf): the port
// where the controller was last found, the folder each kind of file was last kept in, and
// (gui/pace_setting.h, in the same file) whether the fast pace was chosen.
#include <string>

#include "link/serial_discovery.h"

inline constexpr const char* kSettingsOrganisation = "ravelta";
inline constexpr const char* kSettingsApplication = "ravelta";

// The port where a probe last found the controller, as the port field takes it
// empty when there is none or the settings file cannot be read.
std::string RememberedPort();
// Keeps the port where a probe has just found the controller, by its name in
// /dev/serial/by-id where it has one (StableName), so that the adapter is found again
// after a re-plug under another ttyUSB number. A file that cannot be written changes
// nothing the user sees.
void RememberPort(const std::string& portName, const SystemRoots& roots = {});
// What the port field shows at the start: the remembered port, else COM1.
std::string StartPortName();

// The kinds of file whose dialogs remember their folder, one folder each: CV lists (loaded
// or saved), report files and data sheets.
enum class FileKind { CvList, Report, DataSheet };

// Keeps the folder that holds `filePath`, a file of that kind just loaded or saved. A file
// that cannot be written changes nothing the user sees.
void RememberFolderOf(FileKind kind, const std::string& filePath);
// The folder a dialog for that kind of file opens in: the remembered one; the home folder
// when the remembered one is gone; empty when none was remembered (the dialog's own choice).
std::string StartFolder(FileKind kind);
