// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's keys: the ones the control table gives its buttons (Ctrl+O, Ctrl+S, Ctrl+R,
// Ctrl+P), each raising its button's event as a click does, so the event gate drops it
// during a transfer like a click; and F1, the user guide. Esc is no key of these: the gate
// takes it, as the one input a transfer heeds.
#include <QString>
#include <functional>

class EventGate;
class QWidget;
struct ControlRow;

// The key as the window names it to a user: "Ctrl+O" is "Strg+O" on a German keyboard.
QString KeyWords(const char* keys);
// The tool tip of a button with a key: its text and the key, "CV-Liste laden (Strg+O)".
QString KeyToolTip(const ControlRow& row);
// What a screen reader says of it beside its name: "Tastenkürzel: Strg+O".
QString KeyDescription(const ControlRow& row);

// Makes the window's keys, active on every page of the window.
void InstallWindowKeys(QWidget* window, EventGate& gate, std::function<void()> showGuide);
