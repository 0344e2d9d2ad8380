#pragma once
// The pictures of the command bar's buttons, drawn for this application as
// SVG (ui/icons), so they stay sharp at any scale and read on light and dark
// themes alike.

#include <QIcon>

namespace nivra::ui {

struct Glyphs {
    QIcon loadSeismic;    // open folder with a red-and-blue wavelet
    QIcon loadWell;       // open folder with a drilling derrick
    QIcon modeCI;         // circular button face "CI"
    QIcon modeSB;         // "SB"
    QIcon modeSW;         // "SW"
    QIcon options;        // grey gear wheel
    QIcon refresh;        // two blue circular arrows
    QIcon exportOperator; // floppy disk with a wavelet
    QIcon report;         // spiral notebook
    QIcon help;           // blue circular question mark
    QIcon qcPlot;         // shield with the letters "QC"
    QIcon saveImage;      // framed red picture
    QIcon applyOperator;  // a volume's traces with the operator's wavelet
    QIcon section;        // two coloured sections side by side, an arrow between
};

Glyphs LoadGlyphs();

} // namespace nivra::ui
