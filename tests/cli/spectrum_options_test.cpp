// The volume spectrum options as the tools parse them: what each one becomes,
// and which values are usage errors before any file is read.

#include "cli/batch_options.h"
#include "cli/spectrum_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nivra::cli {
namespace {

// Follows the spectrum options from command-line words to the options the engine takes, without
// running a tool. Parsed declares the options on a fresh CLI11 app, parses and then converts, so
// an error from either stage reaches the caller as an exception. CLI11 expects a vector of
// arguments in reverse order, which is why the words are turned round first. The last test goes
// through the design tool's own declarations instead and stops before conversion.
VolumeSpectrumOptions Parsed(const std::vector<std::string>& args) {
    CLI::App app;
    SpectrumArgs spectrum;
    int threads = 0;
    DeclareSpectrumOptions(app, spectrum, NumberLocale::Point());
    DeclareThreadsOption(app, threads);
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(reversed);
    return ToVolumeSpectrumOptions(spectrum, threads, NumberLocale::Point());
}

TEST(SpectrumOptions, DefaultsAreTheEngineDefaults) {
    const VolumeSpectrumOptions o = Parsed({});
    const VolumeSpectrumOptions engine;
    EXPECT_FALSE(o.windowS);
    EXPECT_FALSE(o.inlines);
    EXPECT_FALSE(o.crosslines);
    EXPECT_FALSE(o.traces);
    EXPECT_EQ(o.inlineByte, engine.inlineByte);
    EXPECT_EQ(o.crosslineByte, engine.crosslineByte);
    EXPECT_EQ(o.every, 1);
    EXPECT_FALSE(o.nfft);
    // Zero stands for an option that was not given; typed as --threads 0 it is refused, as the
    // malformed cases below show.
    EXPECT_EQ(o.threads, 0);
    EXPECT_EQ(o.byteOrder, SegyByteOrder::Detect);
}

TEST(SpectrumOptions, EveryOptionReachesTheEngine) {
    // Also covers spellings that could trip the parser: values that begin with a minus sign, an
    // exponent, the form with an equals sign, a range of one crossline (7:7) and a byte order in
    // capitals.
    const VolumeSpectrumOptions o =
        Parsed({"--window", "-0.1:1.5e0", "--inlines", "-5:20", "--crosslines=7:7", "--traces",
                "3:40", "--inline-byte", "9", "--crossline-byte", "237", "--every", "4", "--nfft",
                "1000", "--threads", "3", "--endian", "LITTLE"});
    ASSERT_TRUE(o.windowS);
    EXPECT_EQ(o.windowS->first, -0.1);
    EXPECT_EQ(o.windowS->second, 1.5);
    ASSERT_TRUE(o.inlines);
    EXPECT_EQ(*o.inlines, std::make_pair(-5, 20));
    ASSERT_TRUE(o.crosslines);
    EXPECT_EQ(*o.crosslines, std::make_pair(7, 7));
    ASSERT_TRUE(o.traces);
    EXPECT_EQ(*o.traces, (std::pair<std::int64_t, std::int64_t>{3, 40}));
    EXPECT_EQ(o.inlineByte, 9);
    EXPECT_EQ(o.crosslineByte, 237);
    EXPECT_EQ(o.every, 4);
    EXPECT_EQ(o.nfft, 1000);
    EXPECT_EQ(o.threads, 3);
    EXPECT_EQ(o.byteOrder, SegyByteOrder::LittleEndian);
}

TEST(SpectrumOptions, CommaLocaleReadsTheWindowWithItsSeparator) {
    SpectrumArgs spectrum;
    // Fills the field directly and skips the command line, so only the conversion is tested: the
    // colon splits the text and the commas are decimal marks, giving 0.25 and 1.5.
    spectrum.window = "0,25:1,5";
    const VolumeSpectrumOptions o = ToVolumeSpectrumOptions(spectrum, 0, NumberLocale::Comma());
    ASSERT_TRUE(o.windowS);
    EXPECT_EQ(o.windowS->first, 0.25);
    EXPECT_EQ(o.windowS->second, 1.5);
}

TEST(SpectrumOptions, MalformedValuesAreUsageErrors) {
    // Several values sit just past a limit: byte 238 fails where 237 is accepted above, and trace
    // 0 fails because traces count from 1. A window must have length, so 0.5:0.5 fails although
    // 7:7 is a valid crossline range.
    const std::vector<std::vector<std::string>> cases = {
        {"--window", "0.5"},      {"--window", "0.5:0.5"},
        {"--window", "1:0.5"},    {"--window", "a:1"},
        {"--window", "0:1:2"},    {"--inlines", "5"},
        {"--inlines", "9:3"},     {"--inlines", "1.5:3"},
        {"--crosslines", "x:y"},  {"--inline-byte", "0"},
        {"--inline-byte", "238"}, {"--crossline-byte", "-1"},
        {"--every", "0"},         {"--every", "two"},
        {"--nfft", "7"},          {"--nfft", "0"},
        {"--threads", "0"},       {"--threads", "many"},
        {"--endian", "middle"},   {"--window"},
        {"--traces", "0:5"},      {"--traces", "-2:5"},
        {"--traces", "5:3"},      {"--traces", "1.5:3"},
        {"--traces", "7"},        {"--traces", "1:x"},
    };
    for (const auto& args : cases) {
        // ParseError is the base of CLI11's ValidationError, so either kind satisfies this.
        EXPECT_THROW(Parsed(args), CLI::ParseError) << args[0] << ' ' << args.back();
    }
}

TEST(SpectrumOptions, VolumesAreToldByTheirExtension) {
    // The bare name ".segy" counts as a volume, although std::filesystem would report no extension
    // for it.
    for (const char* path : {"a.sgy", "A.SGY", "dir.x/b.Segy", ".segy", "x.sEgY"}) {
        EXPECT_TRUE(IsVolumePath(path)) << path;
    }
    for (const char* path : {"a.txt", "sgy", "a.sgy.txt", "a.segy ", "a.sg", "a_sgy"}) {
        EXPECT_FALSE(IsVolumePath(path)) << path;
    }
}

// nivra-design takes the same options, and only with a volume.
TEST(SpectrumOptions, DesignRefusesThemWithATextSpectrum) {
    const auto parse = [](std::vector<std::string> args) {
        CLI::App app;
        BatchOptions options;
        DeclareBatchOptions(app, options, NumberLocale::Point());
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        return options;
    };
    EXPECT_THROW(parse({"s.txt", "w.txt", "--window", "0:1"}), CLI::ValidationError);
    EXPECT_THROW(parse({"s.txt", "w.txt", "--threads", "2"}), CLI::ValidationError);
    EXPECT_THROW(parse({"s.txt", "w.txt", "--traces", "1:9"}), CLI::ValidationError);
    const BatchOptions o = parse({"s.SGY", "w.txt", "--window", "0:1", "--threads", "2"});
    // The window is still the typed text at this stage; parsing has not turned it into numbers.
    EXPECT_EQ(o.volume.window, "0:1");
    EXPECT_EQ(o.volumeThreads, 2);
    // The same pair without volume options passes, so the refusals above come from those options.
    EXPECT_NO_THROW(parse({"s.txt", "w.txt"}));
}

} // namespace
} // namespace nivra::cli
