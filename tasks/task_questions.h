// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a task may ask the user between its read and its write, as typed questions through
// one callback: the front end words each (a question box, an option of the command line)
// and gives the answer. A task without the callback asks nothing.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tasks/differences.h"

namespace Question {
// Write all: the controller holds another loco than the image about to be written.
struct OtherLoco {
    int controllerLoco = 0;
    int imageLoco = 0;
};
// Write only the changes: these will be written (first the wanted value, second the
// controller's), and the chosen CVs that could not be read will be written too.
struct Changes {
    std::vector<CvDifference> changes;
    std::vector<int> unread;
};
// Undo: the controller does not hold what the write to undo wrote, in these CVs (or
// they could not be read).
struct NotAsWritten {
    std::vector<int> differing;
    // The loco the newest write of all belonged to, where it is another than the one on
    // the line; -1 where it is the same.
    int newestOtherLoco = -1;
};
}  // namespace Question

using TaskQuestion = std::variant<Question::OtherLoco, Question::Changes, Question::NotAsWritten>;
// True goes on; false writes nothing.
using AskUser = std::function<bool(const TaskQuestion& question)>;

namespace Question {
// A double-header: several entries of the Lokliste carry the loco number on the line, and
// the transfer belongs to one of them.
struct WhichLoco {
    int number = 0;
    std::vector<std::string> names;  // in the order of the list
};
}  // namespace Question
// The question that is answered by a choice, not by yes or no: the index into the names,
// or -1 when the user chose none.
using ChooseLoco = std::function<int(const Question::WhichLoco& question)>;
