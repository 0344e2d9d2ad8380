#pragma once
// The chart switches of the Options dialog, as the design session holds them.

#include <Qt>

namespace nivra::ui {

struct ChartDisplay {
    bool grid = true;
    bool legend = true;
    bool kaiserCurve = true;
    Qt::Alignment legendCorner = Qt::AlignTop | Qt::AlignRight;
};

} // namespace nivra::ui
