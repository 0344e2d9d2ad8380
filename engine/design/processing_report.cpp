/*
 * Turns a design into lines of text, a heading followed by tab-indented label and value pairs, and
 * leaves writing them out to the caller. BuildProcessingReport writes the fixed summary first and
 * then appends the volume, well and scorecard sections, each only when the design holds its
 * optional record. WindowReportLines gives a shorter block for one further window and shares the
 * scorecard section with the main report. Both wrap the caller's separators and one digit count in
 * a small number function and hand it to the section helpers, so floating-point values are
 * formatted alike throughout.
 */
#include "engine/design/processing_report.h"

#include "engine/core/format_general.h"
#include "engine/wells/time_depth_cleaning.h"

#include <cmath>

namespace nivra {

namespace {
// Passed to FormatGeneral by both public functions; changing it changes the main report and the
// window blocks together.
constexpr int kReportDigits = 4;

// The byte argument is where a four-byte header field starts, so the end printed is byte + 3: a
// range of 100 to 200 at byte 189 gives "100 to 200 (bytes 189-192)". Without a range no header
// field limits the selection, and the byte is not printed.
std::string LineRange(const std::optional<std::pair<std::int32_t, std::int32_t>>& range, int byte) {
    if (!range) {
        return "all";
    }
    return std::to_string(range->first) + " to " + std::to_string(range->second) + " (bytes " +
           std::to_string(byte) + "-" + std::to_string(byte + 3) + ")";
}

const char* ByteOrderName(SegyByteOrder order) {
    switch (order) {
    case SegyByteOrder::BigEndian:
        return "big-endian";
    case SegyByteOrder::LittleEndian:
        return "little-endian";
    case SegyByteOrder::Detect:
        // Leaves the switch for the shared return below, which also serves a value outside the
        // enumerators. The word reports the option that was set, not which order was found.
        break;
    }
    return "detected";
}

// The volume the seismic spectrum was computed from, and how: after the
// report's other lines, so a report of a text spectrum keeps its lines.
template <typename Number>
void AddVolumeLines(const SeismicVolumeSource& volume, const Number& number,
                    std::vector<std::string>& lines) {
    const VolumeSpectrumOptions& options = volume.options;
    lines.push_back("Seismic Volume:");
    lines.push_back("\t" + volume.path);
    // An unset window means no time limit was given, so words stand in for the two times.
    lines.push_back("\tWindow: \t" + (options.windowS ? number(options.windowS->first) + " to " +
                                                            number(options.windowS->second) + " s"
                                                      : std::string("whole trace")));
    lines.push_back("\tInlines: \t" + LineRange(options.inlines, options.inlineByte));
    lines.push_back("\tCrosslines: \t" + LineRange(options.crosslines, options.crosslineByte));
    // A trace range adds a tenth line to the nine of this section.
    if (options.traces) {
        // Only when given: a report without it keeps its lines.
        lines.push_back("\tTraces: \t" + std::to_string(options.traces->first) + " to " +
                        std::to_string(options.traces->second) + " (positions in the file)");
    }
    lines.push_back("\tEvery: \t" + std::to_string(options.every));
    // The std::string is needed because the label and the name are both character pointers, which
    // + cannot join.
    lines.push_back("\tByte order: \t" + std::string(ByteOrderName(options.byteOrder)));
    lines.push_back("\tNFFT: \t" + std::to_string(volume.nfft));
    lines.push_back("\tLive traces: \t" + std::to_string(volume.liveTraces));
}

// The wells the well spectrum was computed from, and how: after every other
// line, so the lines of a text well spectrum stay as they are.
template <typename Number>
void AddWellLines(const WellLogsSource& wells, const Number& number,
                  std::vector<std::string>& lines) {
    const WellLogOptions& options = wells.options;
    lines.push_back("Well Logs:");
    for (const WellLogRecord& well : wells.wells) {
        // Fields are separated by tabs: LAS path, time-depth path and, only when the table was
        // cleaned, a third field saying how.
        std::string line = "\t" + well.input.lasPath + "\t" + well.input.timeDepthPath;
        if (well.timeDepthCleaning.Any()) {
            line += "\t" + TimeDepthCleaningText(well.timeDepthCleaning);
        }
        lines.push_back(line);
    }
    lines.push_back("\tWindow: \t" + number(options.windowS.first) + " to " +
                    number(options.windowS.second) + " s");
    lines.push_back("\tdt: \t" + number(options.sampleInterval) + " s");
    lines.push_back("\tNFFT: \t" + std::to_string(wells.nfft));
    const WellCurveChoice& curves = options.curves;
    // A named impedance curve takes precedence; otherwise the line shows the product that stands
    // for it, so density curve "RHOB" and sonic curve "DT" read "RHOB x DT".
    lines.push_back("\tImpedance: \t" + (curves.impedanceCurve
                                             ? *curves.impedanceCurve
                                             : curves.densityCurve + " x " + curves.sonicCurve));
}

// The scorecard of the last completed run: after every other line, so the
// lines before it stay as they are. A number that does not exist reads "none".
template <typename Number>
void AddScorecardLines(const QcScorecard& qc, const Number& number,
                       std::vector<std::string>& lines) {
    // Each measure is tested by itself, so one that is missing still keeps its labelled line and
    // the five lines stay in place.
    const std::string none = "none";
    lines.push_back("QC Scorecard:");
    lines.push_back("\tShape misfit: \t" +
                    (qc.shapeMisfitDb ? number(*qc.shapeMisfitDb) + " dB" : none));
    lines.push_back("\tMatched band: \t" + (qc.matchedBandHz
                                                ? number(qc.matchedBandHz->first) + " to " +
                                                      number(qc.matchedBandHz->second) + " Hz"
                                                : none));
    lines.push_back("\tEnergy kept: \t" +
                    (qc.energyKeptPercent ? number(*qc.energyKeptPercent) + " %" : none));
    std::string length = none;
    if (qc.suggestedLengthSamples) {
        length = std::to_string(*qc.suggestedLengthSamples) + " samples";
        // The seconds are only an addition to the sample count: 101 samples at 0.002 s read "101
        // samples (0.202 s)", and without a count the line stays "none" even if seconds are set.
        if (qc.suggestedLengthS) {
            length += " (" + number(*qc.suggestedLengthS) + " s)";
        }
    }
    lines.push_back("\tSuggested length: \t" + length);
    lines.push_back("\tPhase: \t" + (qc.phaseDeg ? number(*qc.phaseDeg) + " deg" : none));
    for (const WellTie& tie : qc.wellTies) {
        // A tie with a problem has no meaningful numbers, so its text replaces the whole line;
        // tie.well is not added, and the remaining wells are still listed.
        if (!tie.problem.empty()) {
            lines.push_back("\tWell tie: \t" + tie.problem);
            continue;
        }
        lines.push_back("\tWell tie: \t" + tie.well + " (inline " +
                        std::to_string(tie.inlineNumber) + ", crossline " +
                        std::to_string(tie.crosslineNumber) + "): r = " + number(tie.r) +
                        " at lag " + std::to_string(tie.lagSamples) + " samples");
    }
    // This reason concerns the ties as a whole and comes after the lines of single wells, not
    // instead of them.
    if (!qc.wellTieProblem.empty()) {
        lines.push_back("\tWell tie: \t" + qc.wellTieProblem);
    }
    // Written without a leading tab, so the warning stands at the level of the headings.
    if (PolarityLooksReversed(qc)) {
        lines.push_back(kReversedPolarityWarning);
    }
}
} // namespace

std::optional<std::vector<std::string>> BuildProcessingReport(const OperatorDesign& design,
                                                              const std::string& sampleCountText,
                                                              const NumberLocale& numbers) {
    // Checked before anything is read, so the lines below can rely on both spectra being loaded.
    if (!design.inputs.SeismicLoaded || !design.inputs.WellLoaded) {
        return std::nullopt;
    }
    // Holds the locale by reference, which is enough because the function is used only during this
    // call.
    const auto number = [&numbers](double value) {
        return FormatGeneral(value, kReportDigits, numbers);
    };

    std::vector<std::string> lines;
    // Room for the fixed summary alone; the optional sections let the vector grow.
    lines.reserve(21);
    lines.push_back("Processing Summary:");
    lines.push_back("Input Seismic Amplitude Spectrum:");
    lines.push_back("\t" + design.inputs.SeismicFileName);
    // The rate is the reciprocal of the interval, 0.002 s giving 500 Hz. An interval of 0 would
    // divide by zero, so this line is left out while the dt line still shows the 0.
    if (design.inputs.SampleInterval != 0.0) {
        lines.push_back("\tSamplingRate: \t" + number(1.0 / design.inputs.SampleInterval) + " Hz");
    }
    lines.push_back("\tdt: \t\t" + number(design.inputs.SampleInterval) + " s");
    lines.push_back("\tAmp. Treshold: \t" + number(design.settings.AmplitudeThreshold));
    // The ratio is stored as a fraction of the amplitude range, so 0.1 prints as 10 %.
    lines.push_back("\tAmp. Tresh. in %: \t" +
                    number(design.result.AmplitudeThresholdRatio * 100.0) + " %");
    lines.push_back("Input Well Impedance Spectrum:");
    lines.push_back("\t" + design.inputs.WellFileName);
    // The well list holds log10 frequencies, and the power of ten brings them back to Hz: a
    // smallest X of 1 prints as 10 Hz.
    lines.push_back("\tMin freq.: \t" +
                    number(std::pow(10.0, design.inputs.WellSpectrumLog10.MinX())) + " Hz");
    lines.push_back("\tMax freq.: \t" +
                    number(std::pow(10.0, design.inputs.WellSpectrumLog10.MaxX())) + " Hz");
    lines.push_back("Well Regression:");
    // These are the positions of the limits, also held in log10 Hz, not the extremes of the fitted
    // points: SelectRegressionPoints takes points strictly between them.
    lines.push_back("\tMin freq.: \t" + number(std::pow(10.0, design.settings.RegressionLowLog10)) +
                    " Hz");
    lines.push_back("\tMax freq.: \t" +
                    number(std::pow(10.0, design.settings.RegressionHighLog10)) + " Hz");
    lines.push_back("Regression results:");
    lines.push_back("\talfa: \t" + number(design.result.FitSlope));
    // beta from the unrounded slope, not from the printed alfa.
    lines.push_back("\tbeta: \t" + number(design.result.FitSlope + 1.0));
    lines.push_back("\tc: \t" + number(design.result.FitIntercept));
    lines.push_back("Operator parameters:");
    lines.push_back("\tNumber of Samples: \t" + sampleCountText);
    lines.push_back("\tKaiser W. Beta: \t" + std::to_string(design.settings.ConfirmedKaiserBeta));
    // The order of these three sections is part of the layout: each comes after what was already
    // there, so adding one does not move earlier lines.
    if (design.inputs.SeismicVolume) {
        AddVolumeLines(*design.inputs.SeismicVolume, number, lines);
    }
    if (design.inputs.WellLogs) {
        AddWellLines(*design.inputs.WellLogs, number, lines);
    }
    if (design.result.Qc) {
        AddScorecardLines(*design.result.Qc, number, lines);
    }
    return lines;
}

std::vector<std::string> WindowReportLines(const OperatorDesign& design, int windowNumber,
                                           int windowCount, const NumberLocale& numbers) {
    const auto number = [&numbers](double value) {
        return FormatGeneral(value, kReportDigits, numbers);
    };
    std::vector<std::string> lines;
    lines.push_back("Window " + std::to_string(windowNumber) + " of " +
                    std::to_string(windowCount) + ":");
    const auto& volume = design.inputs.SeismicVolume;
    // Both must be present: a spectrum loaded from text has no volume, and a volume read over the
    // whole trace has no window. In either case the times are left out.
    if (volume && volume->options.windowS) {
        lines.push_back("\tWindow: \t" + number(volume->options.windowS->first) + " to " +
                        number(volume->options.windowS->second) + " s");
    }
    lines.push_back("\tAmp. Treshold: \t" + number(design.settings.AmplitudeThreshold));
    lines.push_back("\tAmp. Tresh. in %: \t" +
                    number(design.result.AmplitudeThresholdRatio * 100.0) + " %");
    // Taken from the design's own result, whereas the main report prints the text its caller
    // passes in.
    lines.push_back("\tNumber of Samples: \t" + std::to_string(design.result.OperatorSamples));
    if (design.result.Qc) {
        AddScorecardLines(*design.result.Qc, number, lines);
    }
    return lines;
}

} // namespace nivra
