#pragma once

#include "ManualScreenClock.h"
#include "OrluneScreens.h"
#include "OrluneTab.h"
#include "TestHome.h"
#include "ThreadWindowController.h"

#include <QQuickWindow>
#include <QtTest>
#include <memory>
#include <optional>

// A test of one tab's screen in the real main window, driven as a user drives it: clicks at items'
// centres and key presses. openWindow() (from init()) registers only that tab's screen, on the
// test's clock, and waits for the window to show; closeWindow() (from cleanup()) puts it all back.
class MainWindowTest : public QObject {
protected:
    std::optional<TestHome> home_;
    ManualScreenClock clock_;
    std::unique_ptr<ThreadWindowController> controller_;
    QQuickWindow* window_ = nullptr;

    void openWindow(OrluneTab tab, OrluneScreens::Screen screen) {
        home_.emplace();
        ScreenClock::setCurrent(&clock_);
        for (const OrluneTab each : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(each, OrluneScreens::emptyScreen());
        }
        OrluneScreens::registerScreen(tab, std::move(screen));
        controller_ = std::make_unique<ThreadWindowController>([] {});
        controller_->presentThread();
        window_ = controller_->window();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void closeWindow() {
        controller_.reset();
        window_ = nullptr;
        ScreenClock::setCurrent(nullptr);
        home_.reset();
    }

    // Types plain ASCII text, one key press per character.
    void type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(window_, c.toLatin1());
        }
    }
};
