/*
 * Tells input files apart by the ending of their names and sends each to the loader that fits its
 * role. LoadInputFile tests the path, then either throws or hands the path on to one callback of
 * InputLoads. StartupRoles gives roles by argument position, and the filter lists name the same
 * file kinds for dialogs. No state is kept between calls.
 */
#include "ui/input_files.h"

#include "engine/core/user_error.h"

#include <QFileInfo>

#include <string>

namespace nivra::ui {

bool IsSegyVolumePath(const QString& path) {
    return path.endsWith(QStringLiteral(".sgy"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".segy"), Qt::CaseInsensitive);
}

bool IsLasPath(const QString& path) {
    return path.endsWith(QStringLiteral(".las"), Qt::CaseInsensitive);
}

bool IsSessionPath(const QString& path) {
    return path.endsWith(QStringLiteral(".nivra"), Qt::CaseInsensitive);
}

// Every file first, as the seismic load has always shown them (a spectrum
// text may have any name); the volumes' filter narrows the list.
QStringList SeismicInputFilters() {
    return {QStringLiteral("All files (*)"),
            QStringLiteral("SEG-Y volumes (*.sgy *.segy *.SGY *.SEGY)"),
            QStringLiteral("Spectrum text files (*.txt *.TXT)")};
}

// Every file first, as for the seismic load: a spectrum text may have any name.
QStringList WellInputFilters() {
    return {QStringLiteral("All files (*)"), QStringLiteral("LAS well logs (*.las *.LAS)")};
}

QStringList LasFilters() {
    return {QStringLiteral("LAS well logs (*.las *.LAS)"), QStringLiteral("All files (*)")};
}

QStringList SegyVolumeFilters() {
    return {QStringLiteral("SEG-Y volumes (*.sgy *.segy *.SGY *.SEGY)"),
            QStringLiteral("All files (*)")};
}

// IsSessionPath is not consulted here: a ".nivra" path would go to the text loader of its role, so
// a caller that wants it opened as a session has to test for that first.
void LoadInputFile(const InputLoads& loads, InputRole role, const QString& path) {
    const bool volume = IsSegyVolumePath(path);
    const bool logs = IsLasPath(path);
    const std::string name = QuotedWord(QFileInfo(path).fileName().toStdString());
    switch (role) {
    case InputRole::SeismicSpectrum:
        // The refusal comes before a callback is picked, so a refused file starts no load.
        if (logs) {
            throw UserError(name + " is a LAS well log: it loads as the well spectrum, not as the "
                                   "seismic spectrum");
        }
        (volume ? loads.seismicVolume : loads.seismicText)(path);
        return;
    case InputRole::WellSpectrum:
        if (volume) {
            throw UserError(name +
                            " is a SEG-Y volume: it loads as the seismic spectrum, not as the "
                            "well spectrum");
        }
        (logs ? loads.wellLogs : loads.wellText)(path);
        return;
    }
}

QList<InputRole> StartupRoles(const QStringList& arguments) {
    const QList<InputRole> order = {InputRole::SeismicSpectrum, InputRole::WellSpectrum};
    if (arguments.size() > order.size()) {
        return {};
    }
    // Roles go by position: one argument gives SeismicSpectrum alone, two give both. No arguments
    // give an empty list, the same result as too many.
    return order.first(arguments.size());
}

} // namespace nivra::ui
