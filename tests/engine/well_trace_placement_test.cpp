// A well's placement on a trace: its text form, and the trace each kind finds
// in a volume, with the X/Y read at the bytes the wells' options name.

#include "engine/core/user_error.h"
#include "engine/segy/segy_volume.h"
#include "engine/wells/traces_at_wells.h"
#include "engine/wells/well_trace_location.h"
#include "engine/wells/well_trace_placement.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace nivra {
namespace {

using testing::TempFolder;

// --- The text form ---------------------------------------------------------

struct PlacementTextCase {
    // The form as a user might type it, with stray spaces, signs or capitals where a case needs
    // them.
    const char* text;
    WellTracePlacement placement;
    const char* written; // the text the records hold
};

// Each case goes through the test once, so a new accepted form needs only a new row in the list of
// values.
class PlacementTextRead : public ::testing::TestWithParam<PlacementTextCase> {};

// Checks both directions. The input is parsed and compared, then written out, and the written form
// is parsed again. Input such as " -5 : +7 " must come out as "-5:7", so spelling differences in
// the input never reach the records.
TEST_P(PlacementTextRead, GivesThePlacementAndItsText) {
    const PlacementTextCase& c = GetParam();
    const WellTracePlacement placement = ParseWellTracePlacement(c.text);
    EXPECT_EQ(placement, c.placement);
    // Parsing sets this flag for every accepted form, xy and none included. It is what tells a
    // stated choice from a default placement.
    EXPECT_TRUE(placement.given);
    EXPECT_EQ(WellTracePlacementText(placement), c.written);
    // The written text reads back to the same placement.
    EXPECT_EQ(ParseWellTracePlacement(c.written), c.placement);
}

// The rows cover spaces around and inside the form, a plus sign, mixed case and both ends of the
// 32-bit range. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit a
// 32-bit int before the minus is applied.
INSTANTIATE_TEST_SUITE_P(
    Forms, PlacementTextRead,
    ::testing::Values(PlacementTextCase{"1200:3400", LinesPlacement(1200, 3400), "1200:3400"},
                      PlacementTextCase{" -5 : +7 ", LinesPlacement(-5, 7), "-5:7"},
                      PlacementTextCase{"2147483647:-2147483648",
                                        LinesPlacement(2147483647, -2147483647 - 1),
                                        "2147483647:-2147483648"},
                      PlacementTextCase{"trace:17", PositionPlacement(17), "trace:17"},
                      PlacementTextCase{"TRACE: 1", PositionPlacement(1), "trace:1"},
                      PlacementTextCase{"xy", XyPlacement(), "xy"},
                      PlacementTextCase{" XY", XyPlacement(), "xy"},
                      PlacementTextCase{"none", NonePlacement(), "none"},
                      PlacementTextCase{"None ", NonePlacement(), "none"}));

// Covers missing and extra parts, fractions, unknown words, and numbers one past the 32-bit
// maximum. Trace numbers count from 1, so trace:0 is refused like trace:-1. The message quotes the
// text exactly as given, so the " " case expects its space between the quotes.
TEST(PlacementTextRefusal, NamesTheTextAndListsTheForms) {
    for (const char* text :
         {"", " ", "1200", "1:2:3", "1:", ":2", "1.5:2", "2147483648:0", "trace:0", "trace:-1",
          "trace:", "trace:1.0", "trace 5", "x y", "nearest", "xy:1", "trace:2147483648"}) {
        try {
            ParseWellTracePlacement(text);
            // Reached only when nothing was thrown. The failure is non-fatal, so the remaining
            // texts are still tried.
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "\"" + std::string(text) +
                          "\" places no well on a trace: give IL:XL (inline and crossline, two "
                          "whole numbers), trace:T (the T-th trace of the file, from 1), xy (the "
                          "trace nearest the well's X/Y) or none (no trace, no tie)");
        }
    }
}

// A default placement is of the nearest-trace kind but not marked as given, so its text is empty,
// where a stated xy writes "xy".
TEST(PlacementText, NothingGivenHasNoText) {
    EXPECT_EQ(WellTracePlacementText(WellTracePlacement{}), "");
    EXPECT_FALSE(WellTracePlacement{}.given);
    EXPECT_EQ(WellTracePlacement{}.kind, WellTracePlacement::Kind::Xy);
    // Nearest by omission and nearest as given place alike but are recorded apart.
    EXPECT_NE(WellTracePlacement{}, XyPlacement());
}

