// SPDX-License-Identifier: GPL-3.0-or-later
// The port field's list on a made-up machine: COM1 to COM4 first, then the adapters found
// when the list opens; picking one or typing a name works as before, and the closed field
// looks the same whatever the list holds.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "editor/control_ids.h"
#include "gui/controls/event_gate.h"
#include "gui/controls/widgets.h"
#include "gui/program.h"
#include "tests/support/gui_harness.h"
#include "tests/support/system_tree.h"

namespace {

std::vector<QString> Items(const QComboBox* combo) {
    std::vector<QString> items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i));
    return items;
}

TEST(PortList, OffersTheAdaptersFoundWhenTheListOpens) {
    GuiHarness h;
    auto* combo = dynamic_cast<PortComboBox*>(h.Widget(Id::PortCombo));
    ASSERT_NE(combo, nullptr);
    std::vector<ControlId> events;
    h.program().gate().observer = [&](ControlId id) { events.push_back(id); };
    SystemTree tree;
    combo->SetSystemRoots(tree.roots);
    const QImage closed = h.Window()->grab().toImage();

    // Plugged in after the start: the list finds them when it opens, not before.
    SystemTree::Usb acm;
    acm.bus = "1-4";
    acm.vendorId = "2341";
    acm.productId = "0043";
    acm.driver = "cdc_acm";
    acm.acm = true;
    tree.AddAdapter("ttyUSB0", SystemTree::Usb{}, "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    tree.AddAdapter("ttyACM0", acm);
    tree.AddBuiltIn("ttyS0", 4);
    EXPECT_EQ(combo->count(), 4);

    combo->showPopup();
    h.ProcessEvents();
    EXPECT_EQ(Items(combo), (std::vector<QString>{"COM1", "COM2", "COM3", "COM4", "/dev/ttyACM0",
                                                  "/dev/ttyUSB0"}));
    EXPECT_EQ(combo->itemData(5, Qt::ToolTipRole).toString(),
              "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    EXPECT_FALSE(combo->itemData(4, Qt::ToolTipRole).isValid());
    EXPECT_EQ(combo->currentText(), "COM1");  // still the default
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(events.empty()) << "opening the list raised an event";

    // Picked with the mouse, as the user does: the field holds the device, the handler hears.
    QAbstractItemView* list = combo->view();
    const QRect row = list->visualRect(list->model()->index(5, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    h.ProcessEvents();
    EXPECT_EQ(h.controls().GetText(Id::PortCombo), "/dev/ttyUSB0");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), Id::PortCombo);

    // Unplugged: the next opening drops it, and the field keeps what was picked.
    std::filesystem::remove(tree.roots.dev + "/ttyACM0");
    events.clear();
    combo->showPopup();
    h.ProcessEvents();
    EXPECT_EQ(Items(combo), (std::vector<QString>{"COM1", "COM2", "COM3", "COM4", "/dev/ttyUSB0"}));
    EXPECT_EQ(combo->currentText(), "/dev/ttyUSB0");
    EXPECT_TRUE(events.empty());
    combo->hidePopup();

    // Typing any name still works.
    combo->lineEdit()->selectAll();
    combo->lineEdit()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(combo->lineEdit(), "COM1");
    h.ProcessEvents();
    EXPECT_EQ(h.controls().GetText(Id::PortCombo), "COM1");

    // Closed again with COM1 in the field, the window shows the same pixels as at the start.
    h.Window()->setFocus();
    h.ProcessEvents();
    EXPECT_EQ(h.Window()->grab().toImage(), closed);
}

}  // namespace
