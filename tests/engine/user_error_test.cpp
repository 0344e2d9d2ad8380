// How a word is quoted in a message: control bytes, DEL and bytes that are not
// well-formed UTF-8 shown as \xHH, a NUL byte as \0, a quote and a backslash
// as \" and \\, well-formed UTF-8 kept,
// and at most 60 code points (escapes counted as their characters) shown
// before an ellipsis.

#include "engine/core/number_locale.h"
#include "engine/core/user_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace nivra {
namespace {

const std::string kUserErrorEllipsis = "\xE2\x80\xA6"; // U+2026 in UTF-8

std::string Times(std::size_t n, const std::string& piece) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += piece;
    }
    return s;
}

struct QuoteCase {
    const char* name;
    std::string word;
    std::string shown; // between the quotes of the message
};

void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.name;
}

const QuoteCase kQuoteCases[] = {
    {"Plain", "abc", "abc"},
    {"Empty", "", ""},
    {"BlanksKept", " x ", " x "},
    {"NulKeepsItsShortForm",
     std::string("1\0"
                 "2",
                 3),
     "1\\02"},
    {"Tab", "\t", "\\x09"},
    {"LineBreaks", "a\r\n", "a\\x0D\\x0A"},
    {"UnitSeparator", "\x1F", "\\x1F"},
    {"Delete", "\x7F", "\\x7F"},
    {"LoneContinuationByte", "\x80", "\\x80"},
    {"LeadByteWithoutContinuation",
     "\xC3"
     "A",
     "\\xC3A"},
    {"LeadByteAtTheEnd", "1\xC3", "1\\xC3"},
    {"TruncatedThreeByteSequence", "\xE2\x82", "\\xE2\\x82"},
    {"OverlongTwoByteNul", "\xC0\x80", "\\xC0\\x80"},
    {"OverlongThreeByte", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
    {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    {"AboveLastCodePoint", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    {"ByteF5", "\xF5", "\\xF5"},
    {"ByteFF", "\xFF", "\\xFF"},
    {"TwoByteKept", "\xC3\xA9", "\xC3\xA9"},
    {"ThreeByteKept", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    {"FourByteKept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    {"LastCodePointKept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    {"Exactly60", Times(60, "x"), Times(60, "x")},
    {"Exactly61", Times(61, "x"), Times(60, "x") + kUserErrorEllipsis},
    {"Long", Times(5000, "7"), Times(60, "7") + kUserErrorEllipsis},
    {"Sixty2ByteCodePoints", Times(60, "\xC3\xA9"), Times(60, "\xC3\xA9")},
    {"SixtyOne2ByteCodePoints", Times(61, "\xC3\xA9"), Times(60, "\xC3\xA9") + kUserErrorEllipsis},
    {"SixtyFourByteCodePoints", Times(60, "\xF0\x9F\x98\x80"), Times(60, "\xF0\x9F\x98\x80")},
    // An escape counts as the 4 (\xHH) or 2 (\0) characters it shows.
    {"EscapeEndsAt60", Times(56, "x") + "\x01", Times(56, "x") + "\\x01"},
    {"EscapeWouldEndAt61", Times(57, "x") + "\x01", Times(57, "x") + kUserErrorEllipsis},
    {"NulEndsAt60", Times(58, "x") + std::string(1, '\0'), Times(58, "x") + "\\0"},
    {"NulWouldEndAt61", Times(59, "x") + std::string(1, '\0'), Times(59, "x") + kUserErrorEllipsis},
    {"FifteenEscapes", Times(15, "\x02"), Times(15, "\\x02")},
    {"SixteenEscapes", Times(16, "\x02"), Times(15, "\\x02") + kUserErrorEllipsis},
    {"InvalidBytesCut", Times(20, "\xFE"), Times(15, "\\xFE") + kUserErrorEllipsis},
    // A quote or backslash is escaped, so the word ends at the first bare
    // quote even when it holds text shaped like a message; each escape
    // counts as 2 characters and is never split by the cut.
    {"QuoteEscaped", "a\"b", "a\\\"b"},
    {"BackslashEscaped", "a\\b", "a\\\\b"},
    {"MessageInsideTheWord", "22.0 (seismic spectrum \"242.1875",
     "22.0 (seismic spectrum \\\"242.1875"},
    {"QuoteEndsAt60", Times(58, "x") + "\"", Times(58, "x") + "\\\""},
    {"QuoteWouldEndAt61", Times(59, "x") + "\"", Times(59, "x") + kUserErrorEllipsis},
    {"BackslashWouldEndAt61", Times(59, "x") + "\\", Times(59, "x") + kUserErrorEllipsis},
};

class QuotedWords : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedWords, ShowTheWordEscapedAndCut) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(QuotedWord(c.word), '"' + c.shown + '"');
    EXPECT_EQ(std::string(InvalidFloat(c.word).what()), '"' + c.shown + "\" is an invalid float");
    EXPECT_EQ(std::string(InvalidInteger(c.word).what()),
              '"' + c.shown + "\" is an invalid integer");
}

TEST_P(QuotedWords, AreWhatTheReadersOfNumbersThrow) {
    const QuoteCase& c = GetParam();
    // None of the words is a number, so both readers refuse them.
    try {
        ParseFloat(c.word, NumberLocale::Point());
        ADD_FAILURE() << "ParseFloat accepted the word";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), '"' + c.shown + "\" is an invalid float");
    }
    try {
        ParseInteger(c.word);
        ADD_FAILURE() << "ParseInteger accepted the word";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), '"' + c.shown + "\" is an invalid integer");
    }
}

INSTANTIATE_TEST_SUITE_P(Words, QuotedWords, ::testing::ValuesIn(kQuoteCases),
                         [](const ::testing::TestParamInfo<QuoteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(QuotedWords, PathOfAFileThatCannotBeOpenedIsShownWhole) {
    const std::string path = "/" + Times(100, "d") + "/x\tz.txt";
    EXPECT_EQ(std::string(UnableToOpenFile(path).what()), "Unable to open file \"" + path + "\"");
    // Only a quote, a backslash and a NUL byte are escaped in a path.
    EXPECT_EQ(QuotedPath(std::string("a\"b\\c\0d", 7)), "\"a\\\"b\\\\c\\0d\"");
}

} // namespace
} // namespace nivra
