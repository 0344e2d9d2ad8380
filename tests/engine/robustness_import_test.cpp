// Any bytes as a spectrum file: the load succeeds, or it ends with one of the
// load messages and leaves the design exactly as it was, in every load state
// and both number locales. A load that completes the pair may also end with
// the message of the design run it starts; the load then stands. Inputs are
// seeded pseudo-random byte strings and mutations of valid files, the same on
// every run.

#include "engine/core/user_error.h"
#include "engine/design/design_run.h"
#include "engine/design/operator_design.h"
#include "engine/design/spectrum_import.h"
#include "tests/engine/robustness_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace nivra {
namespace {

using robustness::Draws;
using robustness::Escaped;

constexpr std::size_t kRandomInputs = 1500;
constexpr std::size_t kMutatedInputs = 1500;
constexpr std::size_t kMaxRandomLength = 160;
constexpr std::string_view kSyntaxBytes = "0123456789.,-+eE\t\n\r ";

enum class LoadState { Nothing, SeismicOnly, WellOnly, Both };
enum class Kind { Seismic, Well };

struct ImportCase {
    LoadState state;
    Kind kind;
    bool comma;
};

std::string Name(const ImportCase& c) {
    const char* states[] = {"Nothing", "SeismicOnly", "WellOnly", "Both"};
    return std::string(states[static_cast<int>(c.state)]) + "Then" +
           (c.kind == Kind::Seismic ? "Seismic" : "Well") + (c.comma ? "Comma" : "Point");
}

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << Name(c);
}

char AnyByte(Draws& draws) {
    return draws.OneIn(2) ? kSyntaxBytes[draws.Below(kSyntaxBytes.size())]
                          : static_cast<char>(draws.Next() & 0xFF);
}

std::string RandomBytes(Draws& draws) {
    std::string s(draws.Below(kMaxRandomLength + 1), '\0');
    for (char& c : s) {
        c = AnyByte(draws);
    }
    return s;
}

// One to four edits of a valid file: a byte replaced, inserted or removed, a
// line doubled, or the tail cut off.
std::string Mutated(std::string text, Draws& draws) {
    const std::size_t edits = 1 + draws.Below(4);
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = draws.Below(text.size());
        switch (draws.Below(5)) {
        case 0:
            text[at] = AnyByte(draws);
            break;
        case 1:
            text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), AnyByte(draws));
            break;
        case 2:
            text.erase(at, 1);
            break;
        case 3: {
            const std::size_t start =
                text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
            const std::size_t end = text.find('\n', at);
            const std::string line =
                text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
            text.insert(start, line);
            break;
        }
        default:
            text.resize(at);
            break;
        }
    }
    return text;
}

class ImportRobustness : public ::testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        const ImportCase c = GetParam();
        decimal_ = c.comma ? ',' : '.';
        numbers_ = c.comma ? NumberLocale::Comma() : NumberLocale::Point();
        if (c.state == LoadState::SeismicOnly || c.state == LoadState::Both) {
            LoadSeismicSpectrumText(design_, robustness::SeismicText(40, decimal_), "seismic.txt",
                                    numbers_);
        }
        if (c.state == LoadState::WellOnly || c.state == LoadState::Both) {
            LoadWellSpectrumText(design_, robustness::WellText(30, decimal_), "well.txt", numbers_);
        }
        if (c.state == LoadState::Both) {
            RecomputeDesign(design_, numbers_);
        }
    }

    // Loads text into a copy of the prepared design and checks the outcome.
    void Check(const std::string& text) {
        const ImportCase c = GetParam();
        OperatorDesign d = design_;
        try {
            if (c.kind == Kind::Seismic) {
                LoadSeismicSpectrumText(d, text, "fuzzed.txt", numbers_);
            } else {
                LoadWellSpectrumText(d, text, "fuzzed.txt", numbers_);
            }
        } catch (const UserError& e) {
            ++failures_;
            // A load that went through and left both spectra loaded runs the
            // design, and that run may stop: the load itself stands.
            const std::string& loadedName =
                c.kind == Kind::Seismic ? d.inputs.SeismicFileName : d.inputs.WellFileName;
            const bool runAfterLoad = BothSpectraLoaded(d) && loadedName == "fuzzed.txt";
            if (runAfterLoad) {
                EXPECT_TRUE(robustness::IsRunMessage(e.what()))
                    << e.what() << " for " << Escaped(text);
            } else {
                EXPECT_TRUE(robustness::IsLoadMessage(e.what()))
                    << e.what() << " for " << Escaped(text);
                EXPECT_TRUE(d == design_)
                    << "a failed load changed the design: " << e.what() << " for " << Escaped(text);
            }
            return;
        }
        ++successes_;
        if (c.kind == Kind::Seismic) {
            EXPECT_TRUE(d.inputs.SeismicLoaded);
            EXPECT_EQ(d.inputs.SeismicFileName, "fuzzed.txt");
            EXPECT_EQ(d.inputs.SeismicSpectrumNormalised.Count(), d.inputs.SeismicSpectrum.Count());
        } else {
            EXPECT_TRUE(d.inputs.WellLoaded);
            EXPECT_EQ(d.inputs.WellFileName, "fuzzed.txt");
            EXPECT_TRUE(d.result.WellFitPointsLog10 == d.inputs.WellSpectrumLog10);
        }
        EXPECT_EQ(robustness::FirstNonFiniteList(d), "") << "for " << Escaped(text);
    }

    OperatorDesign design_;
    NumberLocale numbers_;
    char decimal_ = '.';
    std::size_t failures_ = 0;
    std::size_t successes_ = 0;
};

TEST_P(ImportRobustness, RandomBytesLoadOrLeaveTheDesignAlone) {
    Draws draws(0x5EED0001u + static_cast<std::uint64_t>(GetParam().state) * 8 +
                static_cast<std::uint64_t>(GetParam().kind) * 2 + GetParam().comma);
    for (std::size_t i = 0; i < kRandomInputs && !HasFailure(); ++i) {
        Check(RandomBytes(draws));
    }
    // Random bytes are nearly never a spectrum: the refusal path is what ran.
    EXPECT_GT(failures_, 0u);
}

TEST_P(ImportRobustness, MutatedFilesLoadOrLeaveTheDesignAlone) {
    Draws draws(0x5EED1001u + static_cast<std::uint64_t>(GetParam().state) * 8 +
                static_cast<std::uint64_t>(GetParam().kind) * 2 + GetParam().comma);
    const std::string valid = GetParam().kind == Kind::Seismic
                                  ? robustness::SeismicText(12, decimal_)
                                  : robustness::WellText(12, decimal_);
    for (std::size_t i = 0; i < kMutatedInputs && !HasFailure(); ++i) {
        Check(Mutated(valid, draws));
    }
    // Small edits of a valid file both pass and fail: both paths ran.
    EXPECT_GT(failures_, 0u);
    EXPECT_GT(successes_, 0u);
}

std::vector<ImportCase> AllCases() {
    std::vector<ImportCase> cases;
    for (const LoadState s :
         {LoadState::Nothing, LoadState::SeismicOnly, LoadState::WellOnly, LoadState::Both}) {
        for (const Kind k : {Kind::Seismic, Kind::Well}) {
            for (const bool comma : {false, true}) {
                cases.push_back({s, k, comma});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllStates, ImportRobustness, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ImportCase>& info) {
                             return Name(info.param);
                         });

} // namespace
} // namespace nivra
