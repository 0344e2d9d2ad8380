#pragma once
// A status bar whose message never runs into the permanent texts on its
// right: a message wider than the room left of them is drawn cut short with
// "…". currentMessage() stays the whole message; the tool tip shows it too.

#include <QRect>
#include <QStatusBar>
#include <QString>

namespace nivra::ui {

class ElidingStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit ElidingStatusBar(QWidget* parent = nullptr);

    // The room the message is drawn in: from the left margin to just before
    // the first visible permanent widget (or the right margin), full height.
    QRect MessageRect() const;
    // The message as drawn: currentMessage(), elided at the right to fit
    // MessageRect() in the bar's font.
    QString ShownMessage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace nivra::ui
