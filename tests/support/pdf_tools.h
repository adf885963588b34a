// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Poppler's tools (package poppler-utils) as the tests' reader of a PDF: its text, its
// pages, fonts and images as a PDF viewer or printer meets them, each a child process.
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

// The tool's path as a shell finds it on PATH; the empty text when it is not there.
inline std::string PdfToolPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Runs pdftotext, pdfinfo, pdffonts, pdfimages or pdftoppm to its end, output captured.
// A missing tool ends with exit code -1 and says which package brings it.
inline ChildEnd RunPdfTool(const std::string& tool, std::vector<std::string> arguments) {
    const std::string path = PdfToolPath(tool);
    if (path.empty()) {
        ChildEnd missing;
        missing.err = tool + " missing (package poppler-utils, tools/setup.sh test installs it)";
        return missing;
    }
    ChildProcess process(WithProgram(path, std::move(arguments)),
                         {ChildInput::DevNull, ChildOutput::Capture, ChildOutput::Capture});
    return process.Finish(60000);
}

// The text a PDF viewer finds in the file; with the layout kept, each row of a table
// stands on one line of its own.
inline std::string PdfText(const std::string& pdf, bool layout = true) {
    std::vector<std::string> arguments;
    if (layout) arguments.push_back("-layout");
    arguments.insert(arguments.end(), {pdf, "-"});
    return RunPdfTool("pdftotext", arguments).out;
}

// The text as one run of words: every run of blanks, line breaks and page breaks one blank,
// so a line that wrapped on the page is found whole.
inline std::string PdfWords(const std::string& pdf) {
    std::string words;
    for (const char c : PdfText(pdf, false)) {
        const bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        if (blank && (words.empty() || words.back() == ' ')) continue;
        words += blank ? ' ' : c;
    }
    return words;
}
