// SPDX-License-Identifier: GPL-3.0-or-later
// The port where the controller was found is the one the window shows at its next start,
// by the name that survives a re-plug; without one, or with a settings file that cannot be
// read, the window starts with COM1 as it always has. The settings file lies in this run's
// own XDG_CONFIG_HOME (private_homes.cpp), and every test starts without it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gui/handlers/controller_handlers.h"
#include "gui/remembered_settings.h"
#include "tests/link/scripted_serial.h"
#include "tests/support/gui_harness.h"
#include "tests/support/system_tree.h"

namespace {

namespace fs = std::filesystem;

const std::string kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

std::string SettingsFile() {
    return QSettings(kSettingsOrganisation, kSettingsApplication).fileName().toStdString();
}

// The port field of a new start of the window, and what its list offers.
struct Start {
    std::string field;
    std::vector<std::string> items;
};
Start StartTheWindow() {
    GuiHarness h;
    Start start{h.controls().GetText(Id::PortCombo), {}};
    for (int i = 0; i < h.controls().CountItems(Id::PortCombo); ++i)
        start.items.push_back(h.controls().ItemText(Id::PortCombo, i));
    return start;
}

// A made-up machine with an FTDI adapter at ttyUSB0 and its stable name; the scripted port
// answers for /dev/ttyUSB0 like the controller, so nothing real is opened.
class PortMemory : public ::testing::Test {
  protected:
    PortMemory() {
        tree.AddAdapter("ttyUSB0", SystemTree::Usb{},
                        "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        serial.present = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
        serial.respond = [this](const std::string& command) { return controller(command); };
    }

    // One click in a window on the made-up machine, with this in the port field.
    void ClickWith(void (*handler)(HandlerContext&), const std::string& port) {
        GuiHarness h(&serial);
        h.window().roots = tree.roots;
        h.controls().SetText(Id::PortCombo, port);
        // A fresh window holds the start image: yes, write it.
        h.dialogs.questionAnswers = {true};
        handler(h.window());
        h.Settle();
    }

    SystemTree tree;
    ScriptedSerial serial;
    ModelController controller;
};

TEST_F(PortMemory, AFoundControllersPortIsShownByItsStableNameAtTheNextStart) {
    const Start first = StartTheWindow();
    EXPECT_EQ(first.field, "COM1");
    EXPECT_FALSE(fs::exists(SettingsFile())) << "a start alone wrote the settings";

    ClickWith(TestPortClicked, "/dev/ttyUSB0");
    ASSERT_EQ(serial.opens.size(), 1u);
    EXPECT_EQ(serial.opens[0].name, "/dev/ttyUSB0");
    const Start next = StartTheWindow();
    EXPECT_EQ(next.field, kById);
    // The list offers what it always offered; the remembered name stands in the field.
    EXPECT_EQ(next.items, first.items);
    EXPECT_EQ(next.items, (std::vector<std::string>{"COM1", "COM2", "COM3", "COM4"}));
    // XDG_CONFIG_HOME says where the file lies.
    EXPECT_EQ(SettingsFile(),
              std::string(std::getenv("XDG_CONFIG_HOME")) + "/ravelta/ravelta.conf");
    EXPECT_TRUE(fs::exists(SettingsFile()));
}

// Any transfer whose probe found the controller remembers its port; a port that did not
// open or a line without a controller leaves the remembered one alone.
TEST_F(PortMemory, OnlyAFoundControllerChangesIt) {
    struct Case {
        const char* what;
        void (*handler)(HandlerContext&);
        std::string port;
        bool answers;
        std::string remembered;
    };
    const Case cases[] = {
        {"test the port", TestPortClicked, "/dev/ttyUSB0", true, kById},
        {"read", ReadClicked, "/dev/ttyUSB0", true, kById},
        {"write", WriteClicked, "/dev/ttyUSB0", true, kById},
        {"a port without a stable name", TestPortClicked, "/dev/ttyUSB1", true, "/dev/ttyUSB1"},
        {"a port that does not open", ReadClicked, "/dev/ttyUSB9", true, "COM2"},
        {"no controller on the line", ReadClicked, "/dev/ttyUSB0", false, "COM2"},
    };
    for (const Case& c : cases) {
        RememberPort("COM2");
        if (!c.answers) serial.respond = nullptr;
        ClickWith(c.handler, c.port);
        EXPECT_EQ(RememberedPort(), c.remembered) << c.what;
        EXPECT_EQ(StartTheWindow().field, c.remembered) << c.what;
        serial.respond = [this](const std::string& command) { return controller(command); };
    }
}

// A settings file that cannot be read, or holds no port name, is as if there were none.
TEST_F(PortMemory, AnUnreadableFileStartsWithCom1) {
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> make;
        std::string field;
    };
    const auto write = [](const std::string& text) {
        return [text](const std::string& file) { std::ofstream(file, std::ios::binary) << text; };
    };
    const Case cases[] = {
        {"a port", write("[port]\nlast=/dev/ttyUSB3\n"), "/dev/ttyUSB3"},
        {"a folder in the file's place",
         [](const std::string& file) { fs::create_directory(file); }, "COM1"},
        {"a list, not a name", write("[port]\nlast=/dev/ttyUSB3, /dev/ttyUSB4\n"), "COM1"},
        {"an empty name", write("[port]\nlast=\n"), "COM1"},
        {"another key", write("[transfer]\nfast=true\n"), "COM1"},
    };
    const std::string file = SettingsFile();
    fs::create_directories(fs::path(file).parent_path());
    for (const Case& c : cases) {
        fs::remove_all(file);
        c.make(file);
        EXPECT_EQ(StartTheWindow().field, c.field) << c.what;
    }
}

}  // namespace
