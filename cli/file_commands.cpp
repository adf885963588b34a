// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that need no controller: diff and show.
#include <cstdio>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/cv_report.h"
#include "cli/terminal.h"
#include "core/controller_geometry.h"
#include "core/text_ops.h"

// files[0] and files[1] are used without a size check; the diff row in the command table declares
// exactly two files.
int DiffCommand(const Invocation& call) {
    // If the first list fails to load, the second is never opened and the command ends with
    // kExitTrouble.
    const auto a = LoadListOrSay(call.files[0], ListUse::Compare);
    if (!a) return kExitTrouble;
    const auto b = LoadListOrSay(call.files[1], ListUse::Compare);
    if (!b) return kExitTrouble;
    const std::vector<CvDifference> differences =
        Differences(a->image, a->named, b->image, b->named);
    const DifferenceSides sides{Shown(call.files[0]), Shown(call.files[1])};
    if (call.json) {
        // No controller is involved, so the failed list is always empty.
        std::printf("%s", DifferencesJson(differences, "a", "b", {}, sides).c_str());
    } else if (!call.quiet) {
        for (const std::string& line : DifferenceReportLines(differences, sides, call.cvsEach))
            PrintLine(line);
        PrintLine(differences.empty()
                      ? "Keine Unterschiede."
                      : NumberText(static_cast<int>(differences.size())) +
                            (differences.size() == 1 ? " Unterschied." : " Unterschiede."));
    }
    // With --quiet nothing is printed, but the exit code still tells the result: kExitOk for no
    // differences, kExitFailed for any.
    return differences.empty() ? kExitOk : kExitFailed;
}

int ShowCommand(const Invocation& call) {
    const auto list = LoadListOrSay(call.files[0], ListUse::Show);
    if (!list) return kExitTrouble;
    if (call.json) {
        std::printf("%s", ShowJson(list->image, list->named).c_str());
        return kExitOk;
    }
    // A list that names fewer than CvCount CVs is shown anyway, with a note, because its unnamed
    // CVs appear as 0 in the lines.
    if (!list->named.all())
        PrintNote("Hinweis: " + Shown(call.files[0]) + " nennt nur " +
                  NumberText(static_cast<int>(list->named.count())) + " von " +
                  NumberText(CvCount) + " CVs; die übrigen sind hier 0.");
    for (const std::string& line : ShowLines(list->image)) PrintLine(line);
    return kExitOk;
}
