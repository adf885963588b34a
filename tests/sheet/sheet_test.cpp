// SPDX-License-Identifier: GPL-3.0-or-later
// The data sheet as its readers meet it: poppler's tools find its text (the heading, each
// setting's row with its value, all 128 CVs), see A4 on two pages with every font
// embedded and the pictures kept lossless at print resolution, and render page 1 with the
// curve where the chart stands. And the table of settings for values out of the ordinary.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/settings.h"
#include "core/system_reason.h"
#include "files/cv_list_file.h"
#include "render/charts.h"
#include "sheet/data_sheet.h"
#include "sheet/setting_rows.h"
#include "sheet/sheet_application.h"
#include "tests/support/pdf_tools.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

CvImage ExampleList() {
    const auto lines = LoadCvListFile(RAVELTA_SOURCE_DIR "/docs/beispiel-cv-liste.txt");
    if (!lines) {
        ADD_FAILURE() << FailureWords(lines.Why());
        return {};
    }
    return ContentOfCvList(lines.Value()).image;
}

std::chrono::system_clock::time_point Noon16December2026() {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 16;
    local.tm_hour = 12;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// The sheet of the example list, drawn once for all tests of it.
const std::string& ExampleSheet() {
    static TempFolder folder;
    static const std::string path = [] {
        const std::string p = (folder.path / "Datenblatt_Lok47.pdf").string();
        const Status saved = SaveDataSheet(p, ExampleList(),
                                           {SheetSource::Kind::CvList, "beispiel-cv-liste.txt", ""},
                                           Noon16December2026());
        EXPECT_TRUE(saved.Ok()) << (saved.Ok() ? "" : FailureWords(saved.Why()));
        return p;
    }();
    return path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line with each run of blanks made one blank, and none at its ends.
std::string Collapsed(const std::string& line) {
    std::string out;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\f' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

TEST(DataSheet, TextHoldsTheHeadingEachSettingWithItsValueAndAllCvs) {
    const std::string text = PdfText(ExampleSheet());
    ASSERT_FALSE(text.empty()) << RunPdfTool("pdftotext", {ExampleSheet(), "-"}).err;
    std::set<std::string> lines;
    for (const std::string& line : Lines(text)) lines.insert(Collapsed(line));

    // Each row as the eye reads it across the table: name, CVs, values, meaning.
    const char* const expected[] = {
        "Lok 47",
        "CV-Liste beispiel-cv-liste.txt",
        "Datenblatt erstellt am 16.12.2026",
        "Einstellung CV Wert Bedeutung",
        "Loknummer 1, 2 7, 4 Lok 47",
        "Trägheit 3 20 im Bereich 5 bis 50",
        "PWM-Frequenz 4 2 3,6 kHz",
        "Start mit Lichtmodus 5 1 im Bereich 1 bis 4",
        "Lichtmodus 1 6 130 W links, W rechts",
        "Lichtmodus 2 7 40 W Mitte links, W Mitte rechts",
        "Lichtmodus 3 8 170 W links, W Mitte links, W Mitte rechts, W rechts",
        "Lichtmodus 4 9 85 R links, R Mitte links, R Mitte rechts, R rechts",
        "Funktion 1, Aus (x 10 ms) 10 50 500 ms",
        "Funktion 1, Ein (x 10 ms) 11 25 250 ms",
        "Funktion 2, Aus (x 10 ms) 12 100 1000 ms",
        "Funktion 2, Ein (x 10 ms) 13 100 1000 ms",
        "Funktion 3, Aus (x 10 ms) 14 10 100 ms",
        "Funktion 3, Ein (x 10 ms) 15 200 2000 ms",
        "Kopie von CV 64 63 0 gleich CV 64",
        "Motorkennlinie, Fahrstufe 0 bis 50 64 bis 114 0 bis 255 die Kurve unten, jeder Wert auf "
        "Seite 2",
        "Kopie von CV 114 115 bis 118 255, 255, 255, 255 gleich CV 114",
        "Stützpunkte (Fahrstufe: Fahrwert): 50: 255, 42: 200, 35: 150, 28: 100, 20: 50, 0: 0",
        "Lok 47: alle 128 CVs",
    };
    for (const char* line : expected) EXPECT_TRUE(lines.contains(line)) << line << "\n" << text;

    // Whatever the table of meanings names has its row, should the table grow.
    for (int cv = 0; cv < CvCount; ++cv) {
        const CvUnit unit = MeaningOfCv(cv).unit;
        if (unit == CvUnit::Unused || unit == CvUnit::Digit || unit == CvUnit::SpeedValue) continue;
        EXPECT_NE(text.find(CvMeaningName(cv)), std::string::npos) << cv;
    }

    // Each "CV n = v" as a whole: "CV 1 = 7" is not found in "CV 1 = 70".
    std::map<int, std::vector<int>> found;
    static const std::regex cell(R"(CV (\d+) = (\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), cell), end; it != end; ++it)
        found[std::stoi((*it)[1].str())].push_back(std::stoi((*it)[2].str()));
    const CvImage image = ExampleList();
    EXPECT_EQ(found.size(), static_cast<std::size_t>(CvCount));
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(found[cv], std::vector<int>{image.Read(cv)}) << "CV " << cv;
}

// A snapshot of a read that stopped after CV 29 and got CV 70 again: the sheet must not
// show the CVs nobody read as zeros, nor draw them as a curve lying on the floor.
TEST(DataSheet, OfAPartialSnapshotShowsTheUnknownCvsAsUnknownAndSaysSo) {
    const CvImage example = ExampleList();
    CvImage partial;
    for (int cv = 0; cv < 30; ++cv) partial.Store(cv, example.Read(cv));
    partial.Store(70, example.Read(70));
    TempFolder folder;
    const std::string path = (folder.path / "teil.pdf").string();
    ASSERT_TRUE(SaveDataSheet(path, partial, {SheetSource::Kind::CvList, "teil.txt", ""},
                              Noon16December2026())
                    .Ok());
    const std::string text = PdfText(path);
    ASSERT_FALSE(text.empty());
    std::string flat;
    for (const std::string& line : Lines(text)) flat += Collapsed(line) + " ";
    // On both pages.
    const std::string note = "CV 30-69, 71-127 sind unbekannt (weder gelesen noch geladen)";
    const auto first = flat.find(note);
    ASSERT_NE(first, std::string::npos) << flat;
    EXPECT_NE(flat.find(note, first + 1), std::string::npos) << flat;
    EXPECT_NE(flat.find("Trägheit 3 20 im Bereich 5 bis 50"), std::string::npos);
    EXPECT_NE(flat.find("Motorkennlinie, Fahrstufe 0 bis 50 64 bis 114 " +
                        std::to_string(example.Read(70)) +
                        " die Kurve unten, jeder Wert auf Seite 2; 50 von 51 Fahrstufen "
                        "unbekannt"),
              std::string::npos)
        << flat;
    EXPECT_NE(
        flat.find("Stützpunkte (Fahrstufe: Fahrwert): 50: –, 42: –, 35: –, 28: –, 20: –, 0: –"),
        std::string::npos)
        << flat;
    static const std::regex cell(R"(CV (\d+) = (\d+|–))");
    std::map<int, std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), cell), end; it != end; ++it)
        found[std::stoi((*it)[1].str())] = (*it)[2].str();
    ASSERT_EQ(found.size(), static_cast<std::size_t>(CvCount));
    for (int cv = 0; cv < CvCount; ++cv)
        EXPECT_EQ(found[cv], partial.Known(cv) ? std::to_string(partial.Read(cv)) : "–") << cv;
}

TEST(DataSheet, IsA4OnTwoPagesWithEveryFontEmbedded) {
    const ChildEnd info = RunPdfTool("pdfinfo", {ExampleSheet()});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    EXPECT_TRUE(std::regex_search(info.out, std::regex(R"(\nPages:\s+2\n)"))) << info.out;
    EXPECT_TRUE(std::regex_search(
        info.out, std::regex(R"(\nPage size:\s+595(\.\d+)? x 842(\.\d+)? pts \(A4\))")))
        << info.out;

    const ChildEnd fonts = RunPdfTool("pdffonts", {ExampleSheet()});
    ASSERT_EQ(fonts.exitCode, 0) << fonts.err;
    // name, type, encoding, then the columns emb, sub and uni, the object number and generation.
    static const std::regex row(R"(\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
    int seen = 0;
    for (const std::string& line : Lines(fonts.out)) {
        std::smatch match;
        if (!std::regex_search(line, match, row)) continue;
        ++seen;
        EXPECT_EQ(match[1].str(), "yes") << "not embedded: " << line;
    }
    EXPECT_GE(seen, 2) << fonts.out;  // the plain and the bold face
}

TEST(DataSheet, LightPicturesAreLosslessAtPrintResolution) {
    const ChildEnd images = RunPdfTool("pdfimages", {"-list", ExampleSheet()});
    ASSERT_EQ(images.exitCode, 0) << images.err;
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    int seen = 0;
    for (const std::string& line : Lines(images.out)) {
        std::istringstream in(line);
        const std::vector<std::string> f{std::istream_iterator<std::string>(in), {}};
        if (f.size() < 14 || f[2] != "image") continue;
        ++seen;
        EXPECT_NE(f[8], "jpeg") << line;
        EXPECT_GE(std::stoi(f[12]), 300) << line;
        EXPECT_GE(std::stoi(f[13]), 300) << line;
    }
    EXPECT_EQ(seen, 8) << "two pictures in each of the four modes\n" << images.out;
}

struct Picture {
    int width = 0, height = 0;
    std::string pixels;  // RGB
    Rgb At(int x, int y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return {static_cast<std::uint8_t>(pixels[i]), static_cast<std::uint8_t>(pixels[i + 1]),
                static_cast<std::uint8_t>(pixels[i + 2])};
    }
};

// A page as pdftoppm renders it.
Picture RenderPage(const std::string& pdf, const fs::path& folder, int number = 1) {
    const std::string page = std::to_string(number);
    const std::string root = (folder / ("seite" + page)).string();
    const ChildEnd end =
        RunPdfTool("pdftoppm", {"-r", "100", "-f", page, "-l", page, "-singlefile", pdf, root});
    EXPECT_EQ(end.exitCode, 0) << end.err;
    std::ifstream in(root + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    EXPECT_EQ(magic, "P6");
    picture.pixels.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(picture.pixels.size(), 3u * picture.width * picture.height);
    return picture;
}

TEST(DataSheet, Page1ShowsTheCurveInItsColourWhereTheChartStands) {
    TempFolder folder;
    const Picture page = RenderPage(ExampleSheet(), folder.path);
    ASSERT_GT(page.width, 0);
    // The chart spans the text's width, between the table and the light modes.
    const double left = 0.15, right = 0.91, top = 0.38, bottom = 0.72;
    constexpr int kBins = 50;
    std::set<int> columns;
    int inside = 0, outside = 0, highest = page.height, lowest = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            if (!(page.At(x, y) == ChartColour::Curve)) continue;
            const double fx = static_cast<double>(x) / page.width;
            const double fy = static_cast<double>(y) / page.height;
            if (fx < left || fx > right || fy < top || fy > bottom) {
                ++outside;
                continue;
            }
            ++inside;
            columns.insert(static_cast<int>((fx - left) / (right - left) * kBins));
            highest = std::min(highest, y);
            lowest = std::max(lowest, y);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 500);
    // Across the whole width, and from the foot of the chart (value 0) to its top (255).
    EXPECT_GE(columns.size(), 45u);
    EXPECT_GT(lowest - highest, page.height / 6);
}

// Nothing is drawn into the side margins of either page (2 cm of 21 each side), and the
// table of all CVs tells a user of the window and one of ravelta-cli where its values come
// from.
TEST(DataSheet, StaysWithinItsMarginsAndItsCvTableNamesBothWaysOfReading) {
    TempFolder folder;
    for (const int number : {1, 2}) {
        const Picture page = RenderPage(ExampleSheet(), folder.path, number);
        ASSERT_GT(page.width, 0);
        const int left = page.width * 200 / 2100 - 1, right = page.width * 1900 / 2100 + 1;
        int outside = 0, rightmost = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const Rgb c = page.At(x, y);
                if (c.r > 250 && c.g > 250 && c.b > 250) continue;
                if (x < left || x > right) ++outside;
                rightmost = std::max(rightmost, x);
            }
        EXPECT_EQ(outside, 0) << "page " << number << ": ink up to x " << rightmost << " of "
                              << page.width << ", the margin at " << right;
    }
    // Each cell of the table of all CVs ends before the rule of the next column: a column
    // begins where its "CV" words stand, the cell's last word is the value.
    const ChildEnd boxes =
        RunPdfTool("pdftotext", {"-f", "2", "-l", "2", "-bbox", ExampleSheet(), "-"});
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re");
    struct Word {
        double left, right;
        std::string text;
    };
    std::vector<Word> words;
    std::set<int> columns;
    for (std::sregex_iterator it(boxes.out.begin(), boxes.out.end(), word), end; it != end; ++it)
        words.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), (*it)[3].str()});
    std::vector<std::size_t> cells;
    for (std::size_t i = 0; i + 3 < words.size(); ++i)
        if (words[i].text == "CV" && words[i + 2].text == "=") cells.push_back(i);
    for (const std::size_t i : cells) columns.insert(static_cast<int>(words[i].left));
    ASSERT_EQ(columns.size(), 8u) << boxes.out;
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(CvCount));
    // The table spans the page between its margins; each column's rule stands as far before
    // its "CV" words as the table's left edge before the first column's.
    const double leftMargin = 595.28 * 200 / 2100, rightMargin = 595.28 * 1900 / 2100;
    const double pad = *columns.begin() - leftMargin;
    EXPECT_GT(pad, 0);
    for (const std::size_t i : cells) {
        const auto next = columns.upper_bound(static_cast<int>(words[i].left));
        const double rule = next == columns.end() ? rightMargin : *next - pad;
        EXPECT_LT(words[i + 3].right, rule)
            << "CV " << words[i + 1].text << " = " << words[i + 3].text;
    }
    EXPECT_NE(PdfWords(ExampleSheet())
                  .find("Alle Werte dezimal, so wie das Fenster („Lokfahrtregler auslesen“) oder "
                        "ravelta-cli read sie liest und „CV-Liste speichern“ sie in eine "
                        "CV-Liste schreibt."),
              std::string::npos)
        << PdfWords(ExampleSheet());
}

