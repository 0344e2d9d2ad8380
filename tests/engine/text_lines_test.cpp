// Splitting spectrum text into lines and TAB-separated words.

#include "engine/core/text_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nivra {
namespace {

// Shows control characters so a failing case can be read.
std::string Visible(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
    return os << '"' << Visible(c.text) << '"';
}

class SplitLinesTable : public ::testing::TestWithParam<LinesCase> {};

TEST_P(SplitLinesTable, GivesTheLines) {
    const LinesCase& c = GetParam();
    const std::vector<std::string_view> got = SplitLines(c.text);
    const std::vector<std::string> asStrings(got.begin(), got.end());
    EXPECT_EQ(asStrings, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, SplitLinesTable,
    ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}},
                      // One break at the very end starts no further line, whatever its kind.
                      LinesCase{"a\n", {"a"}}, LinesCase{"a\r\n", {"a"}}, LinesCase{"a\r", {"a"}},
                      LinesCase{"a\nb", {"a", "b"}}, LinesCase{"a\r\nb\r\n", {"a", "b"}},
                      LinesCase{"a\rb\r", {"a", "b"}},
                      LinesCase{"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
                      // An empty line is a line like any other, also at the very end.
                      LinesCase{"\n", {""}}, LinesCase{"\r\n", {""}}, LinesCase{"a\n\n", {"a", ""}},
                      LinesCase{"a\r\n\r\n", {"a", ""}}, LinesCase{"a\n\nb", {"a", "", "b"}},
                      LinesCase{"\n\na", {"", "", "a"}},
                      // LF CR is two breaks; CR CR LF is a CR and then a CR LF.
                      LinesCase{"a\n\rb", {"a", "", "b"}}, LinesCase{"a\r\r\nb", {"a", "", "b"}},
                      // Blanks and TABs stay inside lines.
                      LinesCase{"1\t2 \n 3\t\t4", {"1\t2 ", " 3\t\t4"}}));

struct WordCase {
    std::string line;
    int n;
    std::string word;
};

std::ostream& operator<<(std::ostream& os, const WordCase& c) {
    return os << "word " << c.n << " of \"" << Visible(c.line) << '"';
}

class WordOfTable : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordOfTable, GivesTheWord) {
    const WordCase& c = GetParam();
    EXPECT_EQ(std::string(WordOf(c.line, c.n)), c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Words, WordOfTable,
    ::testing::Values(WordCase{"1\t2", 1, "1"}, WordCase{"1\t2", 2, "2"}, WordCase{"1\t2", 3, ""},
                      WordCase{"1\t2\t3", 3, "3"},
                      // Runs of TABs are one separator; leading TABs are skipped.
                      WordCase{"\t\t1\t\t\t2\t", 1, "1"}, WordCase{"\t\t1\t\t\t2\t", 2, "2"},
                      WordCase{"\t\t1\t\t\t2\t", 3, ""},
                      // Blanks belong to words and separate nothing.
                      WordCase{"1 2", 1, "1 2"}, WordCase{"1 2", 2, ""},
                      WordCase{" 1 \t 2 ", 1, " 1 "}, WordCase{" 1 \t 2 ", 2, " 2 "},
                      // Missing words read as empty.
                      WordCase{"", 1, ""}, WordCase{"\t", 1, ""}, WordCase{"\t\t", 2, ""},
                      WordCase{"0", 2, ""}));

} // namespace
} // namespace nivra
