#pragma once
// The warnings of a volume spectrum (selected traces that share a position)
// as one status bar message. The spectrum stands: both traces were used.

#include <QString>

#include <string>
#include <vector>

namespace nivra::ui {

// "Seismic spectrum of NAME loaded with a warning: ..." with every warning,
// or an empty text when there is none.
QString VolumeSpectrumWarningsMessage(const QString& volumePath,
                                      const std::vector<std::string>& warnings);

} // namespace nivra::ui
