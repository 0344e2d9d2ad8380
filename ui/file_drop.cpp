/*
 * Turns the drop of exactly one local file on a widget into a callback with its path. The
 * constructor hooks into the widget's events; eventFilter then applies the same test while the
 * drag hovers and again at the drop. Other events and unsuitable data return false and go on to
 * the widget.
 */
#include "ui/file_drop.h"

#include "ui/nivra_application.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace nivra::ui {

namespace {

// The path of the one local file the data carries, if it carries exactly that.
std::optional<QString> OneLocalFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().front().isLocalFile()) {
        return std::nullopt;
    }
    return data->urls().front().toLocalFile();
}

} // namespace

// The target is also the QObject parent, so it deletes this filter when it is destroyed.
FileDropTarget::FileDropTarget(QWidget* target, std::function<void(const QString&)> dropped)
    : QObject(target), dropped_(std::move(dropped)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDropTarget::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (OneLocalFile(drag->mimeData())) {
            drag->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<QString> path = OneLocalFile(drop->mimeData());
        if (!path) {
            return false;
        }
        drop->acceptProposedAction();
        NivraApplication::RunHandler([&] { dropped_(*path); });
        return true;
    }
    default:
        return false;
    }
}

} // namespace nivra::ui
