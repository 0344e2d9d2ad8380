#pragma once
// A widget that takes a file dropped on it: one local file at a time; the
// file's path goes to the callback, which runs through the error report.

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace nivra::ui {

class FileDropTarget : public QObject {
    Q_OBJECT
public:
    FileDropTarget(QWidget* target, std::function<void(const QString& path)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> dropped_;
};

} // namespace nivra::ui
