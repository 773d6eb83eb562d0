#include "SettingsWindowController.h"

#include "OrluneScreens.h"
#include "ScreenWindow.h"
#include "WindowPresenter.h"

// Generated with the Orlune.Settings QML module. Registered by hand, as Orlune.Main is, so the
// static library's types are linked in and the engine looks for no plugin.
void qml_register_types_Orlune_Settings();

SettingsWindowController::SettingsWindowController(NativeSettingsView::Actions actions,
                                                   McpRunner::Candidates candidates,
                                                   QObject* parent)
    : QObject(parent),
      view_(new NativeSettingsView(std::move(actions), std::move(candidates), this)),
      release_([this] { releaseWindow(); }) {}

SettingsWindowController::~SettingsWindowController() {
    delete window_;
}

void SettingsWindowController::ensureWindow() {
    if (window_) {
        return;
    }
    static const bool registered = [] {
        qml_register_types_Orlune_Settings();
        return true;
    }();
    Q_UNUSED(registered);
    window_ = new ScreenWindow;
    OrluneScreens::setUpWindow(
        window_, QSize(width, height), QSize(minimumWidth, minimumHeight), QStringLiteral("view"),
        view_, QStringLiteral("/Orlune/Settings/SettingsScreen.qml"), "settings window");
    if (size_.isValid()) {
        window_->resize(size_);
    }
    release_.watch(window_);
}

void SettingsWindowController::releaseWindow() {
    size_ = window_->size();
    delete window_;
}

void SettingsWindowController::present(const QString& focus) {
    Q_UNUSED(focus);
    ensureWindow();
    WindowPresenter::present(window_);
    view_->refreshLocalState();
    // The card then shows what the probe finds now, not what an earlier probe recorded.
    view_->recheck();
}

bool SettingsWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

QQuickWindow* SettingsWindowController::window() const {
    return window_;
}
