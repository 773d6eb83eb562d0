#pragma once

#include "NativeSettingsView.h"
#include "WindowRelease.h"

#include <QObject>
#include <QPointer>

class QQuickWindow;
class ScreenWindow;

// Owns the Settings window and its screen for the life of the app. The window and its QML engine
// are built when it is presented and destroyed once it has stayed closed for
// WindowRelease::grace; the screen's view-model exists from the start, so its state (tab, status
// message, Connect layer) outlives every closing. GUI thread only.
class SettingsWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr int width = 520;
    static constexpr int height = 640;
    static constexpr int minimumWidth = 440;
    static constexpr int minimumHeight = 480;

    explicit SettingsWindowController(
        NativeSettingsView::Actions actions,
        McpRunner::Candidates candidates = McpRunner::Candidates::standard(),
        QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // Shows the window in front, re-reads the screen's state and probes disk access on the job
    // pool; the probe's result reaches the card and the app when it is in (recheckFinished).
    // `focus` names what the caller cares about ("fda"); the screen shows the same either way.
    void present(const QString& focus = {});
    bool isVisible() const;

    NativeSettingsView* view() const { return view_; }
    // The window while it exists: from its presentation until its release after closing.
    QQuickWindow* window() const;

private:
    void ensureWindow();
    void releaseWindow();

    NativeSettingsView* view_;
    QPointer<ScreenWindow> window_;
    // The size the user left the window at, for the next one.
    QSize size_;
    WindowRelease release_;
};
