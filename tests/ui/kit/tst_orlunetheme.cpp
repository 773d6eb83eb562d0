/*
 * Tests that the theme's colours and measures have their expected values in C++ and that QML reads
 * the same ones. The colour table drives one test per colour: the getter's result is compared with
 * the listed components and 8-bit value, then fetched again through a small QML object. The QML
 * parts build an engine of their own and need OrluneKit::prepareEngine() before they load text
 * that imports the kit.
 */
#include "OrluneIcons.h"
#include "OrluneKit.h"
#include "OrluneTheme.h"
#include "OrluneTokens.h"
#include "TestHome.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

using Getter = std::function<QColor()>;
// Lets a test data column hold a function, as Qt Test stores cells by meta-type.
Q_DECLARE_METATYPE(Getter)

class OrluneThemeTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    // Every colour has the exact components, the 8-bit equivalent, and QML sees the same value
    // under the same name.
    void colours_data() {
        // The row stores the function, not its colour. Data functions run before init(), so the
        // colour is fetched only inside the test, when the TestHome is in place.
        QTest::addColumn<Getter>("getter");
        QTest::addColumn<QList<float>>("components"); // red, green, blue, opacity
        QTest::addColumn<QRgb>("eightBit");

        // The name serves twice: it labels the row and is the property looked up in QML, so it
        // must match the theme's QML name exactly. The typed parameters also give the braced
        // component lists a type, which operator<< could not deduce.
        const auto row = [](const char* name, Getter getter, QList<float> components,
                            QRgb eightBit) {
            QTest::newRow(name) << getter << components << eightBit;
        };
        row("void_", OrluneTheme::void_, {0.02f, 0.02f, 0.02f, 1}, qRgba(5, 5, 5, 255));
        row("surface", OrluneTheme::surface, {0.04f, 0.04f, 0.04f, 1}, qRgba(10, 10, 10, 255));
        row("surfaceRaised", OrluneTheme::surfaceRaised, {0.067f, 0.067f, 0.078f, 1},
            qRgba(0x11, 0x11, 0x14, 255));
        row("sidebar", OrluneTheme::sidebar, {0.03f, 0.03f, 0.03f, 1}, qRgba(8, 8, 8, 255));
        // The 8-bit value is the component times 255, rounded: 0.08 gives 20.4 and so 20, while
        // 0.05 in the next row gives 12.75 and so 13.
        row("sidebarActive", OrluneTheme::sidebarActive, {1, 1, 1, 0.08f},
            qRgba(255, 255, 255, 20));
        row("sidebarHover", OrluneTheme::sidebarHover, {1, 1, 1, 0.05f}, qRgba(255, 255, 255, 13));
        row("text", OrluneTheme::text, {1, 1, 1, 0.92f}, qRgba(255, 255, 255, 235));
        row("textSecondary", OrluneTheme::textSecondary, {1, 1, 1, 0.65f},
            qRgba(255, 255, 255, 166));
        row("textMuted", OrluneTheme::textMuted, {1, 1, 1, 0.5f}, qRgba(255, 255, 255, 128));
        row("textFaint", OrluneTheme::textFaint, {1, 1, 1, 0.35f}, qRgba(255, 255, 255, 89));
        row("border", OrluneTheme::border, {1, 1, 1, 0.08f}, qRgba(255, 255, 255, 20));
        row("accent", OrluneTheme::accent, {0.133f, 0.827f, 0.933f, 1},
            qRgba(0x22, 0xD3, 0xEE, 255));
        row("accentDim", OrluneTheme::accentDim, {0.133f, 0.827f, 0.933f, 0.14f},
            qRgba(0x22, 0xD3, 0xEE, 36));
        row("captureAccent", OrluneTheme::captureAccent, {0.133f, 0.827f, 0.933f, 0.9f},
            qRgba(0x22, 0xD3, 0xEE, 230));
        row("ok", OrluneTheme::ok, {0.204f, 0.827f, 0.6f, 1}, qRgba(0x34, 0xD3, 0x99, 255));
        row("err", OrluneTheme::err, {0.973f, 0.443f, 0.443f, 1}, qRgba(0xF8, 0x71, 0x71, 255));
        row("warn", OrluneTheme::warn, {0.984f, 0.749f, 0.141f, 1}, qRgba(0xFB, 0xBF, 0x24, 255));
        row("widening", OrluneTheme::widening, {0.98f, 0.44f, 0.52f, 1},
            qRgba(0xFA, 0x70, 0x85, 255));
        row("onAccent", OrluneTheme::onAccent, {0, 0, 0, 1}, qRgba(0, 0, 0, 255));
        row("shadow", OrluneTheme::shadow, {0, 0, 0, 0.4f}, qRgba(0, 0, 0, 102));
    }

    void colours() {
        QFETCH(Getter, getter);
        QFETCH(QList<float>, components);
        QFETCH(QRgb, eightBit);

        const QColor colour = getter();
        // The tolerance below relies on this: an ExtendedRgb colour would store its channels as
        // floating-point numbers instead.
        QCOMPARE(colour.spec(), QColor::Rgb);
        // QColor keeps 16 bits per channel.
        const float tolerance = 1.0f / 65535;
        // Rounding to 16 bits moves a component by at most half a step; allowing a whole step
        // leaves room for float arithmetic.
        QVERIFY(std::abs(colour.redF() - components[0]) <= tolerance);
        QVERIFY(std::abs(colour.greenF() - components[1]) <= tolerance);
        QVERIFY(std::abs(colour.blueF() - components[2]) <= tolerance);
        QVERIFY(std::abs(colour.alphaF() - components[3]) <= tolerance);
        QCOMPARE(colour.rgba(), eightBit);

        QQmlEngine engine;
        OrluneKit::prepareEngine(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Orlune.Kit\n"
                          "QtObject { function colour(name) { return OrluneTheme[name] } }",
                          QUrl(u"qrc:/test/Theme.qml"_s));
        // create() returns null on failure and otherwise hands over ownership. Declared after the
        // engine and the component, the object is destroyed before them.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QVariant fromQml;
        // A QML function without type annotations takes and returns QVariant, so the argument and
        // the result must be declared as such or the call finds no match. The argument is the
        // current row's name.
        QVERIFY(QMetaObject::invokeMethod(
            object.get(), "colour", Q_RETURN_ARG(QVariant, fromQml),
            Q_ARG(QVariant, QString::fromLatin1(QTest::currentDataTag()))));
        QCOMPARE(fromQml.value<QColor>(), colour);
    }

    // An opacity scales the colour's own: textFaint at 0.4 is white at 0.35 × 0.4.
    void fadedMultipliesTheOpacity() {
        // 0.3 × 255 is 76.5, which rounds to 77; in the next check 0.35 × 0.4 × 255 is 35.7, which
        // rounds to 36.
        QCOMPARE(OrluneTheme::faded(OrluneTheme::accent(), 0.3).rgba(),
                 qRgba(0x22, 0xD3, 0xEE, 77));
        QCOMPARE(OrluneTheme::faded(OrluneTheme::textFaint(), 0.4).rgba(),
                 qRgba(255, 255, 255, 36));
        // A factor above 1 cannot push the opacity past fully opaque.
        QCOMPARE(OrluneTheme::faded(OrluneTheme::accent(), 2).rgba(), OrluneTheme::accent().rgba());
    }

    // QML reads the same measures and names icons by the same table.
    void tokensAndIconsInQml() {
        QQmlEngine engine;
        OrluneKit::prepareEngine(&engine);
        QQmlComponent component(&engine);
        // The bindings are evaluated while create() runs, so the properties can be read right
        // after it.
        component.setData("import QtQuick\nimport Orlune.Kit\nQtObject {\n"
                          "  property int space: OrluneTokens.spaceM\n"
                          "  property int radius: OrluneTokens.radiusHero\n"
                          "  property int type: OrluneTokens.typeCaption\n"
                          "  property int poll: OrluneTokens.compilePoll\n"
                          "  property color faded: OrluneTheme.faded(OrluneTheme.accent, 0.3)\n"
                          "  property string plus: OrluneTheme.icon('plus')\n"
                          "  property string unknown: OrluneTheme.icon('sun.max')\n"
                          "}",
                          QUrl(u"qrc:/test/Tokens.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("space").toInt(), OrluneTokens::spaceM);
        QCOMPARE(object->property("radius").toInt(), OrluneTokens::radiusHero);
        QCOMPARE(object->property("type").toInt(), OrluneTokens::typeCaption);
        // Compared with a number rather than the C++ constant, so changing the token's value fails
        // here.
        QCOMPARE(object->property("poll").toInt(), 5000);
        QCOMPARE(object->property("faded").value<QColor>().rgba(), qRgba(0x22, 0xD3, 0xEE, 77));
        QCOMPARE(object->property("plus").toString(), OrluneIcons::glyph(OrluneIcons::plus));
        // An icon name that the table does not have gives an empty string, and the object still
        // loads.
        QCOMPARE(object->property("unknown").toString(), QString());
    }
};

QTEST_MAIN(OrluneThemeTest)
#include "tst_orlunetheme.moc"
