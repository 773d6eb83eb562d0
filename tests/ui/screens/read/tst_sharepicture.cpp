/*
 * Checks the share picture from choosing its content through drawing to saving and copying. Text
 * placement is tested without looking at pixels: record() runs SharePicture::paint on a device
 * that keeps only text items, and the tests then look up strings, baselines, fonts and colours in
 * the result. The rendered image itself is sampled at a few chosen points. The saving tests drive
 * ShareMenu with a clock moved by hand and scripted dialogs, so a save goes ahead only after the
 * test has chosen a path. Expected heights count up from the bottom edge while painter coordinates
 * count down from the top, and boxBottom() converts between the two.
 */
#include "ManualScreenClock.h"
#include "ReadFixtures.h"
#include "ScriptedShareDialogs.h"
#include "ShareMenu.h"
#include "SharePicture.h"
#include "TestHome.h"

#include <QClipboard>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonObject>
#include <QPaintEngine>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using ReadFixtures::card;
using SharePicture::Content;

namespace {

// A paint device that keeps every string drawn on it, where its baseline starts and in what.
class TextRecorder final : public QPaintDevice {
public:
    // Holds copies rather than references, so a record stays valid after the painter and the
    // recorder are gone.
    struct Text {
        QString text;
        QPointF at;
        QFont font;
        QColor colour;
    };

    QList<Text> texts;

    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // QPainter reads the device's size and resolution from here. A density of 96 and a ratio of 1
    // keep one layout unit equal to one pixel. The scaled ratio is a fixed-point number, so
    // returning the bare scale factor also means a ratio of 1.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return SharePicture::side;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        // Claiming all features makes QPainter hand its drawing straight to this engine instead of
        // emulating what is missing. Positions then arrive as the caller gave them; a painter
        // transform would not show up in the record.
        explicit Engine(TextRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // A text item does not carry its colour, so the pen is remembered here whenever QPainter
        // reports a change and is read again in drawTextItem().
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyPen) {
                pen_ = state.pen();
            }
        }
        // Images and shapes are accepted and dropped, so the panel, its outline and other fills
        // leave nothing in the list.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // The item is only lent for the call, so its string and font are copied out together with
        // the pen colour in force at this moment.
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            owner_.texts << Text{item.text(), at, item.font(), pen_.color()};
        }
        Type type() const override { return User; }

    private:
        TextRecorder& owner_;
        QPen pen_;
    };

    // Mutable because paintEngine() is const but has to return a pointer through which QPainter
    // can change the engine.
    mutable Engine engine_{*this};
};

// What the picture draws as text, in order.
struct Drawn {
    QList<TextRecorder::Text> texts;

    // The strings drawn in exactly this text.
    QList<TextRecorder::Text> find(const QString& text) const {
        // Returns a list rather than the first match, so a caller can tell a string that is
        // missing from one that was drawn twice.
        QList<TextRecorder::Text> found;
        for (const TextRecorder::Text& t : texts) {
            if (t.text == text) {
                found << t;
            }
        }
        return found;
    }
};

// The painter is ended before the recorder goes out of scope, and the list is copied into the
// result, so callers never hold anything that points at the device.
Drawn record(const Content& content) {
    TextRecorder recorder;
    QPainter painter(&recorder);
    SharePicture::paint(painter, content);
    painter.end();
    return Drawn{recorder.texts};
}

// The y of a text box's lower-left corner, counted from the bottom as the layout gives it.
qreal boxBottom(const TextRecorder::Text& text) {
    // The baseline plus the font's descent is the lower edge of the box, measured from the top. On
    // a canvas of 1080, a baseline at 820 with a descent of 4 gives 1080 - 820 - 4 = 256.
    return SharePicture::side - text.at.y() - QFontMetricsF(text.font).descent();
}

QString repeated(const QString& text, int times) {
    QString result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Compares red, green and blue separately and ignores alpha. With a tolerance of 3 a channel of
// 100 accepts 97 to 103; one channel outside its range is enough to fail.
bool near(QRgb pixel, const QColor& colour, int tolerance = 3) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

} // namespace

