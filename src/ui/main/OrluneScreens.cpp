/*
 * Keeps the process-wide table of tab screens and the Connect sheet's URL, and prepares the
 * engines and windows that load QML. Registrations fill one function-local static, and screen()
 * hands out copies of its entries. setUpWindow() runs prepareEngine() before it loads its source.
 */
#include "OrluneScreens.h"

#include "OrluneKit.h"
#include "OrluneTheme.h"
#include "RefusingNetworkFactory.h"
#include "ScreenClock.h"

#include <QObject>
#include <QQmlEngine>
#include <QQuickView>
#include <array>
#include <optional>

// Generated with the Orlune.Main QML module. Registering by hand keeps the static library's types
// linked in and lets the engine skip looking for a plugin.
void qml_register_types_Orlune_Main();

namespace {

// Indexed by the tab's raw value, 0 to 2, so a fourth tab needs a larger array. An empty optional
// means not registered.
struct Registry {
    std::array<std::optional<OrluneScreens::Screen>, 3> screens;
    QUrl connectSheet;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

namespace OrluneScreens {

void registerScreen(OrluneTab tab, Screen screen) {
    registry().screens[OrluneTabs::raw(tab)] = std::move(screen);
}

void unregisterScreen(OrluneTab tab) {
    registry().screens[OrluneTabs::raw(tab)].reset();
}

bool isRegistered(OrluneTab tab) {
    return registry().screens[OrluneTabs::raw(tab)].has_value();
}

// Returns a copy, so a later unregisterScreen() does not affect a screen already handed out.
Screen screen(OrluneTab tab) {
    if (const auto& registered = registry().screens[OrluneTabs::raw(tab)]) {
        return *registered;
    }
#ifndef QT_NO_DEBUG
    qFatal("no screen is registered for the %s tab", qPrintable(OrluneTabs::label(tab)));
#else
    qCritical("no screen is registered for the %s tab", qPrintable(OrluneTabs::label(tab)));
    return emptyScreen();
#endif
}

Screen emptyScreen() {
    // The factory ignores the clock, as a bare QObject has nothing to schedule.
    return {QUrl(importPath() + QStringLiteral("/Orlune/Main/EmptyScreen.qml")),
            [](ScreenClock&, QObject* parent) { return new QObject(parent); }};
}

void setConnectSheet(const QUrl& url) {
    registry().connectSheet = url;
}

QUrl connectSheet() {
    return registry().connectSheet;
}

QString importPath() {
    return OrluneKit::importPath();
}

void prepareEngine(QQmlEngine* engine) {
    // The static's initialiser runs the type registration once, however many engines are prepared;
    // the lines below it run for each engine.
    static const bool registered = [] {
        qml_register_types_Orlune_Main();
        return true;
    }();
    Q_UNUSED(registered);
    OrluneKit::prepareEngine(engine);
    // Outlives every engine: engines end before the program does.
    static RefusingNetworkFactory network;
    engine->setNetworkAccessManagerFactory(&network);
}

void setUpWindow(QQuickView* window, QSize size, QSize minimum, const QString& property,
                 QObject* model, const QString& source, const char* what) {
    window->setTitle(QStringLiteral("Orlune"));
    window->setColor(OrluneTheme::void_());
    window->resize(size);
    window->setMinimumSize(minimum);
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    window->create();
    prepareEngine(window->engine());
    // Must come before setSource(), which creates the root object: a required property has to have
    // its value by then.
    window->setInitialProperties({{property, QVariant::fromValue(model)}});
    window->setSource(QUrl(importPath() + source));
    for (const QQmlError& error : window->errors()) {
        qWarning("%s: %s", what, qPrintable(error.toString()));
    }
}

} // namespace OrluneScreens
