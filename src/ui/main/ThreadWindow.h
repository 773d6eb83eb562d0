#pragma once

#include <QQuickView>

// The main window. Closing it only hides it, so the next presentation shows the same window with
// its state.
class ThreadWindow : public QQuickView {
    Q_OBJECT

public:
    using QQuickView::QQuickView;

protected:
    bool event(QEvent* event) override;
};
