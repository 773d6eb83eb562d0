/*
 * Checks the placement arithmetic by table, then real presentation on the primary screen. The
 * table passes made-up screens, frame margins and platform names to a function that needs no
 * window, so clamping and Wayland can be tested on one machine. The last two tests present a
 * window and a widget, wait until each is active and compare the centre of its frame with the
 * centre of the available area.
 */
#include "WindowPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

using namespace Qt::StringLiterals;

// Where the app's windows open, and that presenting one shows it in front.
class WindowPresenterTest : public QObject {
    Q_OBJECT

private:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void framePosition_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected"); // null: left to the compositor
        // With its frame the window is 402 by 491, so x = (1280 - 402) / 2 = 439 and y = (1024 -
        // 491) / 2 = 266, the half pixel dropped.
        QTest::newRow("centred, frame and all")
            << u"xcb"_s << QRect(0, 0, 1280, 1024) << QMargins(1, 30, 1, 1) << QSize(400, 460)
            << QPoint(439, 266);
        QTest::newRow("a second screen below a panel")
            << u"xcb"_s << QRect(1920, 32, 1280, 992) << QMargins(0, 28, 0, 0) << QSize(520, 640)
            << QPoint(2300, 194);
        // Centring a framed height of 830 in 600 would give y = -115; it is raised to the top of
        // the area, 0.
        QTest::newRow("taller than the screen: the title bar stays on it")
            << u"xcb"_s << QRect(0, 0, 1024, 600) << QMargins(0, 30, 0, 0) << QSize(520, 800)
            << QPoint(252, 0);
        QTest::newRow("wider than the screen: the left edge stays on it")
            << u"offscreen"_s << QRect(100, 0, 400, 1000) << QMargins() << QSize(420, 800)
            << QPoint(100, 100);
        QTest::newRow("wayland places its own windows")
            << u"wayland"_s << QRect(0, 0, 1280, 1024) << QMargins() << QSize(400, 460) << QPoint();
        QTest::newRow("so does each of its variants") << u"wayland-egl"_s << QRect(0, 0, 1280, 1024)
                                                      << QMargins() << QSize(400, 460) << QPoint();
    }

    void framePosition() {
        QFETCH(QString, platform);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        const std::optional<QPoint> at =
            WindowPresenter::framePosition(platform, available, frame, size);
        // QPoint(0, 0) is null too, so a row cannot expect that position: it would be read as "no
        // position".
        QCOMPARE(at.has_value(), !expected.isNull());
        if (at) {
            QCOMPARE(*at, expected);
        }
    }

    void presentsAWindow() {
        QWindow window;
        window.resize(300, 200);
        WindowPresenter::present(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.frameGeometry().center(), available().center());
    }

    // A widget not sized by hand takes its size from its layout when first shown; it is
    // centred at that size, not at the one it had before.
    void presentsAWidgetAtItsLayoutSize() {
        QWidget window;
        auto* content = new QLabel(u"content"_s);
        content->setFixedSize(300, 100);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(content);
        WindowPresenter::present(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The fixed label plus the margins: 300 + 10 + 10 by 100 + 10 + 10.
        QCOMPARE(window.size(), QSize(320, 120));
        QCOMPARE(window.frameGeometry().center(), available().center());
    }
};

QTEST_MAIN(WindowPresenterTest)
#include "tst_windowpresenter.moc"
