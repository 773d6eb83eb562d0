#include "OrluneKit.h"
#include "QuickItems.h"
#include "TestHome.h"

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
}
)";

} // namespace

// The overlay layer holds the keyboard while it is up: whatever the user presses, nothing beneath
// it answers.
class OverlayLayerTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    std::unique_ptr<QQuickView> view_;
    QTemporaryDir dir_;

    QQuickItem* item(const QString& name) const { return findItem(view_->contentItem(), name); }
    int counter(const char* name) const { return view_->rootObject()->property(name).toInt(); }
    QString focused() const {
        QQuickItem* focus = view_->activeFocusItem();
        return focus ? focus->objectName() : QString();
    }

private slots:
    void initTestCase() {
        QFile file(dir_.filePath(u"Scene.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(scene);
    }

    void init() {
        home_.emplace();
        view_ = std::make_unique<QQuickView>();
        OrluneKit::prepareEngine(view_->engine());
        view_->setSource(QUrl::fromLocalFile(dir_.filePath(u"Scene.qml"_s)));
        QVERIFY2(view_->status() == QQuickView::Ready,
                 qPrintable(view_->errors().value(0).toString()));
        view_->show();
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    void cleanup() {
        view_.reset();
        home_.reset();
    }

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
        QTest::keyClick(view_.get(), Qt::Key_Tab);
        QCOMPARE(focused(), u"beneath"_s);
        QTest::keyClick(view_.get(), Qt::Key_Space);
        QCOMPARE(counter("beneath"), 1);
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
