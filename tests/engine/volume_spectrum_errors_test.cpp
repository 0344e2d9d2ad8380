// What the volume spectrum refuses: one UserError naming the file and, where a
// trace is at fault, the trace by its position and line numbers.

#include "engine/segy/volume_spectrum.h"
#include "tests/engine/segy_fixture.h"
#include "tests/engine/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace nivra {
namespace {

using testing::GridVolume;
using testing::SegyVolumeContent;
using testing::TempFolder;

// Six IEEE traces of 50 samples at 4 ms (0 to 0.196 s), inlines 3 and 1,
// crosslines 12, 10, 11, every trace live.
SegyVolumeContent Volume() {
    // The numbers are out of order on purpose of the messages below: traces 1 to 3 are inline 3
    // with crosslines 12, 10, 11, and traces 4 to 6 are inline 1 with the same. A check that
    // sorted or counted lines would name the wrong ones. The sine varies along each trace, which
    // keeps it live.
    SegyVolumeContent content = GridVolume(5, false, 50, {3, 1}, {12, 10, 11},
                                           [](int t, int i) { return std::sin(0.3 * i + t); });
    for (auto& trace : content.traces) {
        // Matches the 4000 microseconds of the binary header, so a case has to change a trace to
        // make the two disagree.
        trace.intervalUs = 4000;
    }
    return content;
}

// One fault per case: the first function spoils the contents before they are written, the second
// the options before the run. The text is a part of the expected message, not all of it.
struct VolumeSpectrumErrorsErrorCase {
    const char* name;
    std::function<void(SegyVolumeContent&)> volume;
    std::function<void(VolumeSpectrumOptions&)> options;
    const char* says;
};

// Without this, GoogleTest would print the bytes of the function objects.
void PrintTo(const VolumeSpectrumErrorsErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusesWithAClearMessage : public ::testing::TestWithParam<VolumeSpectrumErrorsErrorCase> {};

// Starts from a volume and options that would be accepted, lets the case change them, and checks
// the message of the refusal.
TEST_P(RefusesWithAClearMessage, NamingTheFile) {
    const VolumeSpectrumErrorsErrorCase& c = GetParam();
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content = Volume();
    // Must come before WriteSegy, or the file would hold the unspoiled volume.
    c.volume(content);
    testing::WriteSegy(path, content);
    VolumeSpectrumOptions options;
    c.options(options);
    try {
        ComputeVolumeSpectrum(path, options);
        // Getting here means that the spectrum was computed in spite of the fault.
        FAIL() << "accepted";
    } catch (const UserError& e) {
        const std::string message = e.what();
        // With a start of 0, rfind can match at the beginning alone, so this tests the prefix: 0
        // when the message opens with the file's name, npos otherwise.
        EXPECT_EQ(message.rfind("SEG-Y volume \"" + path + "\": ", 0), 0u) << message;
        // Looks for the case's text anywhere, so some cases give just the telling part of a long
        // message.
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
}

// For cases whose fault is in the options alone; the volume is written as built.
void Nothing(SegyVolumeContent&) {}
// For cases whose fault is in the volume alone.
void Defaults(VolumeSpectrumOptions&) {}

// Messages count traces from 1 and the code from 0, so spoiling traces[4] is reported as trace 5.
// The two NFFT cases are kept apart: 101 is long enough but odd, 48 is even but under the 50
// samples of the window. A 4-byte field at byte 238 would need bytes 238 to 241 of a 240-byte
// trace header.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusesWithAClearMessage,
    ::testing::Values(
        VolumeSpectrumErrorsErrorCase{
            "window_before_the_trace", Nothing,
            [](VolumeSpectrumOptions& o) {
                // The end lies inside the traces, so the start before 0 is the fault.
                o.windowS = {{-0.01, 0.1}};
            },
            "the window -0.01:0.1 s reaches outside the traces: the traces hold samples 0 "
            "to 49 (0 to 0.196 s)"},
        VolumeSpectrumErrorsErrorCase{"window_after_the_trace", Nothing,
                                      [](VolumeSpectrumOptions& o) {
                                          // The last sample is at 49 x 0.004 = 0.196 s, so 0.2 s
                                          // is one sample too far.
                                          o.windowS = {{0.1, 0.2}};
                                      },
                                      "reaches outside the traces"},
        VolumeSpectrumErrorsErrorCase{"window_before_a_late_delay",
                                      [](SegyVolumeContent& s) {
                                          for (auto& t : s.traces) {
                                              // All traces get the same delay, so they still agree
                                              // with one another. They now run from 0.5 to 0.5 +
                                              // 0.196 = 0.696 s, and the window ends long before.
                                              t.delayMs = 500;
                                          }
                                      },
                                      [](VolumeSpectrumOptions& o) {
                                          o.windowS = {{0.1, 0.2}};
                                      },
                                      "the traces hold samples 0 to 49 (0.5 to 0.696 s)"},
        VolumeSpectrumErrorsErrorCase{"window_of_7_samples", Nothing,
                                      [](VolumeSpectrumOptions& o) {
                                          // Both ends count: 0 to 0.024 s at 4 ms is samples 0 to
                                          // 6, which is 7, one short of the minimum.
                                          o.windowS = {{0.0, 0.024}};
                                      },
                                      "holds fewer than 8 samples"},
        VolumeSpectrumErrorsErrorCase{"window_reversed", Nothing,
                                      [](VolumeSpectrumOptions& o) {
                                          // Both times lie within the traces; a reversed window is
                                          // refused with the same words as one that is too short.
                                          o.windowS = {{0.1, 0.05}};
                                      },
                                      "holds fewer than 8 samples"},
        VolumeSpectrumErrorsErrorCase{
            "window_not_a_number", Nothing,
            [](VolumeSpectrumOptions& o) {
                // NaN makes every ordered comparison false, so a plain test against the bounds
                // might let it through; the message shows that it is told apart.
                o.windowS = {{std::numeric_limits<double>::quiet_NaN(), 0.1}};
            },
            "the window's times must be finite"},
        VolumeSpectrumErrorsErrorCase{"traces_of_7_samples",
                                      [](SegyVolumeContent& s) {
                                          // The count and the sample vectors shrink together, so
                                          // the written file stays consistent and is merely too
                                          // short.
                                          s.samplesPerTrace = 7;
                                          for (auto& t : s.traces) {
                                              t.samples.resize(7);
                                          }
                                      },
                                      Defaults,
                                      "its traces hold 7 samples; the spectrum needs at least 8"},
        VolumeSpectrumErrorsErrorCase{
            "delay_differs", [](SegyVolumeContent& s) { s.traces[4].delayMs = 8; }, Defaults,
            "trace 5 (inline 1, crossline 10) starts at a delay of 8 ms (trace header "
            "bytes 109-110), but the first selected trace (trace 1) at 0 ms"},
        VolumeSpectrumErrorsErrorCase{
            "interval_differs", [](SegyVolumeContent& s) { s.traces[2].intervalUs = 2000; },
            Defaults,
            "trace 3 (inline 3, crossline 11) has a sample interval of 2000 microseconds "
            "(trace header bytes 117-118), but the binary header (bytes 3217-3218) says "
            "4000"},
        VolumeSpectrumErrorsErrorCase{
            "nan_sample",
            [](SegyVolumeContent& s) {
                // Index 3 is trace 4 in the message, and sample 10 lies at 10 x 0.004 = 0.04 s.
                s.traces[3].samples[10] = std::numeric_limits<double>::quiet_NaN();
            },
            Defaults,
            "trace 4 (inline 1, crossline 12) has a sample that is not a finite number "
            "(NaN or infinite) at 0.04 s (sample 10)"},
        VolumeSpectrumErrorsErrorCase{
            "infinite_sample",
            [](SegyVolumeContent& s) {
                // The very first sample of the file, and a negative infinity, so a search for NaN
                // alone or one that starts late would miss it.
                s.traces[0].samples[0] = -std::numeric_limits<double>::infinity();
            },
            Defaults, "trace 1 (inline 3, crossline 12) has a sample that is not a finite"},
        VolumeSpectrumErrorsErrorCase{
            "no_live_trace",
            [](SegyVolumeContent& s) {
                for (auto& t : s.traces) {
                    // The constants are 6 on inline 3 and 2 on inline 1. They are not 0, so it is
                    // the lack of change within a trace that makes it not live.
                    std::fill(t.samples.begin(), t.samples.end(), t.inlineNumber * 2.0);
                }
            },
            Defaults, "none of the 6 selected traces is live: the window of every one is constant"},
        VolumeSpectrumErrorsErrorCase{
            "no_trace_in_the_ranges", Nothing,
            [](VolumeSpectrumOptions& o) {
                // Inline 2 lies between the inlines present, 1 and 3, but no trace has it.
                // Crosslines 10 and 11 do exist, so the two ranges have to be applied together.
                o.inlines = {{2, 2}};
                o.crosslines = {{10, 11}};
            },
            "no trace lies in the inline range 2:2 (trace header bytes 189-192) and the "
            "crossline range 10:11 (trace header bytes 193-196)"},
        VolumeSpectrumErrorsErrorCase{"range_reversed", Nothing,
                                      [](VolumeSpectrumOptions& o) {
                                          // Both numbers occur in the volume; the order is what
                                          // makes the range empty.
                                          o.crosslines = {{12, 10}};
                                      },
                                      "the crossline range 12:10 is empty"},
        VolumeSpectrumErrorsErrorCase{"nfft_odd", Nothing,
                                      [](VolumeSpectrumOptions& o) { o.nfft = 101; },
                                      "NFFT 101 must be even"},
        VolumeSpectrumErrorsErrorCase{"nfft_below_the_window", Nothing,
                                      [](VolumeSpectrumOptions& o) { o.nfft = 48; },
                                      "NFFT 48 is shorter than the window's 50 samples"},
        VolumeSpectrumErrorsErrorCase{"every_0", Nothing,
                                      [](VolumeSpectrumOptions& o) { o.every = 0; },
                                      "the trace step (every K) is 0"},
        VolumeSpectrumErrorsErrorCase{"inline_byte_past_the_header", Nothing,
                                      [](VolumeSpectrumOptions& o) { o.inlineByte = 238; },
                                      "the inline byte 238 does not hold a 4-byte field"},
        VolumeSpectrumErrorsErrorCase{"negative_threads", Nothing,
                                      [](VolumeSpectrumOptions& o) { o.threads = -1; },
                                      "-1 threads"}),
    [](const ::testing::TestParamInfo<VolumeSpectrumErrorsErrorCase>& info) {
        // Becomes part of the test's name, so case names must be unique and keep to letters,
        // digits and underscores.
        return info.param.name;
    });

// Delays and intervals of traces left out by the options do not matter.
TEST(SelectVolumeTraces, ChecksOnlyTheSelectedTraces) {
    const TempFolder folder;
    const std::string path = (folder.Path() / "v.sgy").string();
    SegyVolumeContent content = Volume();
    // This trace and the next are on inline 3. Either change would be refused if its trace were
    // selected.
    content.traces[0].delayMs = 40;
    content.traces[1].intervalUs = 1000;
    testing::WriteSegy(path, content);
    VolumeSpectrumOptions options;
    // Keeps the last three traces of the file, which still have no delay and 4000 microseconds.
    options.inlines = {{1, 1}};
    const VolumeSelection selection = SelectVolumeTraces(path, options);
    // Positions from 0 here, unlike the trace numbers in the messages.
    EXPECT_EQ(selection.traces, (std::vector<std::int64_t>{3, 4, 5}));
    // Taken from the first selected trace; the first trace in the file would give 0.04.
    EXPECT_EQ(selection.firstDelayS, 0.0);
    // The full computation must accept the same selection, not just the step that picks the
    // traces.
    EXPECT_EQ(ComputeVolumeSpectrum(path, options).liveTraces, 3);
}

} // namespace
} // namespace nivra
