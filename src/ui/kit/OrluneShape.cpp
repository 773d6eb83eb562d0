#include "OrluneShape.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QtMath>
#include <memory>
#include <vector>

namespace {

// One stretch of a side, in device pixels: pixels [from, to) of the small picture drawn over
// [at, end) of the item.
struct Span {
    int from;
    int to;
    int at;
    int end;
};

// Cuts a side of `length` device pixels whose first and last `keep` pixels may differ from row to
// row: those, and one plain pixel between them stretched over the middle. A side too short to
// gain from it is one span. `pictureLength` gets the small picture's length on this side.
std::vector<Span> spans(qreal length, int keep, int& pictureLength) {
    const int whole = qCeil(length);
    if (whole <= 2 * keep + 1) {
        pictureLength = whole;
        return {{0, whole, 0, whole}};
    }
    pictureLength = 2 * keep + 1;
    return {{0, keep, 0, keep},
            {keep, keep + 1, keep, whole - keep},
            {keep + 1, pictureLength, whole - keep, whole}};
}

// The small picture's texture and, below it, one image node per piece. The nodes only borrow
// the texture; it goes when this node does, on the thread that renders.
class PictureNode : public QSGNode {
public:
    std::unique_ptr<QSGTexture> texture;
    QSize pictureSize;
};

} // namespace

OrluneShape::OrluneShape(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

QSGNode* OrluneShape::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<PictureNode*>(old);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSizeF device = size() * ratio;
    if (!paintsAnything() || device.isEmpty()) {
        delete node;
        return nullptr;
    }
    const int keep = qCeil(cornerExtent() * ratio) + 1;
    QSize picture;
    const std::vector<Span> columns = spans(device.width(), keep, picture.rwidth());
    const std::vector<Span> rows = spans(device.height(), keep, picture.rheight());
    if (!node) {
        node = new PictureNode;
        pictureStale_ = true;
    }

    if (pictureStale_ || node->pictureSize != picture) {
        QImage image(picture, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Each piece is the full-size layer moved so that what it shows lands in the piece.
        for (const Span& column : columns) {
            for (const Span& row : rows) {
                painter.save();
                painter.setClipRect(
                    QRect(column.from, row.from, column.to - column.from, row.to - row.from));
                painter.translate(column.from - column.at, row.from - row.at);
                painter.scale(ratio, ratio);
                paintLayer(&painter, QRectF(QPointF(), size()));
                painter.restore();
            }
        }
        painter.end();
        std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(image));
        for (QSGNode* child = node->firstChild(); child; child = child->nextSibling()) {
            static_cast<QSGImageNode*>(child)->setTexture(texture.get());
        }
        node->texture = std::move(texture);
        node->pictureSize = picture;
        pictureStale_ = false;
    }

    const int pieces = int(columns.size() * rows.size());
    if (node->childCount() != pieces) {
        while (QSGNode* child = node->firstChild()) {
            node->removeChildNode(child);
            delete child;
        }
        for (int i = 0; i < pieces; ++i) {
            QSGImageNode* piece = window()->createImageNode();
            piece->setOwnsTexture(false);
            piece->setFiltering(QSGTexture::Nearest);
            piece->setTexture(node->texture.get());
            node->appendChildNode(piece);
        }
    }
    auto* piece = static_cast<QSGImageNode*>(node->firstChild());
    for (const Span& row : rows) {
        for (const Span& column : columns) {
            piece->setSourceRect(
                QRectF(column.from, row.from, column.to - column.from, row.to - row.from));
            piece->setRect(QRectF(column.at / ratio, row.at / ratio,
                                  (column.end - column.at) / ratio, (row.end - row.at) / ratio));
            piece = static_cast<QSGImageNode*>(piece->nextSibling());
        }
    }
    return node;
}

void OrluneShape::geometryChange(const QRectF& next, const QRectF& last) {
    QQuickItem::geometryChange(next, last);
    if (next.size() != last.size()) {
        pictureStale_ = true;
        update();
    }
}

qreal OrluneShape::cornerExtent() const {
    const qreal reach = OrluneShapePath::cornerReach(kind_, QRectF(QPointF(), size()), radius_);
    // An outline's inner edge curves no further in than the outer one, unless the line is wider.
    return stroke_.alpha() > 0 ? std::max(reach, lineWidth_) : reach;
}

bool OrluneShape::paintsAnything() const {
    return fill_.alpha() > 0 || outside_.alpha() > 0 || (stroke_.alpha() > 0 && lineWidth_ > 0);
}

void OrluneShape::paintLayer(QPainter* painter, const QRectF& bounds) const {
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
    pictureStale_ = true;
    update();
    emit shapeChanged();
}