// Qt Test calls the slot ending in _data first and then runs the slot of the same name once for
// each of its rows. There is no shared state between the tests: each one builds the menu, clock or
// recorder it needs.
class SharePictureTest : public QObject {
    Q_OBJECT

private slots:
    // The dialog starts in the pictures folder, or in the home folder when there is none.
    void saveStartsInAFolderThatExists_data() {
        QTest::addColumn<bool>("picturesFolder");
        QTest::newRow("with a pictures folder") << true;
        QTest::newRow("without one") << false;
    }

    void saveStartsInAFolderThatExists() {
        QFETCH(bool, picturesFolder);
        const TestHome home;
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // Makes sure the pictures folder lies inside the test home before mkpath() below may
        // create it, so the test cannot leave a folder in the real home.
        QVERIFY(pictures.startsWith(home.path()));
        if (picturesFolder) {
            QVERIFY(QDir().mkpath(pictures));
        }
        ManualScreenClock clock;
        const auto dialogs = std::make_shared<ScriptedShareDialogs>();
        ShareMenu menu(clock, dialogs);
        menu.show(Content{u"body"_s, {}, {}});
        menu.saveImage(nullptr);
        // Checked before the list is indexed: exactly one dialog has been opened, and it is still
        // waiting for its answer.
        QCOMPARE(dialogs->questions.size(), 1);
        // The suggestion is a full file path, so only its folder part is compared here; saving()
        // checks the file name.
        QCOMPARE(QFileInfo(dialogs->questions[0].suggestedPath).absolutePath(),
                 picturesFolder ? pictures : home.path());
    }

    void content_data() {
        QTest::addColumn<QList<ThreadMoment>>("deck");
        QTest::addColumn<Content>("content");
        // The shared card has a sharpness in most rows. It ends up as the third field of the
        // content only when no anchor offers a convergence summary.
        const QJsonObject shared{{u"body"_s, u"the studio goes first"_s},
                                 {u"read_sharpness"_s, u"sharp"_s}};
        const QJsonObject convergence{{u"summary"_s, u"3 of 5 weeks toward"_s}};
        QTest::newRow("no anchor: the card's sharpness, no compass")
            << QList<ThreadMoment>{card(u"w"_s, shared)}
            << Content{u"the studio goes first"_s, {}, u"sharp"_s};
        QTest::newRow("no anchor, no sharpness")
            << QList<ThreadMoment>{card(u"w"_s, {{u"body"_s, u"b"_s}})} << Content{u"b"_s, {}, {}};
        QTest::newRow("an anchor without convergence")
            << QList<ThreadMoment>{card(u"anchor"_s, {{u"body"_s, u"be there"_s}}),
                                   card(u"w"_s, shared)}
            << Content{u"the studio goes first"_s, u"be there"_s, u"sharp"_s};
        // The anchor comes after the shared card here, so position in the deck must not matter.
        // Its summary wins over the card's own "sharp", and the second anchor is ignored
        // altogether.
        QTest::newRow("the first anchor's convergence, wherever it sits")
            << QList<ThreadMoment>{card(u"w"_s, shared),
                                   card(u"anchor1"_s,
                                        {{u"body"_s, u"first"_s}, {u"convergence"_s, convergence}}),
                                   card(u"anchor2"_s, {{u"body"_s, u"second"_s}})}
            << Content{u"the studio goes first"_s, u"first"_s, u"3 of 5 weeks toward"_s};
    }

    void content() {
        QFETCH(QList<ThreadMoment>, deck);
        QFETCH(Content, content);
        // The result is dereferenced without a check, so a new row must contain a card of this
        // kind. The reference points into the deck itself, which therefore has to outlive the call
        // below.
        const ThreadMoment& shared =
            *std::find_if(deck.begin(), deck.end(), [](auto& m) { return m.kind() == "weave"_L1; });
        QCOMPARE(SharePicture::contentFor(deck, shared), content);
    }

    void shareText() {
        // The body's own line break is kept, and an empty line separates the body from the
        // signature.
        QCOMPARE(SharePicture::shareText(Content{u"line one\nline two"_s, {}, {}}),
                 u"line one\nline two\n\nvia orlune"_s);
    }

