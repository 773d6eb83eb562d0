#pragma once

#include <QQuickView>

// The window of a screen (the main window, Settings). Closing it only hides it, so the next
// presentation shows the same window with its state, until its controller releases it.
class ScreenWindow : public QQuickView {
    Q_OBJECT

public:
    using QQuickView::QQuickView;

protected:
    bool event(QEvent* event) override;
};
