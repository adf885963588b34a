// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Lokliste": every loco's entry in a table with a search field; for the chosen one its
// fields (saved as they are typed), its photo and its timeline, from any point of which
// its state can be written back, loaded into the window or printed. A window of its own
// beside the main window, resizable, every control named for a screen reader.
#include <QWidget>
#include <optional>
#include <string>

#include "files/loco_store.h"
#include "tasks/loco_timeline.h"

struct HandlerContext;
class LocoSearchProxy;
class LocoTableModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;

class LocoListWindow : public QWidget {
  public:
    LocoListWindow(HandlerContext& context, QWidget* parent);
    ~LocoListWindow() override;

    // Reads the store anew (the entries a transfer made or changed since) and shows the
    // window in front.
    void Open();
    // The store as the window last read it, and the entry chosen in the table.
    const LocoStore* Store() const;
    std::optional<LocoEntry> ChosenEntry() const;
    // The chosen point of the timeline, or nothing.
    const TimelineEvent* ChosenEvent() const;
    // Chooses the entry with this id (tests, and after a transfer changed the list).
    void Choose(const std::string& id);
    // Saves the fields typed and not yet saved.
    void SaveNow();
    // While a transfer runs the buttons that start one look disabled.
    void ShowBusy(bool busy);

    LocoTableModel& Model() { return *model_; }
    LocoSearchProxy& Proxy() { return *proxy_; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildControls();
    void Reload();
    void EntryChosen();
    void ShowFields(const LocoEntry* entry);
    void ShowPhoto(const LocoEntry* entry);
    void ShowTimeline(const LocoEntry* entry);
    void EventChosen();
    void FieldEdited();
    void ReasonEdited();
    void PickPhoto();
    void SaveEntry(LocoEntry entry);
    void UpdateButtons();
    // The handlers that work on the main window or the line run through its gate, so none
    // starts beside another.
    void RaiseOnWindow(std::function<void()> action);

    HandlerContext& context_;
    std::optional<LocoStore> store_;
    Timeline timeline_;
    std::string shownId_;  // the entry the fields and the timeline show
    bool busy_ = false;

    LocoTableModel* model_;
    LocoSearchProxy* proxy_;
    QLabel* damaged_;
    QLineEdit* search_;
    QTableView* table_;
    QLineEdit* name_;
    QSpinBox* number_;
    QPlainTextEdit* notes_;
    QLineEdit* installation_;
    QLabel* photo_;
    QPushButton* pickPhoto_;
    QListWidget* timelineList_;
    QLineEdit* reason_;
    QPushButton* restore_;
    QPushButton* load_;
    QPushButton* sheet_;
    QPushButton* allSheets_;
    QPushButton* close_;
    QTimer* saveTimer_;
    QTimer* reasonTimer_;
};
