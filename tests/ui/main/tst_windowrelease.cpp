/*
 * Draws the same text before and after WindowRelease::trimHeapSoon() and requires identical
 * images. Each row first records a window, a kept text layout and a text width, then destroys that
 * window, lets the release run and draws everything again. A second window, unused, hidden or
 * still open, varies what is alive during the release.
 */
#include "WindowRelease.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTextLayout>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString sample = u"Caught up \u00B7 this week \u2014 caf\u00E9"_s;

// The caller owns the window, which must go before the engine does. The result is null if the QML
// cannot be created. The window starts out invisible; drawn() shows it.
std::unique_ptr<QQuickWindow> textWindow(QQmlEngine& engine) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window { width: 320; height: 48; color: \"white\"\n"
                      "  Text { objectName: \"text\"; font.pixelSize: 18 } }",
                      QUrl());
    auto window = std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
    if (window) {
        window->findChild<QObject*>(u"text"_s)->setProperty("text", sample);
    }
    return window;
}

// Showing comes first, so this also brings back a hidden window. A window that is never exposed
// yields a null image, which the test rules out for the "before" pictures so that two failures
// cannot compare equal.
QImage drawn(QQuickWindow& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return {};
    }
    return window.grabWindow();
}

// Paints the lines already laid out, without a new layout pass, so a kept layout is tested with
// the glyphs it holds.
QImage drawn(const QTextLayout& layout) {
    QImage image(320, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    layout.draw(&painter, QPointF());
    return image;
}

} // namespace

// What the release drops must come back unchanged: text drawn after it, by a window made again, by
// a window that was only hidden (its scene still holds the glyphs it drew) or by a layout kept
// across it (as a tray menu keeps its items'), looks as it did before.
class WindowReleaseTest : public QObject {
    Q_OBJECT

private slots:
    void textAfterRelease_data() {
        QTest::addColumn<QString>("other");
        QTest::newRow("every window closed") << u"none"_s;
        QTest::newRow("another window hidden, not yet released") << u"hidden"_s;
        QTest::newRow("another window still open") << u"shown"_s;
    }
    void textAfterRelease() {
        QFETCH(QString, other);
        QQmlEngine engine;
        std::unique_ptr<QQuickWindow> otherWindow = textWindow(engine);
        QVERIFY(otherWindow);
        QImage otherBefore;
        if (other != "none"_L1) {
            otherBefore = drawn(*otherWindow);
            QVERIFY(!otherBefore.isNull());
        }
        if (other == "hidden"_L1) {
            otherWindow->hide();
        }
        QFont font;
        font.setPixelSize(18);
        QTextLayout kept(sample, font);
        kept.beginLayout();
        kept.createLine();
        kept.endLayout();
        const QImage keptBefore = drawn(kept);
        const qreal width = QFontMetricsF(font).horizontalAdvance(sample);

        std::unique_ptr<QQuickWindow> window = textWindow(engine);
        QVERIFY(window);
        const QImage before = drawn(*window);
        QVERIFY(!before.isNull());
        // The window has to be gone before the release is asked for, otherwise its scene would
        // still be using what should be dropped.
        window.reset();
        WindowRelease::trimHeapSoon();
        // Runs the event loop so that deferred work gets its turn before anything is drawn again.
        QTest::qWait(50);

        window = textWindow(engine);
        QVERIFY(window);
        QCOMPARE(drawn(*window), before);
        QCOMPARE(drawn(kept), keptBefore);
        QCOMPARE(QFontMetricsF(font).horizontalAdvance(sample), width);
        if (other != "none"_L1) {
            QCOMPARE(drawn(*otherWindow), otherBefore);
        }
    }
};

QTEST_MAIN(WindowReleaseTest)
#include "tst_windowrelease.moc"
