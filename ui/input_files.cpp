#include "ui/input_files.h"

#include "ui/design_session.h"

namespace nivra::ui {

void LoadInputFile(DesignSession& session, InputRole role, const QString& path) {
    switch (role) {
    case InputRole::SeismicSpectrum:
        session.LoadSeismicSpectrum(path);
        return;
    case InputRole::WellSpectrum:
        session.LoadWellSpectrum(path);
        return;
    }
}

QList<InputRole> StartupRoles(const QStringList& arguments) {
    const QList<InputRole> order = {InputRole::SeismicSpectrum, InputRole::WellSpectrum};
    if (arguments.size() > order.size()) {
        return {};
    }
    return order.first(arguments.size());
}

} // namespace nivra::ui
