// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Übernehmen von..." on the page "PC-Dateien": sections of another loco (its newest known
// state in the Lokliste, or a CV list) into the window as edits, or onto the controller as
// a write of only those sections' changes.
#include <string>
#include <vector>

#include "core/settings.h"

struct HandlerContext;

void TakeOverClicked(HandlerContext& window);

// "Fahrverhalten von V 200 übernommen", "Licht und Funktionen von Lok 31 übernommen".
std::string TakenOverWords(const std::vector<Section>& sections, const std::string& from);
std::string TakenOverWords(const std::vector<Section>& sections, int locoNumber);
