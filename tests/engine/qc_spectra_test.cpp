// The QC spectra: the normalised seismic spectrum times the operator spectrum
// mapped back onto the raw operator's scale, and the residual against the well
// trend above a small floor.

#include "engine/design/design_display.h"
#include "engine/design/qc_spectra.h"

#include "design_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace nivra {
namespace {

// Fills the three input lists with paired points. The raw operator range is
// 0..1 unless a test changes it, so the operator's value v on the raw scale
// equals its OperatorSpectrum value.
OperatorDesign QcDesign(const std::vector<double>& operatorSpectrum,
                        const std::vector<double>& seismic, const std::vector<double>& trend,
                        double step = 2.5) {
    OperatorDesign d;
    for (std::size_t i = 0; i < operatorSpectrum.size(); ++i) {
        const double f = 3.0 + 7.0 * static_cast<double>(i); // not a multiple of step
        d.result.OperatorSpectrum.Add(static_cast<double>(i) * step, operatorSpectrum[i]);
        d.inputs.SeismicSpectrumNormalised.Add(f, seismic[i]);
        d.result.WellTrend.Add(f, trend[i]);
    }
    d.result.RawOperatorMin = 0.0;
    d.result.RawOperatorMax = 1.0;
    d.result.FrequencyStep = step;
    return d;
}

struct FloorCase {
    double corrected; // the QcCorrectedSpectrum value
    bool showsResidual;
};

void PrintTo(const FloorCase& c, std::ostream* os) {
    *os << "corrected " << c.corrected;
}

class ResidualFloor : public ::testing::TestWithParam<FloorCase> {};

TEST_P(ResidualFloor, CorrectedValuesAtOrBelowTheFloorShowNoResidual) {
    const double r = GetParam().corrected;
    OperatorDesign d = QcDesign({r}, {1.0}, {0.8});
    ComputeQcSpectra(d);
    ASSERT_EQ(d.result.QcCorrectedSpectrum.Count(), 1u);
    EXPECT_EQ(d.result.QcCorrectedSpectrum.Point(0).y, r);
    EXPECT_EQ(d.result.QcResidual.Point(0).y, GetParam().showsResidual ? 0.8 - r : 0.0);
}

// The double nearest 0.05 lies just above the exact 0.05 and counts as above.
INSTANTIATE_TEST_SUITE_P(QcSpectra, ResidualFloor,
                         ::testing::Values(FloorCase{0.0, false}, FloorCase{0.049, false},
                                           FloorCase{0.05, true}, FloorCase{0.06, true},
                                           FloorCase{0.9, true}, FloorCase{-0.2, false}));

TEST(QcSpectra, OperatorIsMappedBackOntoTheRawScale) {
    OperatorDesign d = QcDesign({0.0, 0.5, 1.0}, {0.5, 0.25, 1.0}, {10.0, 1.0, 2.0});
    d.result.RawOperatorMin = 2.0;
    d.result.RawOperatorMax = 6.0;
    ComputeQcSpectra(d);
    // v = 4 * OperatorSpectrum + 2: 2, 4, 6; corrected = seismic * v: 1, 1, 6.
    EXPECT_EQ(testing::Ys(d.result.QcCorrectedSpectrum), (std::vector<double>{1.0, 1.0, 6.0}));
    // Positive where the trend is larger, negative where smaller.
    EXPECT_EQ(testing::Ys(d.result.QcResidual), (std::vector<double>{9.0, 0.0, -4.0}));
    EXPECT_EQ(DisplayOf(d.result).QcRangeTop, 6.0);
}

TEST(QcSpectra, XIsBinTimesFrequencyStep) {
    OperatorDesign d =
        QcDesign({0.1, 0.2, 0.3, 0.4}, {1.0, 1.0, 1.0, 1.0}, {1.0, 1.0, 1.0, 1.0}, 1.5);
    ComputeQcSpectra(d);
    const std::vector<double> x = {0.0, 1.5, 3.0, 4.5};
    EXPECT_EQ(testing::Xs(d.result.QcCorrectedSpectrum), x);
    EXPECT_EQ(testing::Xs(d.result.QcResidual), x);
}

TEST(QcSpectra, ZeroSeismicAmplitudeGivesZeroCorrectedValueAndResidual) {
    OperatorDesign d = QcDesign({0.7, 0.7}, {0.0, 1.0}, {5.0, 5.0});
    ComputeQcSpectra(d);
    EXPECT_EQ(d.result.QcCorrectedSpectrum.Point(0).y, 0.0);
    EXPECT_EQ(d.result.QcResidual.Point(0).y, 0.0);
    EXPECT_DOUBLE_EQ(d.result.QcResidual.Point(1).y, 4.3);
}

TEST(QcSpectra, AllZeroOperatorGivesZeroResidualsAndZeroTop) {
    OperatorDesign d = QcDesign({0.0, 0.0, 0.0}, {0.3, 0.6, 0.9}, {1.0, 2.0, 3.0});
    ComputeQcSpectra(d);
    EXPECT_EQ(testing::Ys(d.result.QcResidual), std::vector<double>(3, 0.0));
    EXPECT_EQ(DisplayOf(d.result).QcRangeTop, 0.0);
}

TEST(QcSpectra, EachRunReplacesThePreviousContent) {
    OperatorDesign d = QcDesign({0.5, 0.5}, {1.0, 1.0}, {1.0, 1.0});
    ComputeQcSpectra(d);
    ComputeQcSpectra(d);
    EXPECT_EQ(d.result.QcCorrectedSpectrum.Count(), 2u);
    EXPECT_EQ(d.result.QcResidual.Count(), 2u);
}

TEST(QcSpectra, UnpairedListsAreRefusedAndTheOldSpectraKept) {
    OperatorDesign d = QcDesign({0.5, 0.5}, {1.0, 1.0}, {1.0, 1.0});
    ComputeQcSpectra(d);
    const OperatorDesign before = d;
    d.result.OperatorSpectrum.Add(5.0, 0.5);
    EXPECT_THROW(ComputeQcSpectra(d), UserError);
    EXPECT_EQ(d.result.QcCorrectedSpectrum, before.result.QcCorrectedSpectrum);
    EXPECT_EQ(d.result.QcResidual, before.result.QcResidual);
}

TEST(QcSpectra, CorrectedValueBeyondTheDoubleRangeOverflows) {
    OperatorDesign d = QcDesign({1.0}, {1.0}, {1.0});
    d.result.RawOperatorMin = -1e308;
    d.result.RawOperatorMax = 1e308;
    testing::ExpectUserError([&] { ComputeQcSpectra(d); }, "Floating point overflow");
}

} // namespace
} // namespace nivra
