#include "KitSceneTest.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A button and a shortcut under a layer that holds two buttons; the root counts what reaches
// each.
const QByteArray scene = R"(
import QtQuick
import Orlune.Kit
Rectangle {
    id: root
    width: 400; height: 300; color: "black"
    property int beneath: 0
    property int shortcuts: 0
    property int first: 0
    property int escapes: 0
    property alias layerUp: layer.visible
    property alias layerTakesFocus: layer.takesFocus
    OrluneAccentButton {
        objectName: "beneath"; text: "beneath"
        onActivated: root.beneath++
    }
    Shortcut { sequence: "Ctrl+K"; onActivated: root.shortcuts++ }
    OrluneOverlayLayer {
        id: layer
        objectName: "layer"
        visible: false
        onEscapePressed: root.escapes++
        Column {
            anchors.centerIn: parent
            OrluneTextButton { objectName: "first"; text: "first"; onActivated: root.first++ }
            OrluneTextButton { objectName: "second"; text: "second" }
        }
    }
    // Painted over the layer, like a card above a screen's own layer.
    OrluneTextField { objectName: "above"; y: 260; width: 200 }
}
)";

} // namespace

// The overlay layer holds the keyboard while it is up: whatever the user presses, nothing beneath
// it answers.
class OverlayLayerTest : public KitSceneTest {
    Q_OBJECT

private:
    QString focused() const {
        QQuickItem* focus = view_->activeFocusItem();
        return focus ? focus->objectName() : QString();
    }

private slots:
    void initTestCase() { writeScene(scene); }
    void init() { openScene(); }
    void cleanup() { closeScene(); }

    // `focusBeneath`: the keyboard was on the button beneath when the layer came up, as with a
    // host that hands the keyboard over itself and has not yet.
    void ownsTheKeyboard_data() {
        QTest::addColumn<bool>("focusBeneath");
        QTest::addColumn<QList<int>>("keys"); // QKeyCombination::toCombined()
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("first");

        const int tab = QKeyCombination(Qt::Key_Tab).toCombined();
        const int backtab = QKeyCombination(Qt::ShiftModifier, Qt::Key_Tab).toCombined();
        const int space = QKeyCombination(Qt::Key_Space).toCombined();
        const int shortcut = QKeyCombination(Qt::ControlModifier, Qt::Key_K).toCombined();
        QTest::newRow("space on the first button") << false << QList{space} << u"first"_s << 1;
        QTest::newRow("tab goes round") << false << QList{tab, tab} << u"first"_s << 0;
        QTest::newRow("shift+tab goes round") << false << QList{backtab, space} << u"second"_s << 0;
        QTest::newRow("a shortcut does not fire") << false << QList{shortcut} << u"first"_s << 0;
        QTest::newRow("space with the focus beneath")
            << true << QList{space, space} << u"first"_s << 1;
        QTest::newRow("shift+tab with the focus beneath")
            << true << QList{backtab, space} << u"second"_s << 0;
    }

    void ownsTheKeyboard() {
        QFETCH(bool, focusBeneath);
        QFETCH(QList<int>, keys);
        QFETCH(QString, focus);

        if (focusBeneath) {
            QTest::keyClick(view_.get(), Qt::Key_Tab);
            QCOMPARE(focused(), u"beneath"_s);
            view_->rootObject()->setProperty("layerTakesFocus", false);
        }
        view_->rootObject()->setProperty("layerUp", true);
        QCOMPARE(focused(), focusBeneath ? u"beneath"_s : u"first"_s);
        for (const int combined : keys) {
            const QKeyCombination key = QKeyCombination::fromCombined(combined);
            QTest::keyClick(view_.get(), key.key(), key.keyboardModifiers());
        }
        QCOMPARE(focused(), focus);
        QTEST(counter("first"), "first");
        QCOMPARE(counter("beneath"), 0);
        QCOMPARE(counter("shortcuts"), 0);
    }

    // Escape is the layer's; once the layer is down, keys and shortcuts work beneath again.
    void escapeAndLettingGo() {
        view_->rootObject()->setProperty("layerUp", true);
        QTest::keyClick(view_.get(), Qt::Key_Escape);
        QCOMPARE(counter("escapes"), 1);
        view_->rootObject()->setProperty("layerUp", false);
        QTest::keyClick(view_.get(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(counter("shortcuts"), 1);
        for (int tabs = 0; tabs < 3 && focused() != u"beneath"_s; ++tabs) {
            QTest::keyClick(view_.get(), Qt::Key_Tab);
        }
        QCOMPARE(focused(), u"beneath"_s);
        QTest::keyClick(view_.get(), Qt::Key_Space);
        QCOMPARE(counter("beneath"), 1);
    }

    // A field painted over the layer keeps the keyboard when the layer comes up, and its keys.
    void aFieldPaintedOverKeepsItsKeys() {
        QQuickItem* above = item(u"above"_s);
        QTest::mouseClick(
            view_.get(), Qt::LeftButton, {},
            above->mapToScene(QPointF(above->width(), above->height()) / 2).toPoint());
        view_->rootObject()->setProperty("layerUp", true);
        QCOMPARE(focused(), u"aboveInput"_s);
        QTest::keyClick(view_.get(), Qt::Key_O);
        QTest::keyClick(view_.get(), Qt::Key_K);
        QCOMPARE(above->property("text").toString(), u"ok"_s);
    }

    // A click on the dimmed area goes nowhere beneath.
    void dimTakesClicks() {
        view_->rootObject()->setProperty("layerUp", true);
        QQuickItem* beneath = item(u"beneath"_s);
        QTest::mouseClick(
            view_.get(), Qt::LeftButton, {},
            beneath->mapToScene(QPointF(beneath->width(), beneath->height()) / 2).toPoint());
        QCOMPARE(counter("beneath"), 0);
    }
};

QTEST_MAIN(OverlayLayerTest)
#include "tst_overlaylayer.moc"
