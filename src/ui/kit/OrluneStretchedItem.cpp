#include "OrluneStretchedItem.h"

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
// gain from it is one span. `pictureLength` gets the small picture's length on this side, and
// `cut` how many device pixels of the side the picture leaves out.
std::vector<Span> spans(qreal length, int keep, int& pictureLength, int& cut) {
    const int whole = qCeil(length);
    if (whole <= 2 * keep + 1) {
        pictureLength = whole;
        cut = 0;
        return {{0, whole, 0, whole}};
    }
    pictureLength = 2 * keep + 1;
    cut = whole - pictureLength;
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

OrluneStretchedItem::OrluneStretchedItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void OrluneStretchedItem::repaint() {
    pictureStale_ = true;
    update();
}

QSGNode* OrluneStretchedItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<PictureNode*>(old);
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QSizeF device = size() * ratio;
    if (!paintsAnything() || device.isEmpty()) {
        delete node;
        return nullptr;
    }
    const int keep = qCeil(cornerExtent() * ratio) + 1;
    QSize picture;
    QSize cut;
    const std::vector<Span> columns = spans(device.width(), keep, picture.rwidth(), cut.rwidth());
    const std::vector<Span> rows = spans(device.height(), keep, picture.rheight(), cut.rheight());
    if (!node) {
        node = new PictureNode;
        pictureStale_ = true;
    }

    if (pictureStale_ || node->pictureSize != picture) {
        QImage image(picture, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(ratio, ratio);
        // Cut by whole device pixels, so the edges fall on the pixels they fall on at full size.
        paintAt(&painter, size() - QSizeF(cut) / ratio);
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

void OrluneStretchedItem::geometryChange(const QRectF& next, const QRectF& last) {
    QQuickItem::geometryChange(next, last);
    if (next.size() != last.size()) {
        repaint();
    }
}
