#pragma once

#include <QQuickView>

// The Settings window. Closing it only hides it, so the next showing has the same screen state.
class SettingsWindow : public QQuickView {
    Q_OBJECT

public:
    using QQuickView::QQuickView;

protected:
    bool event(QEvent* event) override;
};
