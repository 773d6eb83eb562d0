#include "ThreadWindowController.h"

#include "OrluneAPIClient.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "ThreadWindow.h"

#include <QQmlEngine>
#include <QScreen>

ThreadWindowController::ThreadWindowController(std::function<void()> onOpenSettings,
                                               OrluneAppViewModel::CaptureFunction capture,
                                               QObject* parent)
    : QObject(parent),
      model_(new OrluneAppViewModel(std::move(onOpenSettings), std::move(capture), this)) {}

ThreadWindowController::~ThreadWindowController() {
    delete window_;
}

void ThreadWindowController::ensureWindow() {
    if (window_) {
        return;
    }
    window_ = new ThreadWindow;
    window_->setTitle(QStringLiteral("Orlune"));
    window_->setColor(OrluneTheme::void_());
    window_->resize(width, height);
    window_->setMinimumSize(QSize(minimumWidth, minimumHeight));
    window_->setResizeMode(QQuickView::SizeRootObjectToView);
    OrluneScreens::prepareEngine(window_->engine());
    window_->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(model_)}});
    window_->setSource(
        QUrl(OrluneScreens::importPath() + QStringLiteral("/Orlune/Main/OrluneAppView.qml")));
    for (const QQmlError& error : window_->errors()) {
        qWarning("main window: %s", qPrintable(error.toString()));
    }
}

void ThreadWindowController::presentThread() {
    ensureWindow();
    if (const QScreen* screen = window_->screen()) {
        const QRect available = screen->availableGeometry();
        window_->setPosition(available.center() - QPoint(window_->width(), window_->height()) / 2);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void ThreadWindowController::presentConnect() {
    presentThread();
    OrluneNotifications::postShowConnect();
}

void ThreadWindowController::reloadSession() {
    OrluneNotifications::postRefreshThread();
}

bool ThreadWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

QQuickWindow* ThreadWindowController::window() const {
    return window_;
}

OrluneAppViewModel::CaptureFunction ThreadWindowController::serviceCapture() {
    return [](const QString& text, OrluneAppViewModel::CaptureCompletion completion) {
        OrluneAPIClient::submitCapture(text, std::move(completion));
    };
}
