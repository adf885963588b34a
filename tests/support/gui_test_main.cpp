// SPDX-License-Identifier: GPL-3.0-or-later
// Every widget test binary runs on Qt's offscreen platform with one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>

#include "gui/remembered_settings.h"

namespace {
// Every test starts as the window's first start on a new machine: no port remembered,
// whatever a test before it in this run found.
class FirstStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The history of the window and of every ravelta-cli it starts goes to a folder of
    // this run, never to the user's own.
    QTemporaryDir state;
    if (!state.isValid()) return 1;
    setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
    // The same for the window's settings (the port where the controller was found, the fast
    // pace): the user's own ~/.config is never read or written, and every run starts from none.
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    // And for the Lokliste that every transfer files into.
    QTemporaryDir data;
    if (!data.isValid()) return 1;
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FirstStart);
    return RUN_ALL_TESTS();
}
