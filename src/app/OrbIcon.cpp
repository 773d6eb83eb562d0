#include "OrbIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace OrbIcon {

namespace {

// A ring around a solid core with a small gap at the top right: the orb seen in orbit.
QPixmap draw(int size, const QColor& tint) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 18.0;
    const QRectF bounds(0, 0, size, size);
    const QPointF centre = bounds.center();

    QPen ring(tint, 1.6 * unit);
    ring.setCapStyle(Qt::RoundCap);
    painter.setPen(ring);
    const QRectF ringRect = bounds.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit);
    painter.drawArc(ringRect, 75 * 16, 300 * 16);

    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(centre, 3.4 * unit, 3.4 * unit);
    painter.drawEllipse(QPointF(centre.x() + 5.2 * unit, centre.y() - 5.2 * unit), 1.3 * unit,
                        1.3 * unit);
    return pixmap;
}

} // namespace

QIcon make(const QColor& tint) {
    QIcon icon;
    for (int size : {16, 18, 22, 24, 32, 36, 44, 48, 64}) {
        icon.addPixmap(draw(size, tint));
    }
    return icon;
}

} // namespace OrbIcon
