#include "KitSceneTest.h"
#include "OrluneIcons.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPainterPath>
#include <QQuickItem>
#include <QQuickView>
#include <QRawFont>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The shared controls as a screen would use them; the root counts what reaches it.
const QByteArray scene = R"(
import QtQuick
import Orlune.Kit
Rectangle {
    id: root
    width: 400; height: 400; color: "black"
    property int accentPresses: 0
    property int quietPresses: 0
    property int accepted: 0
    property string edited
    Column {
        x: 10; y: 10; spacing: 10
        OrluneAccentButton {
            objectName: "accent"; text: "yeah, that lands"
            onActivated: root.accentPresses++
        }
        OrluneAccentButton {
            objectName: "disabledAccent"; text: "save"; solid: true; enabled: false
            onActivated: root.accentPresses++
        }
        OrluneTextButton {
            objectName: "quiet"; text: "skip"
            onActivated: root.quietPresses++
        }
        OrluneTextField {
            objectName: "field"; width: 300; placeholder: "what did it miss?"
            horizontalPadding: 14
            onAccepted: root.accepted++
            onTextEdited: root.edited = text
        }
        OrluneHeading { objectName: "heading"; text: "what I know" }
        OrluneText { objectName: "plain"; text: "<b>as written</b>" }
        OrluneEditor { objectName: "editor"; width: 200; height: 60; accessibleName: "note" }
        Item {
            objectName: "spinnerHolder"; width: 20; height: 20
            OrluneSpinner { objectName: "spinner"; anchors.fill: parent }
        }
        Row {
            spacing: 10
            OrluneIcon { objectName: "namedIcon"; name: "sun"; pixelSize: 24; color: "white" }
            OrluneIcon { objectName: "glyphIcon"; glyph: "\ue145"; pixelSize: 24; color: "white" }
            OrluneIcon { objectName: "unknownIcon"; name: "moon"; pixelSize: 24; color: "white" }
        }
    }
}
)";

// How many pixels of `image` are not black, and how many of those are mostly red.
std::pair<int, int> litPixels(const QImage& image) {
    int lit = 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.value() > 40) {
                ++lit;
                red += colour.red() > 2 * std::max(colour.green(), colour.blue()) ? 1 : 0;
            }
        }
    }
    return {lit, red};
}

} // namespace

// The class names that reached this factory: ones no factory installed after it answered for.
QStringList& unansweredClasses() {
    static QStringList names;
    return names;
}

QAccessibleInterface* recordUnanswered(const QString& className, QObject*) {
    unansweredClasses() << className;
    return nullptr;
}

