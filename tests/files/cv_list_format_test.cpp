// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/cv_list_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/encoding.h"
#include "core/text_ops.h"
#include "files/cv_list_file.h"

namespace {

// A blank, the decimal index, " , ", the decimal value and a blank, with no padding for short
// numbers.
TEST(FormatCvListLine, BlankNumberCommaNumberBlank) {
    EXPECT_EQ(FormatCvListLine(5, 17), " 5 , 17 ");
    EXPECT_EQ(FormatCvListLine(0, 0), " 0 , 0 ");
    EXPECT_EQ(FormatCvListLine(127, 255), " 127 , 255 ");
}

// One row of the parse table: the raw line and the index and value the reader must give for it.
struct ParseCase {
    std::string line;
    int index;
    int value;
};

// The line is split at the first comma and each side is parsed like ParseNumber. Text after a
// second comma is ignored, and both numbers are reduced modulo 256. For example, 300 becomes 300 -
// 256 = 44, -1 becomes 255 and index 261 becomes 5. "5;17" has no comma, so the whole line is the
// value and ParseNumber stops at ';', giving 5.
TEST(ParseCvListLine, ExamplesTable) {
    const std::vector<ParseCase> cases = {
        {" 5 , 17 ", 5, 17},
        {"5,17", 5, 17},
        {"\t5\t,\t10", 5, 10},
        {"5 , 17 , 99", 5, 17},
        {"$7F , $10", 127, 16},
        {"%101 , 3", 5, 3},
        // no comma: the whole line is the value, the index is 0
        {"17", 0, 17},
        {"5;17", 0, 5},
        {"", 0, 0},
        // text that is not a number reads as 0
        {"CV5,17", 0, 17},
        {"5, abc", 5, 0},
        {"5,", 5, 0},
        // modulo 256, two's complement for negatives
        {"5 , 300", 5, 44},
        {"5 , -1", 5, 255},
        {"261 , 7", 5, 7},
        {"-1 , 7", 255, 7},
        {"200 , 1", 200, 1},
    };
    for (const auto& c : cases) {
        const CvListEntry e = ParseCvListLine(c.line);
        EXPECT_EQ(e.index, c.index) << "line '" << c.line << "'";
        EXPECT_EQ(e.value, c.value) << "line '" << c.line << "'";
    }
}

struct SplitCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(SplitCvListLines, LineEndsTable) {
    using namespace std::string_literals;
    // LF, CR, CR LF and NUL each end a line, and CR LF counts as one end. An end at the very close
    // of the input opens no further line, so "a\n" gives one line while "a\n\n" gives two.
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\n", {"a", ""}},      // lone CR, then CR LF ends an empty line
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends, not one
        {"a\0b"s, {"a", "b"}},
        {"a\0\nb"s, {"a", "", "b"}},  // the NUL is consumed, the LF ends an empty line
        {"a\0\r\nb"s, {"a", "", "b"}},
        {"a\r\0"s, {"a", ""}},
        {"\0"s, {""}},
        {"\0\0"s, {"", ""}},
        {" 1 , 2 \xff\xe4\x01", {" 1 , 2 \xff\xe4\x01"}},  // any other byte belongs to the line
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCvListLines(c.bytes), c.lines) << "bytes of size " << c.bytes.size();
}

// A 3,000,000-character line must come back whole and as one line, so no fixed buffer may cut or
// split it.
TEST(SplitCvListLines, LinesHaveNoLengthLimit) {
    const std::string longLine(3'000'000, '7');
    const auto lines = SplitCvListLines(longLine + "\r\n5,1");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], "5,1");
}

// A line is applied only when its index, reduced modulo 256, is below CvCount. -1 becomes 255 and
// -128 becomes 128, both beyond the image, so all five lines are refused and every CV keeps its
// value.
TEST(ApplyCvListLine, IndexBeyondTheImageIsIgnored) {
    CvImage image;
    for (int i = 0; i < CvCount; ++i) image.Store(i, i + 1);
    const CvImage before = image;
    for (const char* line : {"128 , 9", "200 , 9", "255 , 9", "-1 , 9", "-128 , 9"}) {
        EXPECT_FALSE(ApplyCvListLine(image, line)) << line;
    }
    for (int i = 0; i < CvCount; ++i) EXPECT_EQ(image.Read(i), before.Read(i)) << "CV " << i;

    EXPECT_TRUE(ApplyCvListLine(image, "261 , 7"));  // 261 mod 256 is CV 5
    EXPECT_EQ(image.Read(5), 7);
    EXPECT_TRUE(ApplyCvListLine(image, "-129 , 300"));  // -129 mod 256 is CV 127
    // The value 300 is reduced as well: 300 - 256 = 44.
    EXPECT_EQ(image.Read(127), 44);
}

