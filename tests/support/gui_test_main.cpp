// SPDX-License-Identifier: GPL-3.0-or-later
// Every widget test binary runs on Qt's offscreen platform with one application object.
// Its settings, history and Lokliste lie in the folders of its own that every program of
// tests/ gets (private_homes.cpp), never in the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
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
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FirstStart);
    return RUN_ALL_TESTS();
}