class ComponentsTest : public KitSceneTest {
    Q_OBJECT

private:
    void click(QQuickItem* target, QPointF at) {
        QTest::mouseClick(view_.get(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }
    void clickCentre(QQuickItem* target) {
        click(target, QPointF(target->width(), target->height()) / 2);
    }

private slots:
    void initTestCase() {
        writeScene(scene);
        // Before any window, so that every other factory is asked first.
        QAccessible::installFactory(recordUnanswered);
    }
    void init() { openScene(); }
    void cleanup() { closeScene(); }

    // A render thread may be the first to draw an icon and then end with its window; icons drawn
    // afterwards, on another thread, still get a working font, and the outline the first thread
    // kept is the font's.
    void iconFontOutlivesTheThreadThatAskedFirst() {
        const QString sun = OrluneIcons::glyph(OrluneIcons::sun);
        const auto fromFont = [&sun] {
            const QRawFont font = OrluneIcons::font(24);
            const QList<quint32> glyphs = font.glyphIndexesForString(sun);
            return glyphs.isEmpty() ? QRectF() : font.pathForGlyph(glyphs.first()).boundingRect();
        };
        QRectF first;
        QRectF kept;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            first = fromFont();
            kept = OrluneIcons::outline(sun, 24).path.boundingRect();
        }));
        thread->start();
        QVERIFY(thread->wait(10000));
        thread.reset();
        QVERIFY(!first.isEmpty());
        QCOMPARE(fromFont(), first);
        QCOMPARE(kept, first);
        QCOMPARE(OrluneIcons::outline(sun, 24).path.boundingRect(), first);
        QVERIFY(OrluneIcons::outline(u"x"_s, 24).path.isEmpty());
    }

    // An icon draws its own glyph, given by name or as the glyph itself, and draws it again in a
    // new colour; an unknown name draws nothing.
    void iconsDrawTheirGlyph() {
        const auto picture = [this](const char* name) {
            QQuickItem* icon = item(QString::fromLatin1(name));
            return view_->grabWindow().copy(
                icon->mapRectToScene(icon->boundingRect()).toAlignedRect());
        };
        const auto litIn = [&picture](const char* name) { return litPixels(picture(name)); };
        for (const char* drawn : {"namedIcon", "glyphIcon"}) {
            QVERIFY2(litIn(drawn).first > 20, drawn);
            QCOMPARE(litIn(drawn).second, 0);
        }
        QVERIFY(picture("namedIcon") != picture("glyphIcon"));
        QCOMPARE(litIn("unknownIcon").first, 0);

        item(u"namedIcon"_s)->setProperty("color", QColor(Qt::red));
        QTRY_VERIFY(litIn("namedIcon").second > 20);
    }

    void buttonsAnswerPointerAndKeys_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tabs"); // Tab presses to reach it; 0: click it instead
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("presses");

        QTest::newRow("accent, click") << u"accent"_s << 0 << 0 << "accentPresses"_ba;
        QTest::newRow("accent, space")
            << u"accent"_s << 1 << int(Qt::Key_Space) << "accentPresses"_ba;
        QTest::newRow("accent, return")
            << u"accent"_s << 1 << int(Qt::Key_Return) << "accentPresses"_ba;
        QTest::newRow("accent, enter")
            << u"accent"_s << 1 << int(Qt::Key_Enter) << "accentPresses"_ba;
        // Tab passes over the disabled button.
        QTest::newRow("quiet, click") << u"quiet"_s << 0 << 0 << "quietPresses"_ba;
        QTest::newRow("quiet, space") << u"quiet"_s << 2 << int(Qt::Key_Space) << "quietPresses"_ba;
    }

    void buttonsAnswerPointerAndKeys() {
        QFETCH(QString, button);
        QFETCH(int, tabs);
        QFETCH(int, key);
        QFETCH(QByteArray, presses);

        QQuickItem* target = item(button);
        QVERIFY(target);
        if (tabs == 0) {
            clickCentre(target);
            // The pointer never moves the keyboard's place.
            QVERIFY(!target->hasActiveFocus());
        } else {
            for (int i = 0; i < tabs; ++i) {
                QTest::keyClick(view_.get(), Qt::Key_Tab);
            }
            QVERIFY(target->hasActiveFocus());
            QTest::keyClick(view_.get(), Qt::Key(key));
        }
        QCOMPARE(counter(presses.constData()), 1);
    }

    void disabledButtonIgnoresThePointer() {
        clickCentre(item(u"disabledAccent"_s));
        QCOMPARE(counter("accentPresses"), 0);
    }

    // A click on the field's padding puts the caret in it; typing reaches the screen, and Return
    // is the screen's to handle.
    void textFieldTakesClicksTypingAndReturn() {
        QQuickItem* field = item(u"field"_s);
        QQuickItem* input = item(u"fieldInput"_s);
        QQuickItem* placeholder = item(u"fieldPlaceholder"_s);
        QVERIFY(field && input && placeholder);
        QVERIFY(placeholder->isVisible());
        click(field, QPointF(4, field->height() / 2));
        QVERIFY(input->hasActiveFocus());
        QTest::keyClick(view_.get(), Qt::Key_O);
        QTest::keyClick(view_.get(), Qt::Key_K);
        QCOMPARE(view_->rootObject()->property("edited").toString(), u"ok"_s);
        QVERIFY(!placeholder->isVisible());
        QTest::keyClick(view_.get(), Qt::Key_Return);
        QCOMPARE(counter("accepted"), 1);
    }

    void accessibleNamesAndRoles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("accessibleName");

        QTest::newRow("accent") << u"accent"_s << int(QAccessible::Button) << u"yeah, that lands"_s;
        QTest::newRow("quiet") << u"quiet"_s << int(QAccessible::Button) << u"skip"_s;
        QTest::newRow("field") << u"fieldInput"_s << int(QAccessible::EditableText)
                               << u"what did it miss?"_s;
        QTest::newRow("heading") << u"heading"_s << int(QAccessible::Heading) << u"what I know"_s;
        QTest::newRow("plain text")
            << u"plain"_s << int(QAccessible::StaticText) << u"<b>as written</b>"_s;
        QTest::newRow("editor") << u"editorInput"_s << int(QAccessible::EditableText) << u"note"_s;
    }

    void accessibleNamesAndRoles() {
        QFETCH(QString, name);
        QFETCH(int, role);
        QFETCH(QString, accessibleName);

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    }

    // Qt keeps, for good, every class name an accessibility lookup passes unanswered, and a QML
    // type's class name is new in every engine: the lookups made while a scene is built end at
    // each item's own class, so windows built again and again leave no names behind.
    void accessibleLookupsEndAtTheItemsOwnClass() {
        QVERIFY(QAccessible::queryAccessibleInterface(item(u"plain"_s)));
        const QStringList qmlTypes = unansweredClasses().filter(u"_QML"_s);
        QVERIFY2(qmlTypes.isEmpty(), qPrintable(qmlTypes.join(u", "_s)));
    }

    // Typing past the editor's height scrolls it so the caret stays in view, at the bottom line
    // and back at the top.
    void editorKeepsItsCaretInView() {
        QQuickItem* input = item(u"editorInput"_s);
        QQuickItem* scroller = item(u"editorScroller"_s);
        QVERIFY(input && scroller);
        clickCentre(item(u"editor"_s));
        QVERIFY(input->hasActiveFocus());
        const auto caretShown = [&] {
            const QRectF caret = input->property("cursorRectangle").toRectF();
            const qreal top = scroller->property("contentY").toReal();
            return caret.top() >= top && caret.bottom() <= top + scroller->height();
        };
        for (int line = 0; line < 8; ++line) {
            QTest::keyClick(view_.get(), Qt::Key_A);
            QTest::keyClick(view_.get(), Qt::Key_Return);
            QVERIFY2(caretShown(), qPrintable(u"line %1"_s.arg(line)));
        }
        QVERIFY(scroller->property("contentY").toReal() > 0);
        QTest::keyClick(view_.get(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(caretShown());
        QCOMPARE(scroller->property("contentY").toReal(), 0.0);
        // Tab leaves the editor rather than typing a tab.
        QTest::keyClick(view_.get(), Qt::Key_Tab);
        QVERIFY(!input->hasActiveFocus());
        QVERIFY(!input->property("text").toString().contains(u'\t'));
    }

    // A hidden spinner does not keep the window repainting.
    void spinnerTurnsOnlyWhileShown() {
        QQuickItem* spinner = item(u"spinner"_s);
        QVERIFY(spinner);
        QVERIFY(spinner->property("animating").toBool());
        item(u"spinnerHolder"_s)->setVisible(false);
        QVERIFY(!spinner->property("animating").toBool());
        item(u"spinnerHolder"_s)->setVisible(true);
        QVERIFY(spinner->property("animating").toBool());
    }
};

QTEST_MAIN(ComponentsTest)
#include "tst_components.moc"