// The three mark bytes are dropped only when all three lead the text. Elsewhere, or when cut
// short, they stay as ordinary bytes.
TEST(WithoutByteOrderMark, DropsTheMarkAtTheStartOnly) {
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF 5 , 9 \r\n"), " 5 , 9 \r\n");
    EXPECT_EQ(WithoutByteOrderMark(" 5 , 9 \xEF\xBB\xBF"), " 5 , 9 \xEF\xBB\xBF");
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");  // a cut mark is no mark
    EXPECT_EQ(WithoutByteOrderMark("\xEF\xBB\xBF"), "");
}

// issues is a set of k flags ORed together. writtenCv and writtenValue are the numbers as the line
// writes them, before any reduction modulo 256.
struct FindingCase {
    std::string line;
    unsigned issues;  // 0: the line is taken as it stands
    std::int64_t writtenCv, writtenValue;
};

TEST(CheckCvListLines, SaysWhatReadingChangedOrDropped) {
    const FindingCase cases[] = {
        // taken as they stand
        {" 5 , 17 ", 0, 5, 17},
        {"\t5\t,\t10\t", 0, 5, 10},
        {"$7F , $10", 0, 127, 16},
        {"%101 , 3", 0, 5, 3},
        {"+5 , 255", 0, 5, 255},
        {"-0 , 0", 0, 0, 0},
        // numbers outside a byte
        {" 3 , 300 ", kValueWrapped, 3, 300},
        {"5 , -1", kValueWrapped, 5, -1},
        {"261 , 7", kCvWrapped, 261, 7},
        {"-129 , 1", kCvWrapped, -129, 1},
        // lines that name no CV of the controller
        {"130 , 5", kNoSuchCv, 130, 5},
        {"-1 , 7", kCvWrapped | kNoSuchCv, -1, 7},
        {"$FF , 1", kNoSuchCv, 255, 1},
        // stray text
        {"17", kNoComma, 0, 17},
        {"", kNoComma | kValueNotANumber, 0, 0},
        {"5;17", kNoComma | kValueTrailingText, 0, 5},
        {"CV5,17", kCvNotANumber, 0, 17},
        {",17", kCvNotANumber, 0, 17},
        {"5, abc", kValueNotANumber, 5, 0},
        {"5,", kValueNotANumber, 5, 0},
        {"5 , 17 , 99", kValueTrailingText, 5, 17},
        {"5x , 17", kCvTrailingText, 5, 17},
        {"$ , 1", kCvNotANumber, 0, 1},
        {"5 , 99999999999999999999", kValueWrapped, 5, ParseNumber("99999999999999999999")},
    };
    for (const FindingCase& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        const auto findings = CheckCvListLines({c.line});
        if (c.issues == 0) {
            EXPECT_TRUE(findings.empty());
            continue;
        }
        ASSERT_EQ(findings.size(), 1u);
        const CvListLineFinding& f = findings[0];
        EXPECT_EQ(f.line, 1);
        EXPECT_EQ(f.issues, c.issues);
        EXPECT_EQ(f.writtenCv, c.writtenCv);
        EXPECT_EQ(f.writtenValue, c.writtenValue);
        // What the finding says was taken is what the reader takes.
        EXPECT_EQ(f.taken.index, ParseCvListLine(c.line).index);
        EXPECT_EQ(f.taken.value, ParseCvListLine(c.line).value);
    }
}

TEST(CheckCvListLines, AnEarlierLineForTheSameCvIsDroppedInFavourOfTheLast) {
    const auto findings =
        CheckCvListLines({"5,1", " 6 , 2 ", "5,3", "200,4", "261 , 9", " 7 , 7 "});
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[0].line, 1);
    EXPECT_EQ(findings[0].issues, kRepeated);
    EXPECT_EQ(findings[0].repeatedIn, 5);  // 261 is CV 5 too, and it comes last
    EXPECT_EQ(findings[1].line, 3);
    EXPECT_EQ(findings[1].issues, kRepeated);
    EXPECT_EQ(findings[1].repeatedIn, 5);
    EXPECT_EQ(findings[2].line, 4);
    EXPECT_EQ(findings[2].issues, kNoSuchCv);  // a dropped line repeats nothing
    EXPECT_EQ(findings[3].line, 5);
    EXPECT_EQ(findings[3].issues, kCvWrapped);
}

