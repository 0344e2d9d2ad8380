#pragma once
// The acoustic-impedance spectrum of wells, one or several averaged, and the
// spread of the wells about their average.
//
// For a window T1..T2 (s) and sample interval dt (s): times t_k = T1 + k dt,
// k = 0 .. n-1 with n = round((T2 - T1) / dt) + 1. The value at t_k is the mean
// of the impedance samples whose TWT lies in [t_k - dt/2, t_k + dt/2) (a box
// average, so the dense log does not alias); an empty bin takes the linear
// interpolation (in k) of its nearest non-empty neighbours; an empty first or
// last bin is a UserError naming the well and the times its log covers. Then
// the least-squares straight line is removed and the samples go through the
// volume spectrum's window method (WindowSpectrum: raised-cosine flanks, zero
// padding to NFFT, |X_k| for k = 0 .. NFFT/2), at frequencies k / (NFFT dt).
//
// One well: level = 20 log10(A_k / max A) (zero amplitude: -300 dB). Several
// wells: the mean, at each frequency, of the wells' levels (each relative to
// its own maximum; not renormalised), and their spread: minimum, maximum and,
// from five wells, the 10th and 90th percentiles by linear interpolation
// between order statistics (position p (m - 1) in the sorted m levels).

#include "engine/wells/well_impedance.h"
#include "engine/wells/well_log_source.h"

#include <string>
#include <vector>

namespace nivra {

// n for the options' window and dt, checked: T2 > T1, dt > 0, n >= 8, NFFT
// (when given) even and >= n. Throws UserError.
int WellWindowSamples(const WellLogOptions& options);

// The box-averaged impedance at t_0 .. t_{n-1}.
std::vector<double> ImpedanceOnWindow(const WellLog& well, const WellLogOptions& options);

struct WellSpectrum {
    std::vector<double> frequencyHz; // k / (nfft dt), k = 0 .. nfft/2
    std::vector<double> levelDb;     // relative to this spectrum's maximum
    int nfft = 0;
};

struct WellLogsSpectrum {
    std::vector<WellLogRecord> wells;
    WellLogOptions options;
    WellSpectrum average; // one well: that well's spectrum
    WellSpread spread;    // also for one well (min = max = its levels)
};
// The spectra must share their frequencies (same options); at least one.
WellLogsSpectrum AverageWellSpectra(const std::vector<WellLogRecord>& wells,
                                    const std::vector<WellSpectrum>& spectra,
                                    const WellLogOptions& options);
// The whole job for wells already read (at least one).
WellLogsSpectrum ComputeWellLogsSpectrum(const std::vector<WellLog>& wells,
                                         const WellLogOptions& options);

// "frequency<TAB>level" lines of the average, 17 significant digits, with the
// given decimal separator: what the well spectrum load reads back.
std::string WellSpectrumText(const WellLogsSpectrum& spectrum, char decimalSeparator);
// "frequency<TAB>min<TAB>max" lines, with "<TAB>p10<TAB>p90" when present, dB,
// 17 significant digits.
std::string WellSpreadText(const WellSpread& spread, char decimalSeparator);

} // namespace nivra
