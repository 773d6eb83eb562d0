#pragma once

#include "OrluneShapePath.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

// One layer of a rounded rectangle or capsule filling the item: the fill, the inset outline, both,
// or what lies outside the outline. OrluneRoundedRect and OrluneCapsule stack a few of these
// around their content.
//
// Only the corners differ from one row or column to the next, so the item paints a small picture
// holding the corners and one plain row and column between them, and the scene graph stretches
// that row and column over the rest: a card costs a few kilobytes of pixels, not a picture of its
// whole size (and twice that while it is repainted).
class OrluneShape : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool capsule READ capsule WRITE setCapsule NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY shapeChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal lineWidth READ lineWidth WRITE setLineWidth NOTIFY shapeChanged)
    Q_PROPERTY(QColor outsideColor READ outsideColor WRITE setOutsideColor NOTIFY shapeChanged)

public:
    explicit OrluneShape(QQuickItem* parent = nullptr);

    // Paints the whole layer filling `bounds`: what the item shows, at full size.
    void paintLayer(QPainter* painter, const QRectF& bounds) const;

    bool capsule() const { return kind_ == OrluneShapePath::Kind::capsule; }
    void setCapsule(bool capsule);
    qreal radius() const { return radius_; }
    void setRadius(qreal radius);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& colour);
    QColor strokeColor() const { return stroke_; }
    void setStrokeColor(const QColor& colour);
    qreal lineWidth() const { return lineWidth_; }
    void setLineWidth(qreal width);
    // Paints the item's rectangle outside the outline: drawn over content in the colour behind
    // the box, it cuts the content to the outline where no mask can (the software renderer).
    QColor outsideColor() const { return outside_; }
    void setOutsideColor(const QColor& colour);

signals:
    void shapeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& next, const QRectF& last) override;

private:
    void changed();
    // How far in from each side the corners reach, with room for their antialiasing.
    qreal cornerExtent() const;
    bool paintsAnything() const;

    OrluneShapePath::Kind kind_ = OrluneShapePath::Kind::roundedRect;
    qreal radius_ = 0;
    QColor fill_ = Qt::transparent;
    QColor stroke_ = Qt::transparent;
    qreal lineWidth_ = 1;
    QColor outside_ = Qt::transparent;
    bool pictureStale_ = true;
};