    // Exactly 1080 pixels whatever the screen, with its colours where the layout puts them.
    void picture() {
        const QImage image = SharePicture::render(Content{u"body"_s, u"c"_s, u"a"_s});
        QCOMPARE(image.size(), QSize(1080, 1080));
        QCOMPARE(image.devicePixelRatio(), 1.0);
        // Both samples lie a few pixels from opposite corners, outside the panel, where the
        // background is plain black.
        QCOMPARE(image.pixel(4, 4), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(1075, 1075), qRgb(0, 0, 0));
        // x = 80 is inside the panel but left of the text column at 96, so no glyph can touch this
        // pixel.
        QVERIFY(near(image.pixel(80, 600), SharePicture::panelColour(), 1));
        // The 2-unit outline, white at 8 % over the panel, just inside its left edge.
        const QRgb stroke = image.pixel(57, 540);
        // White at 8 % adds about 20 to 92 % of the panel's red. A panel red of 20, for instance,
        // would give about 39, which is inside the range, while the bare panel or a solid white
        // line would fall outside it.
        QVERIFY2(qRed(stroke) > 30 && qRed(stroke) < 45, qPrintable(QString::number(qRed(stroke))));
        // The star above the body is drawn in the accent colour around the canvas's centre line.
        bool accent = false;
        // The star's box ends 849 units above the bottom, which is y = 231, so these rows cover
        // it, and the columns reach 40 pixels to either side of 540. One matching pixel is enough,
        // because the glyph's shape and its smoothed edges depend on the font.
        for (int y = 150; y < 240 && !accent; ++y) {
            for (int x = 500; x < 580 && !accent; ++x) {
                accent = near(image.pixel(x, y), SharePicture::accentColour(), 6);
            }
        }
        QVERIFY(accent);
    }

    void textPlacement() {
        // Both long strings are made of characters that take several code units: the accented e
        // takes two and the flag four. They are longer than the limits of 72 and 80, and a cut
        // that counted code units would keep fewer of them or split one in half.
        const Content content{u"body"_s, repeated(u"e\u0301"_s, 100), repeated(u"🇳🇿"_s, 90)};
        const Drawn recorder = record(content);

        // Gives an empty record when the string is missing or drawn more than once, so a single
        // check for empty text below covers both cases.
        const auto one = [&](const QString& text) {
            const QList<TextRecorder::Text> found = recorder.find(text);
            return found.size() == 1 ? found.first() : TextRecorder::Text{};
        };
        struct Expected {
            QString text;
            qreal x; // negative: checked otherwise below
            qreal y;
            int pixelSize;
        };
        // The limit of 72 applies to the compass text alone; the prefix is not counted in it.
        const QString compass = u"compass · "_s + repeated(u"e\u0301"_s, 72);
        // y is the lower edge of the text box counted from the bottom, as boxBottom() returns it.
        // The two entries with x = -1 are the centred star and the right-aligned tagline, whose
        // left ends depend on the width of the font.
        for (const Expected& e :
             {Expected{u"THIS WEEK"_s, 96, 924, 20}, Expected{u"✦"_s, -1, 849, 52},
              Expected{compass, 96, 256, 18}, Expected{repeated(u"🇳🇿"_s, 80), 96, 206, 22},
              Expected{u"orlune"_s, 96, 128, 32},
              Expected{u"instruments for the inner life"_s, -1, 128, 18}}) {
            const TextRecorder::Text drawn = one(e.text);
            QVERIFY2(!drawn.text.isEmpty(), qPrintable(u"not drawn once: "_s + e.text));
            QCOMPARE(drawn.font.pixelSize(), e.pixelSize);
            if (e.x >= 0) {
                QCOMPARE(drawn.at.x(), e.x);
            }
            QCOMPARE(boxBottom(drawn), e.y);
        }
        const TextRecorder::Text star = one(u"✦"_s);
        // The left end plus half the advance width is the middle of the star, which must be half
        // of 1080 whatever font is used.
        QCOMPARE(star.at.x() + QFontMetricsF(star.font).horizontalAdvance(star.text) / 2, 540.0);
        const TextRecorder::Text tag = one(u"instruments for the inner life"_s);
        // The right end sits at 1080 - 96 = 984, mirroring the left margin.
        QCOMPARE(tag.at.x() + QFontMetricsF(tag.font).horizontalAdvance(tag.text), 984.0);
        QCOMPARE(one(u"THIS WEEK"_s).colour, SharePicture::accentColour());
        QCOMPARE(one(u"orlune"_s).colour.alphaF(), 0.92f);
    }

