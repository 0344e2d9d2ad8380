#pragma once
// The one place that decides how an input file given to the workbench is
// loaded: picked in a load button's dialog, named on the command line
// (nivra [SEISMIC [WELL]]) or dropped on a chart. Each file loads as its
// button would load it; the seismic role also takes a SEG-Y volume and the
// well role a LAS well log, each told by its name.

#include <QString>
#include <QStringList>

#include <functional>

namespace nivra::ui {

// What a file is given as.
enum class InputRole { SeismicSpectrum, WellSpectrum };

// Whether path names a SEG-Y volume: it ends in ".sgy" or ".segy", in any case.
bool IsSegyVolumePath(const QString& path);

// Whether path names a LAS well log: it ends in ".las", in any case.
bool IsLasPath(const QString& path);

// Whether path names a saved design session: it ends in ".nivra", in any
// case. Such a file opens as a session in any role.
bool IsSessionPath(const QString& path);

// The name filters of the seismic load's open dialog: every file first, then
// SEG-Y volumes, then spectrum text.
QStringList SeismicInputFilters();
// The name filters of the well load's open dialog: every file first, then LAS
// well logs.
QStringList WellInputFilters();
// The name filters of a dialog that asks for a LAS well log.
QStringList LasFilters();
// The name filters of a dialog that asks for a SEG-Y volume.
QStringList SegyVolumeFilters();

// The loads an input file can take, as the main window performs them.
struct InputLoads {
    std::function<void(const QString& path)> seismicText;
    // Asks for the spectrum options, then computes the spectrum in the background.
    std::function<void(const QString& path)> seismicVolume;
    std::function<void(const QString& path)> wellText;
    // Opens the wells dialog with this LAS well added.
    std::function<void(const QString& path)> wellLogs;
};

// Loads path as role says: a SEG-Y volume in the seismic role through
// seismicVolume, a LAS well log in the well role through wellLogs, any other
// file as text. A SEG-Y volume in the well role and a LAS well log in the
// seismic role are refused with a UserError naming them. Errors propagate.
void LoadInputFile(const InputLoads& loads, InputRole role, const QString& path);

// The role of each start-up argument, in order: the first is the seismic
// spectrum (or volume), the second the well spectrum. Empty when there are
// more than two.
QList<InputRole> StartupRoles(const QStringList& arguments);

} // namespace nivra::ui
