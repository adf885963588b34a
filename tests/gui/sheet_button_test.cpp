// SPDX-License-Identifier: GPL-3.0-or-later
// "Datenblatt speichern" in the window: the save dialog it asks with, the sheet of the
// window's CVs it writes (word for word the text ravelta-cli sheet writes of the same list),
// and a message box that says why when the file cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/control_ids.h"
#include "gui/handlers/dispatch.h"
#include "tests/cli/cli_process.h"
#include "tests/support/gui_harness.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kExampleList = RAVELTA_SOURCE_DIR "/docs/beispiel-cv-liste.txt";

TEST(SheetButton, WritesTheTextTheCliWritesOfTheSameList) {
    GuiHarness h;
    TempFolder folder;
    const std::string window = (folder.path / "fenster.pdf").string();
    h.dialogs.answers = {kExampleList, window};
    DispatchControlEvent(h.window(), Id::LoadListButton);
    DispatchControlEvent(h.window(), Id::SheetButton);

    ASSERT_EQ(h.dialogs.calls.size(), 2u);
    const ScriptedDialogs::Call& save = h.dialogs.calls[1];
    EXPECT_EQ(save.kind, "save");
    EXPECT_EQ(save.title, "Datenblatt speichern");
    EXPECT_EQ(save.folder, "");  // where the other save dialogs open
    EXPECT_EQ(save.fileName, "Datenblatt_Lok47.pdf");
    EXPECT_EQ(save.filter, "*.pdf");
    EXPECT_TRUE(h.dialogs.Messages().empty());

    const std::string terminal = (folder.path / "cli.pdf").string();
    const CliResult cli = RunCli({"sheet", "-q", kExampleList, "-o", terminal});
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    const std::string text = PdfText(window);
    EXPECT_NE(text.find("CV-Liste beispiel-cv-liste.txt"), std::string::npos) << text;
    EXPECT_EQ(text, PdfText(terminal));
}

TEST(SheetButton, SaysWhyWhenTheFileCannotBeWritten) {
    GuiHarness h;
    TempFolder folder;
    const std::string path = (folder.path / "fehlt" / "x.pdf").string();
    h.dialogs.answers = {path};
    DispatchControlEvent(h.window(), Id::SheetButton);
    const auto messages = h.dialogs.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Datenblatt speichern");
    EXPECT_EQ(messages[0].text, "Das Datenblatt konnte nicht in die Datei " + path +
                                    " gespeichert werden: nicht vorhanden");
    EXPECT_TRUE(fs::is_empty(folder.path));

    // Cancelled: nothing asked further, nothing written.
    h.dialogs.calls.clear();
    DispatchControlEvent(h.window(), Id::SheetButton);
    EXPECT_EQ(h.dialogs.calls.size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder.path));
}

}  // namespace