// How the table words values that are not what the window would set.
TEST(SettingRows, SayWhatOddValuesMean) {
    struct Case {
        std::vector<std::pair<int, int>> cvs;  // onto an image of the example list
        std::string name, values, meaning;
    };
    const Case cases[] = {
        {{{1, 12}, {2, 3}}, "Loknummer", "12, 3", "Lok 42"},
        {{{3, 2}}, "Trägheit", "2", "außerhalb des Bereichs 5 bis 50"},
        {{{3, 50}}, "Trägheit", "50", "im Bereich 5 bis 50"},
        {{{4, 0}}, "PWM-Frequenz", "0", "kein gültiger Wert (1 bis 4)"},
        {{{4, 1}}, "PWM-Frequenz", "1", "28,8 kHz"},
        {{{4, 3}}, "PWM-Frequenz", "3", "0,45 kHz"},
        {{{4, 4}}, "PWM-Frequenz", "4", "0,112 kHz"},
        {{{6, 0}}, "Lichtmodus 1", "0", "keine Lampe"},
        {{{6, 0x41}}, "Lichtmodus 1", "65", "R links, R rechts"},
        {{{15, 255}}, "Funktion 3, Ein (x 10 ms)", "255", "2550 ms"},
        {{{63, 9}, {64, 10}}, "Kopie von CV 64", "9", "weicht von CV 64 (10) ab"},
        {{{117, 3}}, "Kopie von CV 114", "255, 255, 3, 255", "weicht von CV 114 (255) ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.values);
        CvImage image = ExampleList();
        for (const auto& [cv, value] : c.cvs) image.Store(cv, value);
        const std::vector<SettingRow> rows = SettingRows(image);
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const SettingRow& r) { return r.name == c.name; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->values, c.values);
        EXPECT_EQ(row->meaning, c.meaning);
    }
    // A flat curve has one value.
    CvImage flat = ExampleList();
    for (int cv = Cv::CurveFirst; cv <= Cv::CurveLast; ++cv) flat.Store(cv, 7);
    bool found = false;
    for (const SettingRow& r : SettingRows(flat))
        if (r.cvs == "64 bis 114") found = (r.values == "7");
    EXPECT_TRUE(found);
}

}  // namespace

int main(int argc, char** argv) {
    const auto application = MakeSheetApplication(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
