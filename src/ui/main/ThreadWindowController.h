#pragma once

#include "OrluneAppViewModel.h"
#include "WindowRelease.h"

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>

class QQuickWindow;
class ScreenWindow;

// Owns the main window and its root screen. Created once and kept for the life of the app; the
// window and the QML engine behind it are built when the window is presented, so an app that never
// opens it pays nothing for them, and destroyed once it has stayed closed for
// WindowRelease::grace. The view-model, and with it the selected tab, outlives them.
// GUI thread only.
class ThreadWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr int width = 520;
    static constexpr int height = 800;
    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 560;

    // `onOpenSettings` opens the Settings window (it should hold the app weakly and do nothing
    // once it is gone). `capture` sends a capture; the service's endpoint unless a test scripts it.
    explicit ThreadWindowController(std::function<void()> onOpenSettings,
                                    OrluneAppViewModel::CaptureFunction capture = serviceCapture(),
                                    QObject* parent = nullptr);
    ~ThreadWindowController() override;

    // Centres the window on its screen (fitting it to a short one), shows it and brings it to the
    // front, on whatever tab was last selected.
    void presentThread();
    // presentThread(), then asks the root screen to show the Connect sheet.
    void presentConnect();
    // Tells the screens that the session changed, so they reload.
    void reloadSession();
    bool isVisible() const;

    OrluneAppViewModel* model() const { return model_; }
    // The window while it exists: from its presentation until its release after closing.
    QQuickWindow* window() const;

    static OrluneAppViewModel::CaptureFunction serviceCapture();

    // The window's frame on a screen whose free area is `available`: the content at the wanted
    // size, shrunk to fit (not below the minimum), `frame` (the decoration, when known) around
    // it, centred as WindowPresenter centres every window.
    static QRect placement(const QRect& available, const QMargins& frame, const QSize& wanted);

private:
    void ensureWindow();
    void releaseWindow();
    // Takes the window's size as the wanted one when the user changed it since its placement.
    void rememberSize();

    OrluneAppViewModel* model_;
    QPointer<ScreenWindow> window_;
    // The content size the window should have, and the one it was last given.
    QSize wantedSize_;
    QSize placedSize_;
    WindowRelease release_;
};
