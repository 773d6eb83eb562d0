/*
 * Checks where the main window is put in two steps: first the arithmetic of
 * ThreadWindowController::placement() on plain rectangles, then a real window that the controller
 * shows on each configured screen. The expected rectangles include the frame, so their size is the
 * fitted client size plus the margins. initTestCase() prepares the renderer and the tabs before a
 * window exists.
 */
#include "OrluneScreens.h"
#include "ThreadWindowController.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest>

using namespace Qt::StringLiterals;

// Where the main window opens. The suite runs on three offscreen screens (screens.json): a short
// one, which is the primary, a tall one, and one shorter than the window's minimum size.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The graphics API has to be chosen before the first QQuickWindow is made; the software
        // renderer needs no GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // The window opens on a tab; what the tabs show does not matter here.
        for (const OrluneTab tab : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
        }
    }

    void placement_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QRect>("expected");
        const QSize full(520, 800);
        // The outer size is 520+1+1 by 800+30+1, or 522x831. Centred, that gives (1280-522)/2 =
        // 379 and (1024-831)/2 = 96.5, cut to 96.
        QTest::newRow("room to spare")
            << QRect(0, 0, 1280, 1024) << QMargins(1, 30, 1, 1) << full << QRect(379, 96, 522, 831);
        QTest::newRow("short screen: fitted, title bar on screen")
            << QRect(0, 0, 1024, 600) << QMargins(1, 30, 1, 1) << full << QRect(251, 0, 522, 600);
        // The 568 available less 28 of title bar leaves 540, below the minimum height of 560. The
        // client therefore stays at 560, the outer height is 588, and the frame runs from 32 to
        // 620, 20 past the bottom of the screen.
        QTest::newRow("panel at the top")
            << QRect(0, 32, 1024, 568) << QMargins(0, 28, 0, 0) << full << QRect(252, 32, 520, 588);
        QTest::newRow("shorter than the minimum: hangs off the bottom")
            << QRect(100, 200, 800, 480) << QMargins(0, 30, 0, 0) << full
            << QRect(240, 200, 520, 590);
        QTest::newRow("narrower than the minimum: hangs off the right")
            << QRect(0, 0, 400, 1000) << QMargins() << full << QRect(0, 100, 420, 800);
        QTest::newRow("the user's size is kept when it fits")
            << QRect(0, 0, 1280, 1024) << QMargins() << QSize(700, 900) << QRect(290, 62, 700, 900);
        QTest::newRow("frame not known yet")
            << QRect(0, 0, 1024, 700) << QMargins() << full << QRect(252, 0, 520, 700);
    }

    void placement() {
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, wanted);
        QTEST(ThreadWindowController::placement(available, frame, wanted), "expected");
    }

    void opensOnEachScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("size");
        QTest::newRow("short, the primary") << u"short"_s << QSize(520, 596);
        QTest::newRow("tall") << u"tall"_s << QSize(520, 800);
        QTest::newRow("tiny") << u"tiny"_s << QSize(520, 560);
    }

    void opensOnEachScreen() {
        QFETCH(QString, screen);
        QFETCH(QSize, size);
        QScreen* target = nullptr;
        for (QScreen* candidate : QGuiApplication::screens()) {
            if (candidate->name() == screen) {
                target = candidate;
            }
        }
        QVERIFY2(target, "the offscreen screens were not configured");
        QCOMPARE(QGuiApplication::primaryScreen()->name(), u"short"_s);

        ThreadWindowController controller([] {}, [](const QString&, auto) {});
        controller.presentThread();
        QQuickWindow* window = controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Presenting again after the move fits the window to its new screen: the 596 that suits
        // the short screen would be wrong for the tall one, which has room for 800.
        if (target != window->screen()) {
            window->setScreen(target);
            controller.presentThread();
        }
        QCOMPARE(window->screen(), target);
        const QRect available = target->availableGeometry();
        const QRect frame = window->frameGeometry();
        QCOMPARE(window->size(), size);
        QVERIFY2(frame.top() >= available.top() && frame.left() >= available.left(),
                 qPrintable(u"frame at %1,%2"_s.arg(frame.left()).arg(frame.top())));
        QVERIFY(frame.right() <= available.right());
        // A frame taller than the screen hangs off the bottom, so it is held only to the top, left
        // and right edges. For the others, rounding to whole pixels may shift the centre by one on
        // each axis, hence the 2.
        if (frame.height() <= available.height()) {
            QVERIFY(frame.bottom() <= available.bottom());
            QVERIFY((frame.center() - available.center()).manhattanLength() <= 2);
        }
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
