#pragma once

#include <QPainterPath>
#include <QRectF>

// The outlines behind OrluneRoundedRect and OrluneCapsule: a rounded rectangle with continuous
// (curvature-smoothed) corners, and a capsule whose short sides are full semicircles.
namespace OrluneShapePath {

enum class Kind { roundedRect, capsule };

// The shape's outline filling `rect`. A rounded rectangle too small for continuous corners of
// `radius` falls back to circular corners, the radius capped at half the shorter side; the
// capsule ignores `radius`.
QPainterPath outline(Kind kind, const QRectF& rect, qreal radius);

// The area an outline of `lineWidth` covers when it lies wholly inside the shape: the line drawn
// along the shape inset by half its width (corner radius reduced to match), which is the shape
// minus the shape inset by the full width. Its outer edge is exactly the shape's edge, so nothing
// of it shows outside the fill, also where the line is wider than the corner radius.
QPainterPath outlineBand(Kind kind, const QRectF& rect, qreal radius, qreal lineWidth);

// How far along each side from a corner the outline curves; between, its sides are straight.
qreal cornerReach(Kind kind, const QRectF& rect, qreal radius);

} // namespace OrluneShapePath