// --- Which wells the tie looks for -------------------------------------------

TEST(PlacementTied, AWellWithoutCoordinatesSaysWhatWouldPlaceIt) {
    WellLogInput byOmission;
    byOmission.lasPath = "a.las";
    // A copy that differs only in its placement, so any difference between the two messages comes
    // from how the placement was chosen.
    WellLogInput byXy = byOmission;
    byXy.placement = XyPlacement();
    const std::string omitted = UnplaceableWellProblem(byOmission);
    const std::string given = UnplaceableWellProblem(byXy);
    EXPECT_NE(omitted.find("no inline and crossline are given"), std::string::npos) << omitted;
    EXPECT_NE(given.find("cannot be placed by xy"), std::string::npos) << given;
    // A user who asked for xy must not be told that inline and crossline are missing, as that
    // wording belongs to the default placement.
    EXPECT_EQ(given.find("no inline and crossline"), std::string::npos) << given;
    EXPECT_NE(given.find("a.las"), std::string::npos) << given;
}

// In these rows a well is tied when it has impedance in the window and its placement is not none.
// It is placed when it is tied and either names its trace or has an X/Y to search from. The last
// row shows that naming a trace is not enough without impedance.
TEST(PlacementTied, NoneGivesTheSpectrumOnly) {
    struct Row {
        WellTracePlacement placement;
        bool withXy;
        bool impedance;
        bool tied;
        bool placed;
    };
    const Row rows[] = {
        {WellTracePlacement{}, true, true, true, true},
        {WellTracePlacement{}, false, true, true, false},
        {XyPlacement(), false, true, true, false},
        {LinesPlacement(1, 2), false, true, true, true},
        {PositionPlacement(3), false, true, true, true},
        {NonePlacement(), true, true, false, false},
        {LinesPlacement(1, 2), true, false, false, false},
    };
    for (const Row& row : rows) {
        WellLogRecord well;
        well.input.placement = row.placement;
        // Without this the record keeps its initial X and Y, which stands for a LAS file that
        // gives no coordinates.
        if (row.withXy) {
            well.x = 1.0;
            well.y = 2.0;
        }
        // Only whether the list is empty matters to the expected results here; the two values
        // themselves are arbitrary.
        if (row.impedance) {
            well.windowImpedance = {1.0, 2.0};
        }
        const std::string which = WellTracePlacementText(row.placement);
        EXPECT_EQ(WellIsTied(well), row.tied) << which;
        EXPECT_EQ(WellIsPlaced(well), row.placed) << which;
    }
}

// --- The trace each kind finds ------------------------------------------------

// Inlines 1..3, crosslines 101..104, inline-major: 12 traces. Trace t (0-based)
// stands at X = 1000 + 20 (t % 4), Y = 5000 + 20 (t / 4) metres, stored at
// the 4-byte fields kPlacementXByte and kPlacementYByte (the source X/Y, not
// the CDP X/Y) with the scalar -100: the raw values are centimetres.
constexpr int kPlacementXByte = 73;
// Byte numbers count from 1 within the trace header, so X fills bytes 73 to 76 and Y fills 77 to
// 80.
constexpr int kPlacementYByte = 77;
// A negative scalar in SEG-Y means divide by its magnitude. The type is 16 bits wide because the
// header field is two bytes.
constexpr std::int16_t kPlacementScalar = -100;
// Three inlines times four crosslines. It must agree with the grid built below, since it also
// bounds the patch loop and sets the last valid position in the cases.
constexpr std::int64_t kPlacementTraces = 12;

// Writes the low width bytes of the value at a 0-based file offset, most significant byte first,
// as SEG-Y stores its header integers. For example -100 in two bytes becomes FF 9C. The conversion
// to unsigned keeps the bit pattern of negative values and makes the shifts plain.
void PlacementPatch(std::fstream& file, std::int64_t at, int width, std::int32_t value) {
    file.seekp(at);
    const auto bits = static_cast<std::uint32_t>(value);
    for (int b = width - 1; b >= 0; --b) {
        file.put(static_cast<char>((bits >> (8 * b)) & 0xFF));
    }
}

