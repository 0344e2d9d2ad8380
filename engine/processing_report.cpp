/*
 * Turns a design's inputs, regression fit and operator settings into tab-indented text lines for
 * display or saving, without line ends. Nothing is recomputed from the spectra beyond unit
 * conversions, so the report reflects the design as it stands at the call. Values formatted here
 * share one digit count and the design's own number format, while the sample count arrives as
 * ready text.
 */
#include "engine/processing_report.h"

#include "engine/format_general.h"

#include <cmath>

namespace nivra {

namespace {
constexpr int kReportDigits = 4;
} // namespace

std::optional<std::vector<std::string>> BuildProcessingReport(const OperatorDesign& design,
                                                              const std::string& sampleCountText) {
    // Both inputs are required; with just one loaded there is no report at all, not a partial one.
    if (!design.SeismicLoaded || !design.WellLoaded) {
        return std::nullopt;
    }
    const auto number = [&design](double value) {
        return FormatGeneral(value, kReportDigits, design.Numbers);
    };

    std::vector<std::string> lines;
    // 21 is the full line count; a zero interval gives 20.
    lines.reserve(21);
    lines.push_back("Processing Summary:");
    lines.push_back("Input Seismic Amplitude Spectrum:");
    lines.push_back("\t" + design.SeismicFileName);
    // The rate is the reciprocal of the interval, 0.002 s giving 500 Hz, so its line is left out
    // when the interval is zero.
    if (design.SampleInterval != 0.0) {
        lines.push_back("\tSamplingRate: \t" + number(1.0 / design.SampleInterval) + " Hz");
    }
    lines.push_back("\tdt: \t\t" + number(design.SampleInterval) + " s");
    lines.push_back("\tAmp. Treshold: \t" + number(design.AmplitudeThreshold));
    lines.push_back("\tAmp. Tresh. in %: \t" + number(design.AmplitudeThresholdRatio * 100.0) +
                    " %");
    lines.push_back("Input Well Impedance Spectrum:");
    lines.push_back("\t" + design.WellFileName);
    // The spectrum's x axis and the regression limits hold log10 of the frequency, so 1 prints as
    // 10 Hz and 2 as 100 Hz.
    lines.push_back("\tMin freq.: \t" + number(std::pow(10.0, design.WellSpectrumLog10.MinX())) +
                    " Hz");
    lines.push_back("\tMax freq.: \t" + number(std::pow(10.0, design.WellSpectrumLog10.MaxX())) +
                    " Hz");
    lines.push_back("Well Regression:");
    lines.push_back("\tMin freq.: \t" + number(std::pow(10.0, design.RegressionLowLog10)) + " Hz");
    lines.push_back("\tMax freq.: \t" + number(std::pow(10.0, design.RegressionHighLog10)) + " Hz");
    lines.push_back("Regression results:");
    lines.push_back("\talfa: \t" + number(design.FitSlope));
    // beta from the unrounded slope, not from the printed alfa.
    lines.push_back("\tbeta: \t" + number(design.FitSlope + 1.0));
    lines.push_back("\tc: \t" + number(design.FitIntercept));
    lines.push_back("Operator parameters:");
    lines.push_back("\tNumber of Samples: \t" + sampleCountText);
    lines.push_back("\tKaiser W. Beta: \t" + std::to_string(design.ConfirmedKaiserBeta));
    return lines;
}

} // namespace nivra
