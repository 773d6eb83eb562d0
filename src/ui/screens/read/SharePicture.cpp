#include "SharePicture.h"

#include "TextClusters.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace SharePicture {

namespace {

QFont font(bool monospace, int pixelSize, QFont::Weight weight) {
    QFont f = QFontDatabase::systemFont(monospace ? QFontDatabase::FixedFont
                                                  : QFontDatabase::GeneralFont);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

QColor white(qreal alpha) {
    QColor colour = Qt::white;
    colour.setAlphaF(float(alpha));
    return colour;
}

// The layout places a text by the lower-left corner of its box with y growing upwards; Qt
// draws from the baseline with y growing downwards.
qreal baseline(const QFont& f, qreal y) {
    return side - y - QFontMetricsF(f).descent();
}

void text(QPainter& painter, const QFont& f, const QColor& colour, qreal x, qreal y,
          const QString& line) {
    painter.setFont(f);
    painter.setPen(colour);
    painter.drawText(QPointF(x, baseline(f, y)), line);
}

// The body's line breaks, whichever convention wrote them, as the one separator that a text
// layout breaks a line at.
QString withLineSeparators(QString text) {
    text.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    for (const QChar mark : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::ParagraphSeparator)}) {
        text.replace(mark, QChar::LineSeparator);
    }
    return text;
}

// Wraps the body inside the box (given by its lower-left corner), each line 8 units further
// apart than the font's own spacing; lines that do not fit whole are left out.
void body(QPainter& painter, const QString& body) {
    const QRectF box(96, side - 336 - 420, 888, 420);
    const QFont f = font(false, 54, QFont::Normal);
    QTextLayout layout(withLineSeparators(body), f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    int fitting = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (y + line.height() > box.height()) {
            break;
        }
        line.setPosition(QPointF(0, y));
        y += line.height() + 8;
        ++fitting;
    }
    layout.endLayout();
    painter.setPen(white(0.95));
    for (int i = 0; i < fitting; ++i) {
        layout.lineAt(i).draw(&painter, box.topLeft());
    }
}

} // namespace

QColor panelColour() {
    return QColor::fromRgbF(0.067f, 0.067f, 0.078f);
}

QColor accentColour() {
    return QColor::fromRgbF(0.13f, 0.83f, 0.93f);
}

Content contentFor(const QList<ThreadMoment>& deck, const ThreadMoment& shared) {
    Content content{shared.body(), {}, shared.readSharpness().value_or(QString())};
    const auto anchor = std::find_if(deck.begin(), deck.end(), [](const ThreadMoment& moment) {
        return moment.kind() == "anchor"_L1;
    });
    if (anchor != deck.end()) {
        content.compass = anchor->body();
        if (anchor->convergence()) {
            content.accentLine = anchor->convergence()->summary();
        }
    }
    return content;
}

void paint(QPainter& painter, const Content& content) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(QRectF(0, 0, side, side), Qt::black);

    QPainterPath panel;
    panel.addRoundedRect(QRectF(56, side - 56 - 968, 968, 968), 40, 40);
    painter.fillPath(panel, panelColour());
    // Inset by half the line so the whole stroke lies inside the panel's edge.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(57, side - 56 - 968 + 1, 966, 966), 39, 39);
    painter.strokePath(outline, QPen(white(0.08), 2));

    text(painter, font(true, 20, QFont::Medium), accentColour(), 96, 924, u"THIS WEEK"_s);
    const QFont star = font(false, 52, QFont::Normal);
    const QString starText = QString(QChar(0x2726));
    text(painter, star, accentColour(),
         (side - QFontMetricsF(star).horizontalAdvance(starText)) / 2, 849, starText);

    body(painter, content.body);

    if (!content.compass.isEmpty()) {
        text(painter, font(true, 18, QFont::Medium), white(0.45), 96, 256,
             u"compass · "_s + TextClusters::left(content.compass, compassLimit));
    }
    if (!content.accentLine.isEmpty()) {
        text(painter, font(false, 22, QFont::DemiBold), accentColour(), 96, 206,
             TextClusters::left(content.accentLine, accentLimit));
    }
    text(painter, font(false, 32, QFont::DemiBold), white(0.92), 96, 128, u"orlune"_s);
    const QFont tagFont = font(false, 18, QFont::Normal);
    const QString tag = u"instruments for the inner life"_s;
    text(painter, tagFont, white(0.38), 984 - QFontMetricsF(tagFont).horizontalAdvance(tag), 128,
         tag);
}

QImage render(const Content& content) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    QPainter painter(&image);
    paint(painter, content);
    return image;
}

QString shareText(const Content& content) {
    return content.body + u"\n\nvia orlune"_s;
}

} // namespace SharePicture
