// SPDX-License-Identifier: GPL-3.0-or-later
// Every widget test binary runs on Qt's offscreen platform with one application object.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The history of the window and of every ravelta-cli it starts goes to a folder of
    // this run, never to the user's own.
    QTemporaryDir state;
    if (!state.isValid()) return 1;
    setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
    // Likewise the settings the window keeps (the fast pace): every run starts from none.
    QTemporaryDir config;
    if (!config.isValid()) return 1;
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
