#pragma once

#include <QQuickItem>

class QPainter;

// An item whose picture changes from one row (or column) to the next only near its sides, like a
// rounded box or its shadow. It paints a small picture holding the four corners and one plain row
// and column between them, and the scene graph stretches that row and column over the middle: a
// card costs a few kilobytes of pixels, not a picture of its whole size (and twice that while a
// painted item repaints).
class OrluneStretchedItem : public QQuickItem {
    Q_OBJECT

public:
    explicit OrluneStretchedItem(QQuickItem* parent = nullptr);

    // Paints the item as it looks at `size`. Between the corners every row (column) must be the
    // same, so the item painted at a smaller size is the full-size picture with its middle cut
    // out.
    virtual void paintAt(QPainter* painter, const QSizeF& size) const = 0;

protected:
    // How far in from each side, in item units, rows (columns) may differ.
    virtual qreal cornerExtent() const = 0;
    virtual bool paintsAnything() const = 0;
    // The picture must be painted again: a property it depends on changed.
    void repaint();

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& next, const QRectF& last) override;

private:
    bool pictureStale_ = true;
};
