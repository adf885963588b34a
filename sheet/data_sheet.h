// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data sheet of a locomotive: one A4 PDF in German. Page 1 has the heading with the
// loco number, where the CVs came from and the day, the table of settings, the motor
// curve as a vector drawing and the light pictures of the four modes with the lamps each
// lights; page 2 has all 128 CVs as "CV n = v", enough to set a controller up by hand.
// Drawn with QPainter onto QPdfWriter: real text in embedded fonts, the pictures at
// print resolution. Needs a QGuiApplication (MakeSheetApplication without a display).
#include <chrono>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "core/failure.h"
#include "sheet/sheet_source.h"

// A loco of the Lokliste on its sheet: its name in the heading, its notes and its photo
// on page 2 below the CVs. Empty fields are left out.
struct SheetLoco {
    std::string name;       // shown when it is not the default "Lok N"
    std::string notes;      // lines joined by "\n"
    std::string photoPath;  // a PNG or JPEG; empty: none
};

// The PDF's bytes; empty when nothing could be drawn.
std::string DataSheetPdf(const CvImage& image, const SheetSource& source,
                         std::chrono::system_clock::time_point madeAt, const SheetLoco& loco = {});

// Several sheets in one PDF, each with its two pages, in the order given ("Alle
// Datenblätter", `ravelta-cli sheet --all`).
struct SheetOfLoco {
    CvImage image;
    SheetSource source;
    SheetLoco loco;
};
std::string DataSheetsPdf(const std::vector<SheetOfLoco>& sheets,
                          std::chrono::system_clock::time_point madeAt);

// Draws the sheet and writes it whole or not at all; when not, no file is left behind.
Status SaveDataSheet(const std::string& utf8Path, const CvImage& image, const SheetSource& source,
                     std::chrono::system_clock::time_point madeAt);

// "Datenblatt_Lok47.pdf" for loco number 47.
std::string DataSheetFileName(int locoNumber);