    void emptyLinesAreLeftOut() {
        const Drawn recorder = record(Content{u"body"_s, {}, {}});
        for (const TextRecorder::Text& text : recorder.texts) {
            // The picture adds the prefix itself, so an empty compass field could still leave a
            // lone "compass · " behind. That is why the prefix is looked for and not the field's
            // text.
            QVERIFY2(!text.text.startsWith(u"compass"_s), qPrintable(text.text));
        }
        QCOMPARE(recorder.texts.size(), 5); // heading, star, body, signature, tagline
    }

    // Each line break in the body starts a new line of the picture, whichever convention wrote
    // it; an empty line keeps its place.
    void lineBreaks_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("lines");
        const QStringList two{u"the studio"_s, u"goes first"_s};
        QTest::newRow("line feed") << u"the studio\ngoes first"_s << two;
        QTest::newRow("carriage return and line feed") << u"the studio\r\ngoes first"_s << two;
        QTest::newRow("carriage return") << u"the studio\rgoes first"_s << two;
        QTest::newRow("paragraph separator") << u"the studio\u2029goes first"_s << two;
        QTest::newRow("an empty line between")
            << u"the studio\n\ngoes first"_s << QStringList{u"the studio"_s, {}, u"goes first"_s};
    }

    void lineBreaks() {
        QFETCH(QString, body);
        QFETCH(QStringList, lines);
        QList<TextRecorder::Text> drawn;
        for (const TextRecorder::Text& text : record(Content{body, {}, {}}).texts) {
            // The body is recognised by its size of 54 pixels; the heading, compass, signature and
            // tagline are smaller.
            if (text.font.pixelSize() == 54 && text.text != u"✦"_s) {
                drawn << text;
            }
        }
        QStringList shown;
        for (const TextRecorder::Text& text : drawn) {
            // A drawn line can still carry the separator that ended it or a trailing space, and
            // neither belongs to the text being compared.
            shown << QString(text.text).remove(QChar::LineSeparator).trimmed();
        }
        QStringList expected = lines;
        // An empty line draws no text, so it cannot appear in the record. That it still takes up
        // room is checked by the offsets below.
        expected.removeAll(QString());
        // A mismatch ends the test here, so below this line there is one drawn entry for every
        // non-empty expected line and the indexing is in range.
        QCOMPARE(shown, expected);

        // Line n of the body sits n steps of the font's height plus 8 below the first (the
        // layout rounds each line's height a little).
        const qreal step = QFontMetricsF(drawn.first().font).height() + 8;
        int next = 0;
        for (int line = 0; line < lines.size(); ++line) {
            if (lines[line].isEmpty()) {
                continue;
            }
            QCOMPARE(drawn[next].at.x(), 96.0);
            const qreal offset = drawn[next].at.y() - drawn.first().at.y();
            QVERIFY2(qAbs(offset - line * step) < 0.5, qPrintable(QString::number(offset)));
            ++next;
        }
    }

    // A body too long for its box loses its last lines; nothing else moves.
    void longBodyIsCutAtItsBox() {
        // The phrase has 28 characters, so the body is 1680 characters long, far more than the box
        // can hold at this size.
        const QString body = repeated(u"the studio goes first again "_s, 60);
        const Drawn longer = record(Content{body, u"c"_s, u"a"_s});
        const Drawn shorter = record(Content{u"short"_s, u"c"_s, u"a"_s});

        QString shown;
        int lines = 0;
        for (const TextRecorder::Text& text : longer.texts) {
            if (text.font.pixelSize() != 54 || text.text == u"✦"_s) {
                continue;
            }
            ++lines;
            shown += text.text;
            // The line must be an unchanged piece of the body, so a cut marked with an ellipsis
            // would fail. It is trimmed because wrapping can leave a space at its end.
            QVERIFY(body.contains(text.text.trimmed()));
            QCOMPARE(text.at.x(), 96.0);
            const QFontMetricsF metrics(text.font);
            // The box starts 336 units above the bottom and is 420 high, so it spans y = 324 to
            // 744 from the top. The 0.01 allows for rounding in the font metrics.
            QVERIFY(text.at.y() - metrics.ascent() >= 1080 - 336 - 420 - 0.01);
            QVERIFY(text.at.y() + metrics.descent() <= 1080 - 336 + 0.01);
        }
        // At least two lines show that the text was wrapped, and the shorter total below shows
        // that the rest was dropped.
        QVERIFY(lines >= 2);
        QVERIFY(shown.size() < body.size());
        for (const QString& fixed : {u"orlune"_s, u"compass · c"_s, u"a"_s}) {
            QCOMPARE(longer.find(fixed).first().at, shorter.find(fixed).first().at);
        }
    }

    // The picture is written whole: a file that is there is replaced, a failed write leaves
    // nothing behind and says so in the status line.
    void saving_data() {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<bool>("ok");
        QTest::newRow("a new file") << u"orlune-this-week.png"_s << false << true;
        QTest::newRow("replaces a file") << u"old.png"_s << true << true;
        QTest::newRow("a folder that is not there") << u"missing/x.png"_s << false << false;
    }

    void saving() {
        QFETCH(QString, relativePath);
        QFETCH(bool, existing);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        const QString path = dir.filePath(relativePath);
        // The old content is not an image, so reading a valid picture size later proves that the
        // file was replaced. The file object closes at the end of this block, before the menu
        // writes to the same path.
        if (existing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("not a picture");
        }
        ManualScreenClock clock;
        const auto dialogs = std::make_shared<ScriptedShareDialogs>();
        ShareMenu menu(clock, dialogs);
        menu.show(Content{u"body"_s, {}, {}});
        // Connected before the save starts, so the signal cannot be missed.
        QSignalSpy saved(&menu, &ShareMenu::saved);
        menu.saveImage(nullptr);
        // The menu closes as soon as the dialog is asked for, not when the file has been written.
        QVERIFY(!menu.isOpen());
        QCOMPARE(dialogs->questions.size(), 1);
        QVERIFY(dialogs->questions[0].suggestedPath.endsWith(u"/orlune-this-week.png"_s));
        dialogs->choose(path);
        // The result arrives through the event loop after a path is chosen, so the test has to
        // wait for it.
        QVERIFY(saved.wait(10000));
        QVERIFY(dialogs->told.isEmpty());
        // The signal's second argument is the error text, which is empty on success.
        QCOMPARE(saved.first().at(1).toString().isEmpty(), ok);
        QCOMPARE(menu.status().startsWith(u"could not save the image: "_s), !ok);
        if (ok) {
            QCOMPARE(menu.status(), u"image saved"_s);
            QImageReader reader(path, "png");
            QCOMPARE(reader.size(), QSize(1080, 1080));
        }
        // Counts what is left in the folder: one file after a success, none after the failed
        // write. A leftover temporary file would raise the count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), ok || existing ? 1 : 0);
        // The status line is cleared by the menu's clock, so moving it on by five seconds takes
        // the place of a real wait.
        clock.advance(std::chrono::seconds(5));
        QCOMPARE(menu.status(), QString());
    }

    void copying() {
        ManualScreenClock clock;
        ShareMenu menu(clock);
        menu.show(Content{u"body"_s, {}, {}});
        QVERIFY(menu.isOpen());
        menu.copyText();
        QVERIFY(!menu.isOpen());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"body\n\nvia orlune"_s);
        // The menu was closed by copyText(), yet it keeps its content, so the image can be copied
        // without another show().
        menu.copyImage();
        QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(1080, 1080));
    }
};

// Creates the application object that fonts and the clipboard need. The moc output is included
// after it because the test class is declared in a source file and not in a header.
QTEST_MAIN(SharePictureTest)
#include "tst_sharepicture.moc"
