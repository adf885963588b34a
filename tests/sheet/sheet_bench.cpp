// SPDX-License-Identifier: GPL-3.0-or-later
// CPU time to make one data sheet of the example list, as ravelta-cli sheet makes it: the
// application on the offscreen platform once (as each run of the command pays it), then
// the PDF in memory, many times. Prints figures; passes or fails nothing.
#include <chrono>
#include <cstdio>
#include <ctime>

#include "files/cv_list_file.h"
#include "sheet/data_sheet.h"
#include "sheet/sheet_application.h"

namespace {
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

int main(int argc, char** argv) {
    const double start = CpuSeconds();
    const auto application = MakeSheetApplication(argc, argv);
    const double started = CpuSeconds();
    const auto lines = LoadCvListFile(RAVELTA_SOURCE_DIR "/docs/beispiel-cv-liste.txt");
    if (!lines) return 1;
    const CvImage image = ContentOfCvList(lines.Value()).image;
    const SheetSource source{SheetSource::Kind::CvList, "beispiel-cv-liste.txt", ""};

    const double firstStart = CpuSeconds();
    const std::size_t size = DataSheetPdf(image, source, std::chrono::system_clock::now()).size();
    const double first = CpuSeconds() - firstStart;
    constexpr int kRuns = 20;
    const double runsStart = CpuSeconds();
    for (int i = 0; i < kRuns; ++i) DataSheetPdf(image, source, std::chrono::system_clock::now());
    const double each = (CpuSeconds() - runsStart) / kRuns;

    std::printf("application (offscreen platform, fonts): %.3f s CPU\n", started - start);
    std::printf("first sheet (%zu bytes):                %.3f s CPU\n", size, first);
    std::printf("each further sheet (mean of %d):        %.3f s CPU\n", kRuns, each);
    std::printf("one sheet as ravelta-cli makes it:       %.3f s CPU (goal under 0.2 s)\n",
                started - start + first);
    return 0;
}
