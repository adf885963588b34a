// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one window: built from the control table, page by page, in order of creation.
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/controls/qt_controls.h"

class EventGate;
class QTabWidget;

class MainWindow : public QWidget {
  public:
    MainWindow();
    void SetGate(EventGate* gate) { gate_ = gate; }
    // Creates the tab panel and every control; each user action goes to gate.
    void BuildControls(QtControls& controls, EventGate& gate);
    // Centres the window on its screen by the outer size.
    void Centre();

    // Given the path of a file dropped on the window (one file, never a folder).
    std::function<void(const std::string& path)> onFileDropped;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    EventGate* gate_ = nullptr;
    // The light pictures live as long as the window; their views show them.
    std::map<ControlId, std::unique_ptr<Surface>> bitmaps_;
};
