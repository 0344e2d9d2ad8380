#pragma once
// QCustomPlot for this project. The project compiles without Qt's lower-case
// signal/slot keywords (only compile-checked connects), but qcustomplot.h
// spells them that way, so they are lent to it for the one include.
// Include this instead of <qcustomplot.h>.

#include <QtCore/qobjectdefs.h>

#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <qcustomplot.h>
#undef slots
#undef signals
