// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CV list as a file on the PC: loading its lines with the system's reason when that
// fails, saving an image atomically in the strict layout, and the suggested file name.
#include <bitset>
#include <string>
#include <vector>

#include "core/cv_image.h"
#include "core/failure.h"

// The lines of a CV list file as read (SplitCvListLines, after a UTF-8 byte order mark at
// the start is dropped), as UTF-8 texts from the file's Windows-1252, or why it could not
// be read.
Result<std::vector<std::string>> LoadCvListFile(const std::string& utf8Path);

// Applies the lines in file order onto the image (a later line for the same CV wins;
// CVs no line names keep their value). Gives the CVs that some line named.
std::bitset<CvCount> ApplyCvListLines(CvImage& image, const std::vector<std::string>& lines);

// What a CV list says on its own: the image it gives when loaded onto all zeros, and
// which CVs its lines name (a CV it does not name is not known from it).
struct CvListContent {
    CvImage image;
    std::bitset<CvCount> named;
};
CvListContent ContentOfCvList(const std::vector<std::string>& lines);

// Writes the image in the strict layout, whole or not at all.
Status SaveCvListFile(const std::string& utf8Path, const CvImage& image);

// 'CV-Liste_12.txt' for loco number 12, from the raw CV bytes (up to 2805).
std::string CvListFileName(int locoNumber);