// A list written by CvListFileBytes, and an empty list, must read back with no findings at all.
TEST(CheckCvListLines, TheStrictLayoutGivesNothing) {
    CvImage image;
    for (int cv = 0; cv < CvCount; ++cv) image.Store(cv, 255 - cv);
    EXPECT_TRUE(CheckCvListLines(SplitCvListLines(CvListFileBytes(image))).empty());
    EXPECT_TRUE(CheckCvListLines({}).empty());
}

TEST(CvListFileBytes, ZeroImageGives128StrictLines) {
    const std::string bytes = CvListFileBytes(CvImage());
    EXPECT_EQ(bytes.rfind(" 0 , 0 \r\n", 0), 0u);
    EXPECT_TRUE(bytes.ends_with("\r\n 127 , 0 \r\n"));
    const auto lines = SplitCvListLines(bytes);
    ASSERT_EQ(lines.size(), 128u);
    for (int i = 0; i < CvCount; ++i)
        EXPECT_EQ(lines[static_cast<std::size_t>(i)], FormatCvListLine(i, 0));
}

// With a set of CVs, only those are written, in ascending order, and every value is 200 - cv, so
// CV 64 holds 136. Reading the result back marks exactly those CVs as named. An empty set gives no
// bytes, and a full set matches the whole-image form.
TEST(CvListFileBytes, APartialListNamesOnlyItsCvsAndLoadsBackAsSuch) {
    CvImage image;
    for (int i = 0; i < CvCount; ++i) image.Store(i, 200 - i);
    std::bitset<CvCount> named;
    for (const int cv : {0, 5, 64, 127}) named.set(static_cast<std::size_t>(cv));
    const std::string bytes = CvListFileBytes(image, named);
    EXPECT_EQ(bytes, " 0 , 200 \r\n 5 , 195 \r\n 64 , 136 \r\n 127 , 73 \r\n");
    const CvListContent content = ContentOfCvList(SplitCvListLines(bytes));
    EXPECT_EQ(content.named, named);
    EXPECT_TRUE(CheckCvListLines(SplitCvListLines(bytes)).empty());
    EXPECT_EQ(CvListFileBytes(image, std::bitset<CvCount>()), "");
    EXPECT_EQ(CvListFileBytes(image, std::bitset<CvCount>().set()), CvListFileBytes(image));
}

// A decimal number without sign, blanks or leading zeros.
bool PlainNumber(const std::string& text) {
    // A lone "0" passes; a longer text starting with '0' has a leading zero.
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    return true;
}

// The strict layout: ' i , v ' CR LF, numbers without leading zeros, ascending indices.
void ExpectStrictLayout(const std::string& bytes, const CvImage& image) {
    std::size_t pos = 0;
    for (int i = 0; i < CvCount; ++i) {
        const auto end = bytes.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos) << "line " << i << " has no CR LF";
        const std::string text = bytes.substr(pos, end - pos);
        const auto comma = text.find(" , ");
        // The shortest possible line, " 0 , 0 ", has 7 characters, so anything shorter cannot hold
        // both numbers.
        ASSERT_TRUE(text.size() >= 7 && text.front() == ' ' && text.back() == ' ' &&
                    comma != std::string::npos)
            << "line " << i << ": '" << text << "'";
        const std::string index = text.substr(1, comma - 1);
        // The value runs from just after " , " up to the final blank: size - (comma + 3) - 1
        // characters.
        const std::string value = text.substr(comma + 3, text.size() - comma - 4);
        ASSERT_TRUE(PlainNumber(index) && PlainNumber(value))
            << "line " << i << ": '" << text << "'";
        EXPECT_EQ(std::stoi(index), i);
        EXPECT_EQ(std::stoi(value), image.Read(i));
        pos = end + 2;
    }
    // After 128 lines, pos must sit exactly at the end, so nothing follows the last CR LF.
    EXPECT_EQ(pos, bytes.size()) << "bytes after the 128th line";
}

