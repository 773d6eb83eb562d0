#include "OrluneShapePath.h"

#include <algorithm>
#include <array>

namespace {

// A continuous corner reaches this many radii along each edge.
constexpr qreal continuousReach = 1.52866483;
// Control length of a cubic Bézier quarter circle, per unit radius.
constexpr qreal circleKappa = 0.55228475;

struct Corner {
    QPointF at;       // the corner of the bounding rectangle
    QPointF incoming; // unit direction of the edge that runs into the corner
    QPointF outgoing; // unit direction of the edge that leaves it
};

void addContinuousCorner(QPainterPath& path, const Corner& c, qreal r) {
    const auto p = [&](qreal back, qreal along) {
        return c.at - back * r * c.incoming + along * r * c.outgoing;
    };
    path.lineTo(p(continuousReach, 0));
    path.cubicTo(p(1.08849296, 0), p(0.86840694, 0), p(0.63149399, 0.07491100));
    path.cubicTo(p(0.37282383, 0.16905415), p(0.16905415, 0.37282383), p(0.07491100, 0.63149399));
    path.cubicTo(p(0, 0.86840694), p(0, 1.08849296), p(0, continuousReach));
}

void addCircularCorner(QPainterPath& path, const Corner& c, qreal r) {
    const auto p = [&](qreal back, qreal along) {
        return c.at - back * r * c.incoming + along * r * c.outgoing;
    };
    path.lineTo(p(1, 0));
    path.cubicTo(p(1 - circleKappa, 0), p(0, 1 - circleKappa), p(0, 1));
}

QPainterPath cornered(const QRectF& rect, qreal radius, bool continuous) {
    const std::array<Corner, 4> corners{{
        {rect.topRight(), {1, 0}, {0, 1}},
        {rect.bottomRight(), {0, 1}, {-1, 0}},
        {rect.bottomLeft(), {-1, 0}, {0, -1}},
        {rect.topLeft(), {0, -1}, {1, 0}},
    }};
    const qreal reach = continuous ? continuousReach : 1.0;
    QPainterPath path;
    path.moveTo(rect.left() + reach * radius, rect.top());
    for (const Corner& corner : corners) {
        if (continuous) {
            addContinuousCorner(path, corner, radius);
        } else {
            addCircularCorner(path, corner, radius);
        }
    }
    path.closeSubpath();
    return path;
}

} // namespace

namespace OrluneShapePath {

QPainterPath outline(Kind kind, const QRectF& rect, qreal radius) {
    const QRectF r = rect.normalized();
    const qreal halfShort = std::min(r.width(), r.height()) / 2;
    if (r.isEmpty()) {
        return {};
    }
    if (kind == Kind::capsule) {
        return cornered(r, halfShort, false);
    }
    radius = std::max<qreal>(radius, 0);
    if (radius == 0) {
        QPainterPath path;
        path.addRect(r);
        return path;
    }
    if (radius * continuousReach <= halfShort) {
        return cornered(r, radius, true);
    }
    return cornered(r, std::min(radius, halfShort), false);
}

QPainterPath outlineBand(Kind kind, const QRectF& rect, qreal radius, qreal lineWidth) {
    const QRectF outer = rect.normalized();
    const QPainterPath shape = outline(kind, outer, radius);
    if (lineWidth <= 0) {
        return {};
    }
    const QRectF inner = outer.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth);
    if (inner.isEmpty()) {
        return shape;
    }
    return shape.subtracted(outline(kind, inner, std::max<qreal>(radius - lineWidth, 0)));
}

qreal cornerReach(Kind kind, const QRectF& rect, qreal radius) {
    const qreal halfShort = std::min(std::abs(rect.width()), std::abs(rect.height())) / 2;
    if (kind == Kind::capsule) {
        return halfShort;
    }
    // A corner too big for the continuous curve falls back to a circle of at most halfShort.
    return std::min(std::max<qreal>(radius, 0) * continuousReach, halfShort);
}

} // namespace OrluneShapePath
