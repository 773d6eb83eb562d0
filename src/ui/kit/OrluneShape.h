#pragma once

#include "OrluneShapePath.h"
#include "OrluneStretchedItem.h"

#include <QColor>
#include <QtQmlIntegration/qqmlintegration.h>

// One layer of a rounded rectangle or capsule filling the item: the fill, the inset outline, both,
// or what lies outside the outline. OrluneRoundedRect and OrluneCapsule stack a few of these
// around their content.
class OrluneShape : public OrluneStretchedItem {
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

    void paintAt(QPainter* painter, const QSizeF& size) const override;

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
    qreal cornerExtent() const override;
    bool paintsAnything() const override;

private:
    void changed();

    OrluneShapePath::Kind kind_ = OrluneShapePath::Kind::roundedRect;
    qreal radius_ = 0;
    QColor fill_ = Qt::transparent;
    QColor stroke_ = Qt::transparent;
    qreal lineWidth_ = 1;
    QColor outside_ = Qt::transparent;
};
