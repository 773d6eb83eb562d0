/*
 * Tests the geometry, the painted pixels, the clipping and the shadows of rounded boxes and
 * capsules. The geometry and shadow mask tests call the painting code directly. The rendering
 * tests write QML to a temporary file, load it into a real window through show() and read colours
 * from the grabbed image. The stretched drawing is measured against a reference that the item
 * itself paints whole through paintAt(), laid over black by hand.
 */
#include "OrluneKit.h"
#include "OrluneShadow.h"
#include "OrluneShapePath.h"
#include "OrluneStretchedItem.h"
#include "TestHome.h"

#include <QGuiApplication>
#include <QPainterPathStroker>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = OrluneShapePath::Kind;
// Lets test data columns carry the enum, since Qt Test stores each cell by its meta-type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(OrluneShapePath::Kind)

namespace {

// Whether two colours differ by at most a little antialiasing in every channel.
bool near(QColor actual, QColor expected) {
    // With 24, an expected channel of 255 accepts 231 to 255 and an expected 0 accepts 0 to 24.
    // Opacity is not compared.
    const int tolerance = 24;
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The scene of the rendering tests: boxes on a black background, 200 × 200.
const QByteArray scene = R"(
import QtQuick
import Orlune.Kit
Rectangle {
    width: 200; height: 200; color: "black"
    OrluneRoundedRect {
        objectName: "stroked"
        x: 20; y: 20; width: 100; height: 60
        radius: 8; fill: "#ff0000"; stroke: "#00ff00"
        // Content that reaches past the left edge, halfway down.
        Rectangle { x: -10; y: 25; width: 50; height: 10; color: "#0000ff" }
    }
    OrluneRoundedRect {
        objectName: "plain"
        x: 20; y: 100; width: 100; height: 60
        radius: 8; fill: "#ff0000"
    }
    OrluneCapsule {
        objectName: "capsule"
        x: 140; y: 20; width: 40; height: 100
        fill: "#ff0000"; stroke: "#00ff00"; lineWidth: 2
    }
}
)";

// Content that fills its boxes, so whatever shows in the corners is the clipping's doing.
const QByteArray clipScene = R"(
import QtQuick
import Orlune.Kit
Rectangle {
    id: scene
    width: 200; height: 200; color: "black"
    property color content: "#ff0000"
    OrluneRoundedRect {
        x: 20; y: 20; width: 100; height: 60; radius: 16; backdrop: scene.color
        Rectangle { anchors.fill: parent; color: scene.content }
    }
    OrluneCapsule {
        x: 140; y: 20; width: 40; height: 100; backdrop: scene.color
        Rectangle { anchors.fill: parent; color: scene.content }
    }
}
)";

// Points of the clip scene, and whether the background (true) or the content shows there.
struct Probe {
    // Used directly as a pixel of the grabbed image, so scene coordinates fit only while the
    // device pixel ratio is 1.
    QPoint at;
    bool background;
};
// A box covers pixels up to its position plus its size minus 1, so (119, 79) is the last pixel of
// the box at (20, 20). The capsule's probe (178, 118) lies about 26 from the centre of the lower
// end at (160, 100), beyond the radius of 20. Probes must stay off pixels that antialiasing mixes,
// because they are compared exactly.
const Probe clipProbes[] = {
    // The rounded rectangle of radius 16 at (20, 20), 100 × 60: its corners and a point outside
    // the curve stay background; its edges and middle are content.
    {{20, 20}, true},
    {{23, 23}, true},
    {{119, 79}, true},
    {{70, 20}, false},
    {{20, 50}, false},
    {{70, 50}, false},
    // The capsule at (140, 20), 40 × 100: semicircular ends.
    {{141, 21}, true},
    {{178, 118}, true},
    {{160, 21}, false},
    {{140, 70}, false},
};

