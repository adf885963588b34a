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

#include "core/cv_image.h"
#include "core/failure.h"
#include "sheet/sheet_source.h"

// The PDF's bytes; empty when nothing could be drawn.
std::string DataSheetPdf(const CvImage& image, const SheetSource& source,
                         std::chrono::system_clock::time_point madeAt);

// Draws the sheet and writes it whole or not at all; when not, no file is left behind.
Status SaveDataSheet(const std::string& utf8Path, const CvImage& image, const SheetSource& source,
                     std::chrono::system_clock::time_point madeAt);

// "Datenblatt_Lok47.pdf" for loco number 47.
std::string DataSheetFileName(int locoNumber);