// Writes an ordinary grid volume first, then overwrites three header fields in every trace. The
// default coordinate bytes are left as the fixture wrote them, which the cases reading those bytes
// rely on.
std::string PlacementGrid(const TempFolder& folder) {
    const testing::SegyVolumeContent content = testing::GridVolume(
        5, false, 4, {1, 2, 3}, {101, 102, 103, 104}, [](int t, int i) { return t + i; });
    const std::string path = (folder.Path() / "placement.sgy").string();
    testing::WriteSegy(path, content);
    // Opening for both reading and writing keeps the existing content, whereas writing alone would
    // truncate it. Binary mode stops any newline translation of the patched bytes.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    for (std::int64_t t = 0; t < kPlacementTraces; ++t) {
        const std::int64_t header =
            testing::SegyFirstTraceOffset(content) + t * testing::SegyTraceBytes(content);
        // Trace 6 gets X = 1000 + 20 * 2 = 1040 and, from the next line, Y = 5000 + 20 * 1 = 5020.
        const auto x = static_cast<std::int32_t>(1000 + 20 * (t % 4));
        const auto y = static_cast<std::int32_t>(5000 + 20 * (t / 4));
        // The factor is +100, so 1040 m is stored as 104000 and the scalar brings it back to 1040.
        // The -1 turns the 1-based byte number into an offset from the header's start.
        PlacementPatch(file, header + kPlacementXByte - 1, 4, x * -kPlacementScalar);
        PlacementPatch(file, header + kPlacementYByte - 1, 4, y * -kPlacementScalar);
        PlacementPatch(file, header + kCoordinateScalarByte - 1, 2, kPlacementScalar);
    }
    // A stream error sticks, so one check covers all the patches above. It is EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(file.good()) << path;
    return path;
}

struct LocatePlacementCase {
    const char* name;
    WellTracePlacement placement;
    std::optional<std::pair<double, double>> xy; // the LAS file's X/Y
    bool sourceBytes;                            // the X/Y bytes of the grid; else the defaults
    // The 0-based trace index, then inline and crossline. Inline 3, crossline 102 is index (3 - 1)
    // * 4 + 1 = 9. It is empty both for a well that cannot be placed and for one that asked for
    // none; the problem text tells these apart.
    std::optional<WellTrace> trace;
    // The problem after "Well \"A.las\": ", with PATH for the volume's path;
    // empty: none.
    std::string problem;
};

// GoogleTest finds this by argument type and uses it to print a case by its name instead of a dump
// of its bytes.
void PrintTo(const LocatePlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class LocatePlacement : public ::testing::TestWithParam<LocatePlacementCase> {};

TEST_P(LocatePlacement, FindsTheTraceOfEachKind) {
    const LocatePlacementCase& c = GetParam();
    // Declared before the reader, so it is destroyed after it.
    const TempFolder folder;
    const std::string path = PlacementGrid(folder);
    const SegyReader volume(path);
    // The expected indices hold only for the full grid, so a wrong count stops the test here.
    ASSERT_EQ(volume.Layout().traceCount, kPlacementTraces);
    WellLogRecord well;
    well.input = {"/wells/A.las", "/wells/A_td.txt", c.placement};
    if (c.xy) {
        well.x = c.xy->first;
        well.y = c.xy->second;
    }
    WellLogOptions options;
    // When false, the options keep their own defaults, which the expected message of one case
    // gives as bytes 181-188.
    if (c.sourceBytes) {
        options.xByte = kPlacementXByte;
        options.yByte = kPlacementYByte;
    }
    const std::vector<WellPlacement> placed =
        LocateWellTraces(volume, VolumeSpectrumOptions{}, options, {well});
    // Fatal, because the checks below index the first element.
    ASSERT_EQ(placed.size(), 1u);
    // A nearest case works out by column and row: (1001, 5044) is closest to X 1000 and Y 5040,
    // which is column 0 of row 2, so index 8.
    EXPECT_EQ(placed[0].trace, c.trace);
    // The volume's path is known only at run time, while the cases are built before any test runs,
    // so the placeholder is filled in on a copy.
    std::string problem = c.problem;
    if (const auto at = problem.find("PATH"); at != std::string::npos) {
        problem.replace(at, 4, path);
    }
    EXPECT_EQ(placed[0].problem, problem.empty() ? "" : "Well \"A.las\": " + problem);
}

// (1043, 5016) m is nearest trace 6 (0-based): inline 2, crossline 103.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LocatePlacement,
    ::testing::Values(
        LocatePlacementCase{"Lines", LinesPlacement(3, 102), std::pair{1043.0, 5016.0}, true,
                            WellTrace{9, 3, 102}, ""},
        LocatePlacementCase{"FirstPosition", PositionPlacement(1), std::nullopt, false,
                            WellTrace{0, 1, 101}, ""},
        LocatePlacementCase{"PositionBeforeTheNearest", PositionPlacement(5),
                            std::pair{1043.0, 5016.0}, true, WellTrace{4, 2, 101}, ""},
        LocatePlacementCase{"LastPosition", PositionPlacement(kPlacementTraces), std::nullopt,
                            false, WellTrace{11, 3, 104}, ""},
        LocatePlacementCase{"PositionBeyondTheFile", PositionPlacement(kPlacementTraces + 1),
                            std::nullopt, false, std::nullopt,
                            "it is placed on trace 13, but SEG-Y volume \"PATH\" holds 12 traces"},
        LocatePlacementCase{"NoneIsNoProblem", NonePlacement(), std::pair{1043.0, 5016.0}, true,
                            std::nullopt, ""},
        LocatePlacementCase{"NearestAtTheGivenBytes", XyPlacement(), std::pair{1043.0, 5016.0},
                            true, WellTrace{6, 2, 103}, ""},
        LocatePlacementCase{"NearestByOmissionAtTheGivenBytes", WellTracePlacement{},
                            std::pair{1001.0, 5044.0}, true, WellTrace{8, 3, 101}, ""},
        LocatePlacementCase{"DefaultBytesHoldNoCoordinates", XyPlacement(),
                            std::pair{1043.0, 5016.0}, false, std::nullopt,
                            "every trace of SEG-Y volume \"PATH\" has CDP X and Y 0 (trace "
                            "header bytes 181-188), so its X and Y place it at no trace"},
        LocatePlacementCase{"NearestWithoutXy", XyPlacement(), std::nullopt, true, std::nullopt,
                            "its LAS file gives no X and Y, so it cannot be placed by xy; give "
                            "its trace as IL:XL or trace:T"},
        LocatePlacementCase{"NearestByOmissionWithoutXy", WellTracePlacement{}, std::nullopt, true,
                            std::nullopt,
                            "its LAS file gives no X and Y and no inline and crossline are "
                            "given for it, so no trace lies at it"}),
    [](const ::testing::TestParamInfo<LocatePlacementCase>& info) { return info.param.name; });

