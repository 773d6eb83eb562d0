/*
 * Paints up to three layers of one outline, each skipped while its colour is fully transparent:
 * the fill, then the rest of the rectangle outside the outline, then the line along the inside of
 * the edge. paintAt() works from the size it is given, while cornerExtent() measures the item
 * itself. A setter that sees a new value goes through changed(), which calls repaint() and then
 * emits the shared signal.
 */
#include "OrluneShape.h"

#include <QPainter>

OrluneShape::OrluneShape(QQuickItem* parent) : OrluneStretchedItem(parent) {}

qreal OrluneShape::cornerExtent() const {
    const qreal reach = OrluneShapePath::cornerReach(kind_, QRectF(QPointF(), size()), radius_);
    // An outline's inner edge curves no further in than the outer one, unless the line is wider.
    return stroke_.alpha() > 0 ? std::max(reach, lineWidth_) : reach;
}

bool OrluneShape::paintsAnything() const {
    // Has to match the conditions in paintAt(), or a visible layer could be reported as nothing to
    // paint.
    return fill_.alpha() > 0 || outside_.alpha() > 0 || (stroke_.alpha() > 0 && lineWidth_ > 0);
}

void OrluneShape::paintAt(QPainter* painter, const QSizeF& size) const {
    const QRectF bounds(QPointF(), size);
    painter->setRenderHint(QPainter::Antialiasing);
    if (fill_.alpha() > 0) {
        painter->fillPath(OrluneShapePath::outline(kind_, bounds, radius_), fill_);
    }
    if (outside_.alpha() > 0) {
        QPainterPath outside;
        outside.addRect(bounds);
        painter->fillPath(outside.subtracted(OrluneShapePath::outline(kind_, bounds, radius_)),
                          outside_);
    }
    if (stroke_.alpha() > 0 && lineWidth_ > 0) {
        painter->fillPath(OrluneShapePath::outlineBand(kind_, bounds, radius_, lineWidth_),
                          stroke_);
    }
}

void OrluneShape::setCapsule(bool capsule) {
    const auto kind = capsule ? OrluneShapePath::Kind::capsule : OrluneShapePath::Kind::roundedRect;
    if (kind != kind_) {
        // radius_ is kept while the shape is a capsule and applies again afterwards.
        kind_ = kind;
        changed();
    }
}

void OrluneShape::setRadius(qreal radius) {
    if (radius != radius_) {
        radius_ = radius;
        changed();
    }
}

void OrluneShape::setFillColor(const QColor& colour) {
    if (colour != fill_) {
        fill_ = colour;
        changed();
    }
}

void OrluneShape::setStrokeColor(const QColor& colour) {
    if (colour != stroke_) {
        stroke_ = colour;
        changed();
    }
}

void OrluneShape::setLineWidth(qreal width) {
    if (width != lineWidth_) {
        lineWidth_ = width;
        changed();
    }
}

void OrluneShape::setOutsideColor(const QColor& colour) {
    if (colour != outside_) {
        outside_ = colour;
        changed();
    }
}

void OrluneShape::changed() {
    repaint();
    emit shapeChanged();
}
