// Writes the application icon for the desktop: one SVG and PNGs of the given sizes, both drawn
// from the same numbers, so the scalable and the fixed sizes cannot drift apart. The orb is the
// tray's (src/app/OrbIcon) on a rounded tile in the window's colours.
//   orlune-icon OUTPUT_FOLDER SIZE...   writes OUTPUT_FOLDER/orlune.svg and orlune-SIZE.png
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// In units of a 24-unit tile; the orb keeps the tray's 18-unit geometry, centred.
constexpr double tile = 24;
constexpr double corner = 5.3;
constexpr double inset = 3;
constexpr double ringRadius = 7;
constexpr double ringWidth = 1.6;
// 75 + 300 is 375, or 15 degrees, so the ring leaves a 60-degree gap centred on the 45-degree
// diagonal where the moon sits.
constexpr double ringStartDegrees = 75;
constexpr double ringSpanDegrees = 300;
constexpr double coreRadius = 3.4;
constexpr double moonOffset = 5.2;
constexpr double moonRadius = 1.3;
const QColor background(17, 17, 20);
const QColor orb(34, 211, 238);

// Half of the orb's 18 units past the inset: 3 + 9 = 12, the middle of the 24-unit tile.
constexpr double centre = inset + 9;

// A point of the ring at an angle counted anticlockwise from three o'clock, y pointing down.
QPointF onRing(double degrees) {
    // The sine is subtracted because y grows downwards: 75 degrees gives about (13.81, 5.24),
    // above and right of the centre.
    const double radians = degrees * std::numbers::pi / 180;
    return {centre + ringRadius * std::cos(radians), centre - ringRadius * std::sin(radians)};
}

// Four fixed decimals with a dot in every locale, as SVG needs.
QString number(double value) {
    return QString::number(value, 'f', 4);
}

QByteArray svg() {
    const QPointF from = onRing(ringStartDegrees);
    const QPointF to = onRing(ringStartDegrees + ringSpanDegrees);
    const QString colour = orb.name();
    QString text;
    text += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                           "viewBox=\"0 0 %1 %1\">\n")
                .arg(tile);
    text += QStringLiteral("  <rect width=\"%1\" height=\"%1\" rx=\"%2\" fill=\"%3\"/>\n")
                .arg(tile)
                .arg(corner)
                .arg(background.name());
    // The flags 1 0 pick the arc longer than 180 degrees, drawn anticlockwise; others would join
    // the same end points by the short arc or around another centre.
    text += QStringLiteral("  <path d=\"M %1 %2 A %3 %3 0 1 0 %4 %5\" fill=\"none\" stroke=\"%6\" "
                           "stroke-width=\"%7\" stroke-linecap=\"round\"/>\n")
                .arg(number(from.x()), number(from.y()), number(ringRadius), number(to.x()),
                     number(to.y()), colour, number(ringWidth));
    text += QStringLiteral("  <circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"%3\"/>\n")
                .arg(number(centre), number(coreRadius), colour);
    text += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\"/>\n")
                .arg(number(centre + moonOffset), number(centre - moonOffset), number(moonRadius),
                     colour);
    text += QStringLiteral("</svg>\n");
    return text.toUtf8();
}

QImage png(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new image holds uninitialised pixels, and the tile's rounded corners leave some of them
    // unpainted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all is in tile units, pen width included: at size 48 one unit covers two
    // pixels.
    painter.scale(size / tile, size / tile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(0, 0, tile, tile), corner, corner);

    QPen ring(orb, ringWidth);
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const QRectF ringRect(centre - ringRadius, centre - ringRadius, 2 * ringRadius, 2 * ringRadius);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock as onRing does:
    // 75 becomes 1200 and 300 becomes 4800.
    painter.drawArc(ringRect, int(ringStartDegrees * 16), int(ringSpanDegrees * 16));

    // With the ring's pen still set, the filled circles would each grow by half its width, 0.8
    // units.
    painter.setPen(Qt::NoPen);
    painter.setBrush(orb);
    painter.drawEllipse(QPointF(centre, centre), coreRadius, coreRadius);
    painter.drawEllipse(QPointF(centre + moonOffset, centre - moonOffset), moonRadius, moonRadius);
    return image;
}

// A short write counts as a failure, like a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: orlune-icon OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()) ||
        !writeFile(folder.filePath(QStringLiteral("orlune.svg")), svg())) {
        std::fprintf(stderr, "orlune-icon: cannot write to %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        const QString path = folder.filePath(QStringLiteral("orlune-%1.png").arg(size));
        // Text that is no number gives ok = false. The checks run left to right, so png() never
        // sees a size of zero or less. The first failure ends the run and leaves the files already
        // written.
        if (!ok || size <= 0 || !png(size).save(path, "PNG")) {
            std::fprintf(stderr, "orlune-icon: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