TEST(CvListFileBytes, RandomImagesRoundTripThroughTheReader) {
    // A fixed seed makes the 200 random images the same on every run, so a failure can be
    // repeated.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        CvImage original;
        CvImage target;  // a load does not clear the image first: start from other values
        for (int i = 0; i < CvCount; ++i) {
            original.Store(i, byte(rng));
            target.Store(i, byte(rng));
        }
        const std::string bytes = CvListFileBytes(original);
        ExpectStrictLayout(bytes, original);
        // Every strict line must be accepted, since its index is always below CvCount.
        for (const auto& l : SplitCvListLines(bytes)) EXPECT_TRUE(ApplyCvListLine(target, l));
        for (int i = 0; i < CvCount; ++i)
            ASSERT_EQ(target.Read(i), original.Read(i)) << "round " << round << " CV " << i;
    }
}

TEST(SplitCvListLines, RandomBytesNeverLoseOrInventBytes) {
    // Whatever the bytes, the lines joined with the line ends they dropped give the input
    // back: nothing is lost, nothing is invented, and parsing never fails.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // 10 MiB of random bytes: about 3 in 256 are line ends, so the split yields far more than the
    // 1000 lines checked below.
    std::string bytes(10 * 1024 * 1024, '\0');
    for (auto& c : bytes) c = static_cast<char>(byte(rng));
    const auto lines = SplitCvListLines(bytes);
    std::size_t kept = 0;
    for (const auto& l : lines) {
        kept += l.size();
        const CvListEntry e = ParseCvListLine(l);
        // Whatever the bytes, the reader's modulo-256 reduction keeps both numbers within 0..255.
        ASSERT_TRUE(e.index >= 0 && e.index <= 255 && e.value >= 0 && e.value <= 255);
    }
    std::size_t ends = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\0' || c == '\r') ++ends;
    }
    // CR LF is two end bytes and NUL, LF and CR one each, so the kept characters plus all end
    // bytes must add up to the input size.
    EXPECT_EQ(kept + ends, bytes.size());
    EXPECT_GT(lines.size(), 1000u);
}

// A list file is Windows-1252 on disk; its lines come in as text, and they name the CVs
// the bytes name. Whatever the bytes, each line converted back gives the line's bytes.
TEST(LoadCvListFile, LinesAreTextFromWindows1252AndNameWhatTheBytesName) {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/ravelta-list-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    const std::string path = (folder / "liste.txt").string();
    // Writes the bytes in binary mode and loads them back. A failed load is reported and gives no
    // lines, so later comparisons fail visibly instead of crashing.
    const auto load = [&](const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        const auto lines = LoadCvListFile(path);
        EXPECT_TRUE(lines) << path;
        return lines ? lines.Value() : std::vector<std::string>();
    };
    EXPECT_EQ(load("\xEF\xBB\xBF 5 , 9 \xE4\r\n\x81 6 , 7\r\n 7 , 8 \x80"),
              (std::vector<std::string>{" 5 , 9 ä", "\u0081 6 , 7", " 7 , 8 €"}));

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> byte(0, 255);
    // Values 0..9 pick a digit, 10 a comma, 11 an LF and 12..15 any byte, so roughly five in eight
    // bytes are digits.
    std::uniform_int_distribution<int> digitOrEnd(0, 15);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(4096, '\0');
        // Mostly digits, commas and line ends, so that lines name CVs, among any other bytes.
        for (auto& c : bytes) {
            const int pick = digitOrEnd(rng);
            c = pick < 10    ? static_cast<char>('0' + pick)
                : pick == 10 ? ','
                : pick == 11 ? '\n'
                             : static_cast<char>(byte(rng));
        }
        const std::vector<std::string> raw = SplitCvListLines(bytes);
        const std::vector<std::string> lines = load(bytes);
        // Loading as text must break lines at the same places as splitting the raw bytes.
        ASSERT_EQ(lines.size(), raw.size()) << round;
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(Utf8ToWindows1252(lines[i]), raw[i]) << round << " line " << i;
        const CvListContent fromText = ContentOfCvList(lines);
        const CvListContent fromBytes = ContentOfCvList(raw);
        for (int cv = 0; cv < CvCount; ++cv)
            EXPECT_EQ(fromText.image.Read(cv), fromBytes.image.Read(cv)) << round << " CV " << cv;
        EXPECT_EQ(fromText.named, fromBytes.named) << round;
        // At least one CV must be named, so the agreement checked above is not only between two
        // empty results.
        EXPECT_GT(fromText.named.count(), 0u) << round;
    }
    // Removes the temporary folder and the list file written into it.
    std::filesystem::remove_all(folder);
}

}  // namespace
