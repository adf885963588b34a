// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a CV list does not say plainly: the lines that reading changed or dropped, and the
// CVs it does not name. Each text continues "Warnung: <the file>", which each
// front end writes in its own way.
#include <bitset>
#include <string>
#include <vector>

#include "core/cv_image.h"

// ", Zeile 3: " 3 , 300 " gelesen als CV 3 = 44 (...)": one for each line that reading
// changed or dropped, at most 20, and then ": 5 weitere Zeilen geändert oder übergangen".
std::vector<std::string> ListLineWarnings(const std::vector<std::string>& lines);

// " nennt nur 3 von 128 CVs (es fehlen CV 3-127)"; empty when the list names every CV.
std::string MissingCvsWarning(const std::bitset<CvCount>& named);
