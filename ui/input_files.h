#pragma once
// The one place that decides how an input file given to the workbench is
// loaded: from the command line (nivra [SEISMIC [WELL]]) or dropped on a
// chart. Each file loads as its button would load it.

#include <QString>
#include <QStringList>

namespace nivra::ui {

class DesignSession;

// What a file is given as.
enum class InputRole { SeismicSpectrum, WellSpectrum };

// Loads path through the session as role says; errors propagate.
void LoadInputFile(DesignSession& session, InputRole role, const QString& path);

// The role of each start-up argument, in order: the first is the seismic
// spectrum, the second the well spectrum. Empty when there are more than two.
QList<InputRole> StartupRoles(const QStringList& arguments);

} // namespace nivra::ui
