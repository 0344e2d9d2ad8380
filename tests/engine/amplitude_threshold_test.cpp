// The threshold R of the way through the seismic amplitude range, and the
// programming errors SetAmplitudeThresholdRatio refuses.

#include "engine/design/amplitude_threshold.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace nivra {
namespace {

TEST(AmplitudeThreshold, LiesRatioOfTheWayFromTheWeakestToTheStrongest) {
    // Hand-worked, every value exact in binary: 2 + R * 8.
    EXPECT_EQ(AmplitudeThresholdAtRatio(2.0, 10.0, 0.0), 2.0);
    EXPECT_EQ(AmplitudeThresholdAtRatio(2.0, 10.0, 0.25), 4.0);
    EXPECT_EQ(AmplitudeThresholdAtRatio(2.0, 10.0, 0.5), 6.0);
    EXPECT_EQ(AmplitudeThresholdAtRatio(2.0, 10.0, 0.875), 9.0);
}

TEST(AmplitudeThreshold, SetsTheDesignsThresholdFromItsSeismicSpectrum) {
    OperatorDesign design;
    EXPECT_THROW(SetAmplitudeThresholdRatio(design, 0.2), std::invalid_argument);
    design.inputs.SeismicLoaded = true;
    for (const double amplitude : {0.5, 4.5, 1.5}) {
        design.inputs.SeismicSpectrum.Add(10.0 * amplitude, amplitude);
    }
    SetAmplitudeThresholdRatio(design, 0.25);
    EXPECT_EQ(design.settings.AmplitudeThreshold, 1.5); // 0.5 + 0.25 * 4
    for (const double outside : {-0.01, 1.0, 2.0, std::nan("")}) {
        EXPECT_THROW(SetAmplitudeThresholdRatio(design, outside), std::invalid_argument) << outside;
    }
    EXPECT_EQ(design.settings.AmplitudeThreshold, 1.5);
}

} // namespace
} // namespace nivra
