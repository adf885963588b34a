// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every difference a user reads, in one wording for both front ends: the window's compare
// and its question before a write of the changes, ravelta-cli's diff and verify. The words
// come from the table of meanings: a CV that means one number says it, a function time in
// milliseconds, a light mode by its lamps, and the motor curve as one line for all its steps.
#include <string>
#include <vector>

#include "core/settings.h"
#include "tasks/differences.h"

// How the lines name the two sides of a comparison ("Fenster" and "Lokfahrtregler", or the
// two files' names), and what they say for a side that has no value for a CV.
struct DifferenceSides {
    std::string first;
    std::string second;
    std::string firstMissing = "fehlt";
    std::string secondMissing = "fehlt";
};

// One CV alone: "CV 3 (Trägheit): Fenster 30, Lokfahrtregler 35", its values as the CV
// holds them; a CV the controller does not use goes without the brackets.
std::string CvDifferenceLine(const CvDifference& d, const DifferenceSides& sides);

// One line of the differences in words and the CVs it stands for.
struct DifferenceGroup {
    Section section = Section::None;
    std::string text;  // "Funktion 1, Aus: Fenster 2010 ms, Lokfahrtregler 1500 ms"
    std::vector<int> cvs;
};

// The differences in words, in the order of their first CV: one line per setting, the
// curve with its copies in one ("Motorkennlinie: 54 Fahrstufen weichen ab, größte
// Abweichung 12 bei Fahrstufe 35"), each CV without a meaning in a line of its own.
std::vector<DifferenceGroup> GroupedDifferences(const std::vector<CvDifference>& differences,
                                                const DifferenceSides& sides);
// Their texts alone.
std::vector<std::string> GroupedDifferenceLines(const std::vector<CvDifference>& differences,
                                                const DifferenceSides& sides);
// One line per CV, as CvDifferenceLine gives them.
std::vector<std::string> CvDifferenceLines(const std::vector<CvDifference>& differences,
                                           const DifferenceSides& sides);