// Every probe that does not show what it should; empty when all do.
QString clipMismatches(const QImage& image, QColor content) {
    QStringList wrong;
    // All probes are checked before returning, so one failure message shows the whole pattern of
    // wrong points.
    for (const Probe& probe : clipProbes) {
        const QColor expected = probe.background ? QColor(Qt::black) : content;
        const QColor actual(image.pixel(probe.at));
        if (actual != expected) {
            wrong << u"(%1, %2) is %3, not %4"_s.arg(probe.at.x())
                         .arg(probe.at.y())
                         .arg(actual.name(), expected.name());
        }
    }
    return wrong.join(u"; "_s);
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around each test
// function and around each of its data rows.
class OrluneShapeTest : public QObject {
    Q_OBJECT

private:
    // Optional so that init() can build a new one for each run and cleanup() can destroy it.
    std::optional<TestHome> home_;

    // Shows the QML in `view`; false when it does not load or show.
    static bool show(QQuickView& view, QTemporaryFile& file, const QByteArray& qml) {
        // Has to happen before setSource(), which resolves the import of Orlune.Kit.
        OrluneKit::prepareEngine(view.engine());
        view.setColor(Qt::black);
        // Opening creates the file and turns the XXXXXX of the template into a unique name, so
        // fileName() is useful only from here on.
        if (!file.open()) {
            return false;
        }
        file.write(qml);
        // Closing flushes the text to disk for the engine to read. The file itself stays until the
        // QTemporaryFile is destroyed, which is why the caller owns it and keeps it next to the
        // view.
        file.close();
        view.setSource(QUrl::fromLocalFile(file.fileName()));
        // A local file loads synchronously, so the status is already final here: anything but
        // Ready is an error, and its messages go to the log.
        if (view.status() != QQuickView::Ready) {
            qWarning() << view.errors();
            return false;
        }
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    // Shows the main scene and returns its picture, or a null image when the scene did not load or
    // show. The image outlives the window, which closes on return.
    static QImage render() {
        QQuickView view;
        QTemporaryFile file(QDir::tempPath() + u"/sceneXXXXXX.qml"_s);
        return show(view, file, scene) ? view.grabWindow() : QImage();
    }

private slots:
    // Run once with the software scene graph and once with the default one.
    void initTestCase() {
        QQuickView probe;
        // The graphics API is settled only once the scene graph has started, so the probe window
        // must be on screen before it is asked.
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        qInfo("scene graph backend: %s",
              probe.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                  ? "software"
                  : "hardware");
    }
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void strokeLiesInsideTheFill_data() {
        // Each row must fill the columns in this order and with exactly these types; 8.0 and not
        // 8, since qreal is a floating-point type.
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<qreal>("lineWidth");

        QTest::newRow("radius 8, hairline")
            << Kind::roundedRect << QRectF(0, 0, 100, 40) << 8.0 << 1.0;
        QTest::newRow("radius 16, hairline")
            << Kind::roundedRect << QRectF(16, 16, 488, 200) << 16.0 << 1.0;
        // The radius is still below half the height, 12 against 30 / 2 = 15, so quarter circles
        // would fit this box.
        QTest::newRow("radius too big for continuous corners")
            << Kind::roundedRect << QRectF(0, 0, 52, 30) << 12.0 << 3.0;
        QTest::newRow("no radius, thick line")
            << Kind::roundedRect << QRectF(0, 0, 50, 20) << 0.0 << 4.0;
        // An inner edge 6 further in has no radius left, as 2 - 6 is negative.
        QTest::newRow("line wider than the radius")
            << Kind::roundedRect << QRectF(0, 0, 80, 40) << 2.0 << 6.0;
        // Every column needs a value, so the capsule rows give a radius of 0.
        QTest::newRow("wide capsule") << Kind::capsule << QRectF(0, 0, 80, 30) << 0.0 << 1.0;
        QTest::newRow("tall capsule") << Kind::capsule << QRectF(0, 0, 20, 60) << 0.0 << 2.0;
    }

    // The line never shows outside the filled shape, yet reaches its edge.
    void strokeLiesInsideTheFill() {
        QFETCH(Kind, kind);
        QFETCH(QRectF, rect);
        QFETCH(qreal, radius);
        QFETCH(qreal, lineWidth);

        const QPainterPath fill = OrluneShapePath::outline(kind, rect, radius);
        const QPainterPath stroke = OrluneShapePath::outlineBand(kind, rect, radius, lineWidth);
        // Points exactly on the fill's edge count as inside: widen the fill by a hair.
        QPainterPathStroker hair;
        // A stroke of 0.01 reaches 0.005 to either side of the edge, enough for rounding errors
        // but far too little to hide a line drawn outside.
        hair.setWidth(0.01);
        const QPainterPath tolerant = fill.united(hair.createStroke(fill));
        // Flattening turns the curves into many short segments, so the points tested also lie
        // along the corners and not just on the straight sides.
        for (const QPolygonF& polygon : stroke.toFillPolygons()) {
            for (const QPointF& point : polygon) {
                QVERIFY2(tolerant.contains(point),
                         qPrintable(u"stroke point outside the fill: %1, %2"_s.arg(point.x()).arg(
                             point.y())));
            }
        }
        const QPointF topMiddle(rect.center().x(), rect.top());
        QVERIFY(stroke.contains(topMiddle + QPointF(0, lineWidth * 0.25)));
        QVERIFY(stroke.contains(topMiddle + QPointF(0, lineWidth * 0.75)));
        QVERIFY(!stroke.contains(topMiddle + QPointF(0, lineWidth * 1.25)));
    }

    void aRadiusTooBigForTheBoxGivesTheCapsule() {
        const QRectF box(0, 0, 40, 20);
        // Path equality goes element by element within a small epsilon, so both calls must start
        // at the same point and run in the same direction, not merely cover the same area. The
        // radius of 100 is far above half the height, 10.
        QCOMPARE(OrluneShapePath::outline(Kind::roundedRect, box, 100),
                 OrluneShapePath::outline(Kind::capsule, box, 0));
    }

    void rendersFillThenClippedContentThenOutline() {
        const QImage image = render();
        QVERIFY(!image.isNull());
        const auto pixel = [&image](int x, int y) { return QColor(image.pixel(x, y)); };
        // For pixels that antialiasing may tint; the plain pixel() comparisons elsewhere are
        // exact. It logs the position and both colours, because QVERIFY would report only the
        // failed expression.
        const auto roughly = [&pixel](int x, int y, QColor expected) {
            const QColor actual = pixel(x, y);
            if (!near(actual, expected)) {
                qWarning() << "pixel" << x << y << "is" << actual.name() << "not"
                           << expected.name();
                return false;
            }
            return true;
        };
        const QColor red(0xff, 0, 0), green(0, 0xff, 0), blue(0, 0, 0xff), black(Qt::black);

        // The outline runs along the inside of the edge, over the fill.
        QCOMPARE(pixel(70, 20), green);
        // The box starts at y = 20 and sets no line width; one row of green followed by red shows
        // a line one pixel wide.
        QCOMPARE(pixel(70, 21), red);
        QCOMPARE(pixel(19, 50), black);
        // The rounded corner leaves the background showing.
        QCOMPARE(pixel(20, 20), black);
        // Content is cut at the edge, and the outline is drawn over it.
        QCOMPARE(pixel(15, 50), black);
        // The blue child covers x from 10 to 59 and y from 45 to 54 in the scene. So (15, 50)
        // above would be blue without the cut, (20, 50) would be blue if the content came after
        // the outline, and (30, 50) shows that the content does cover the fill.
        QCOMPARE(pixel(20, 50), green);
        QCOMPARE(pixel(30, 50), blue);

        // Without a stroke the fill reaches the edge.
        QCOMPARE(pixel(70, 100), red);
        QCOMPARE(pixel(20, 100), black);

        // The capsule's ends are semicircles: the box's corner stays background.
        QCOMPARE(pixel(141, 21), black);
        // The top of the arc is at x = 140 + 40 / 2 = 160. The line is 2 wide and takes rows 20
        // and 21; row 23 is clearly fill, and row 22, where the two may mix, is left out.
        QVERIFY(roughly(160, 21, green));
        QVERIFY(roughly(160, 23, red));
        QVERIFY(roughly(140, 70, green));
        QCOMPARE(pixel(160, 70), red);
    }

    // Content is cut to the rounded outline, also when it changes after the first frame.
    void contentIsCutToTheRoundedOutline() {
        QQuickView view;
        QTemporaryFile file(QDir::tempPath() + u"/clipXXXXXX.qml"_s);
        QVERIFY(show(view, file, clipScene));
        const QColor red(0xff, 0, 0), blue(0, 0, 0xff);
        const QImage first = view.grabWindow();
        QCOMPARE(clipMismatches(first, red), QString());
        // Both boxes bind their content to this root property, so one change recolours them and
        // the next grab has to show the new colour with the same corners.
        view.rootObject()->setProperty("content", blue);
        QCOMPARE(clipMismatches(view.grabWindow(), blue), QString());
        view.rootObject()->setProperty("content", red);
        const QImage again = view.grabWindow();
        QCOMPARE(clipMismatches(again, red), QString());
        // The probes see only a few points. Comparing whole images also catches traces of blue
        // left elsewhere, for instance along the curves.
        QVERIFY(again == first);
    }

    void drawsWhatTheWholePictureWouldPaint_data() {
        // The type and the properties are QML text: the first becomes the element's name, the
        // second goes inside its braces.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QSizeF>("size");

        const QString shape = u"OrluneShape"_s;
        const QString card = u"radius: 16; fillColor: '#2a2f3a'"_s;
        QTest::newRow("card") << shape << card << QSizeF(240, 180);
        // The reference picture is rounded up to whole pixels, here 241 × 180, while paintAt()
        // still gets the fractional size.
        QTest::newRow("card, a fraction wide and high") << shape << card << QSizeF(240.4, 179.6);
        QTest::newRow("hairline") << shape << u"radius: 12; strokeColor: '#80ffffff'"_s
                                  << QSizeF(200, 90);
        QTest::newRow("line wider than the radius")
            << shape << u"radius: 4; strokeColor: '#00ff00'; lineWidth: 9"_s << QSizeF(150, 70);
        QTest::newRow("outside, for a backdrop")
            << shape << u"radius: 20; outsideColor: '#123456'"_s << QSizeF(230, 120);
        QTest::newRow("fill and outline")
            << shape << u"radius: 10; fillColor: 'red'; strokeColor: 'white'; lineWidth: 2"_s
            << QSizeF(120, 160);
        QTest::newRow("radius too big for continuous corners")
            << shape << u"radius: 30; fillColor: '#c0ffffff'"_s << QSizeF(220, 70);
        QTest::newRow("wide capsule")
            << shape << u"capsule: true; fillColor: '#ff8800'"_s << QSizeF(250, 36);
        QTest::newRow("tall capsule, outlined")
            << shape << u"capsule: true; strokeColor: '#00ffff'; lineWidth: 2"_s << QSizeF(40, 200);
        // Two corners of radius 16 need 32 pixels, more than either side of this box, so no
        // straight middle is left to stretch.
        QTest::newRow("too small to stretch") << shape << card << QSizeF(30, 24);
        QTest::newRow("square corners") << shape << u"fillColor: '#336699'"_s << QSizeF(200, 100);

        const QString shadow = u"OrluneShadow"_s;
        QTest::newRow("shadow") << shadow
                                << u"margin: 24; cornerRadius: 16; blurRadius: 18; offsetY: 4; "
                                   "color: Qt.rgba(1, 1, 1, 0.5)"_s
                                << QSizeF(270, 230);
        QTest::newRow("shadow, no blur")
            << shadow << u"margin: 8; cornerRadius: 10; color: 'white'"_s << QSizeF(200, 120);
        // The margin applies on both sides, so the box inside is 64 - 2 × 20 = 24 high, less than
        // the 32 that two corner radii take.
        QTest::newRow("shadow of a narrow box")
            << shadow << u"margin: 20; cornerRadius: 16; blurRadius: 12; color: 'white'"_s
            << QSizeF(250, 64);
    }

    // The rounded boxes and their shadows stretch a small picture of their corners over their
    // size: what shows must be the picture painted whole, to the pixel.
    void drawsWhatTheWholePictureWouldPaint() {
        QFETCH(QString, type);
        QFETCH(QString, properties);
        QFETCH(QSizeF, size);

        QQuickView view;
        QTemporaryFile file(QDir::tempPath() + u"/layerXXXXXX.qml"_s);
        const QString qml = u"import QtQuick\nimport Orlune.Kit\n"
                            "Rectangle { width: 300; height: 300; color: 'black'\n"
                            "%1 { objectName: 'item'; x: 10; y: 10; width: %2; "
                            "height: %3; %4 } }"_s.arg(type)
                                .arg(size.width())
                                .arg(size.height())
                                .arg(properties);
        QVERIFY(show(view, file, qml.toUtf8()));
        // Both types are found through their common base class, which provides the paintAt() used
        // below; an item of another class would come back as null.
        const auto* item = view.rootObject()->findChild<OrluneStretchedItem*>(u"item"_s);
        QVERIFY(item);
        // Both images are compared as RGB32, so that the format the grab happens to have plays no
        // part.
        const QImage shown = view.grabWindow().convertToFormat(QImage::Format_RGB32);

        QImage layer(qCeil(size.width()), qCeil(size.height()),
                     QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so both the layer and the background are filled
        // before anything is painted.
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        item->paintAt(&painter, size);
        // The painter must let go of the layer before the layer is drawn, and before begin() can
        // take another image.
        painter.end();
        QImage expected(shown.size(), QImage::Format_RGB32);
        expected.fill(Qt::black);
        painter.begin(&expected);
        // The offset repeats the x and y of the item in the QML above; the two must change
        // together.
        painter.drawImage(10, 10, layer);
        painter.end();

        // The hardware scene graph blends in its own arithmetic.
        const bool software =
            view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        const int tolerance = software ? 0 : 2;
        int wrong = 0;
        QString first;
        // The whole window is compared, not just the item's area, so paint that spills past the
        // item counts as wrong too.
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > tolerance ||
                    std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                    std::abs(qBlue(a) - qBlue(b)) > tolerance) {
                    // Only the first wrong pixel is described, but all are counted, which keeps
                    // the message short and still tells a stray pixel from a broken picture.
                    if (wrong++ == 0) {
                        first = u"(%1, %2) is %3, not %4"_s.arg(x).arg(y).arg(QColor(a).name(),
                                                                              QColor(b).name());
                    }
                }
            }
        }
        QVERIFY2(wrong == 0, qPrintable(u"%1 pixels differ, first %2"_s.arg(wrong).arg(first)));
    }

    void shadowIsABlurredShapeBelowTheBox() {
        // The margin of 40 leaves a box of 120 × 80 in the 200 × 160 mask, from (40, 40) to (160,
        // 120). The checks go up its middle column, x = 100.
        const QImage mask = OrluneShadow::blurredMask(QSize(200, 160), 40, 16, 20);
        QCOMPARE(mask.format(), QImage::Format_Alpha8);
        const auto alpha = [&mask](int x, int y) { return qAlpha(mask.pixel(x, y)); };
        // Solid in the middle, fading across the edge, gone near the item's border.
        QCOMPARE(alpha(100, 80), 255);
        // Blurring a straight edge leaves about half the opacity on it, near 128, so the range
        // allows 64 either way. Ten pixels further out it must be weaker.
        QVERIFY(alpha(100, 40) > 64 && alpha(100, 40) < 192);
        QVERIFY(alpha(100, 30) < alpha(100, 40));
        QCOMPARE(alpha(100, 0), 0);
        QCOMPARE(alpha(0, 80), 0);
    }
};

QTEST_MAIN(OrluneShapeTest)
#include "tst_orluneshape.moc"