// When the X and Y fields do not adjoin, the message must give two byte ranges instead of the
// single joined one.
TEST(LocatePlacementBytes, SeparateFieldsAreNamedEach) {
    const TempFolder folder;
    const std::string path = PlacementGrid(folder);
    const SegyReader volume(path);
    WellLogRecord well;
    well.input = {"/wells/A.las", "/wells/A_td.txt", XyPlacement()};
    // These are the exact source coordinates of trace 0, yet no trace is found, because the search
    // reads only the bytes the options name.
    well.x = 1000.0;
    well.y = 5000.0;
    WellLogOptions options;
    options.xByte = 21; // the CDP ensemble number, 0 in the grid
    options.yByte = 41;
    const auto placed = LocateWellTraces(volume, VolumeSpectrumOptions{}, options, {well});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].problem, "Well \"A.las\": every trace of SEG-Y volume \"" + path +
                                     "\" has CDP X and Y 0 (trace header bytes 21-24 and "
                                     "41-44), so its X and Y place it at no trace");
}

// A field starting at byte 238 would run to 241, one past the header, and the last start that fits
// is 237. Byte 0 lies before the first. Such an option throws instead of becoming a problem
// recorded for one well.
TEST(LocatePlacementBytes, ABytePastTheHeaderIsRefused) {
    const TempFolder folder;
    const std::string path = PlacementGrid(folder);
    const SegyReader volume(path);
    const std::vector<WellLogRecord> wells(1);
    // Each row pairs one bad byte with a valid one, so the message must name the coordinate at
    // fault.
    for (const auto& [x, y, named] :
         {std::tuple{238, 185, "X byte 238"}, std::tuple{181, 0, "Y byte 0"}}) {
        WellLogOptions options;
        options.xByte = x;
        options.yByte = y;
        try {
            LocateWellTraces(volume, VolumeSpectrumOptions{}, options, wells);
            ADD_FAILURE() << named;
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "SEG-Y volume \"" + path + "\": the " + named +
                          " does not hold a 4-byte field in the 240-byte trace header (bytes 1 "
                          "to 237 do)");
        }
    }
}

} // namespace
} // namespace nivra
