#pragma once

#include "OrluneStretchedItem.h"

#include <QColor>
#include <QImage>
#include <QtQmlIntegration/qqmlintegration.h>

// A soft drop shadow of a rounded rectangle, painted in software so it looks the same with every
// scene-graph backend. The shadow's shape is the item inset by `margin` on every side and moved
// down by `offsetY`; give the item room (margin ≥ blur + offset) so the blur is not cut off.
class OrluneShadow : public OrluneStretchedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY shadowChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shadowChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shadowChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shadowChanged)

public:
    explicit OrluneShadow(QQuickItem* parent = nullptr);

    void paintAt(QPainter* painter, const QSizeF& size) const override;

    qreal margin() const { return margin_; }
    void setMargin(qreal margin);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal blurRadius() const { return blurRadius_; }
    void setBlurRadius(qreal radius);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal offset);
    QColor color() const { return color_; }
    void setColor(const QColor& colour);

    // The blurred coverage mask (Format_Alpha8) of a shape filling `size` minus `margin`, blurred
    // with a Gaussian of standard deviation blurRadius / 2 (three box passes).
    static QImage blurredMask(QSize size, qreal margin, qreal cornerRadius, qreal blurRadius);

signals:
    void shadowChanged();

protected:
    qreal cornerExtent() const override;
    bool paintsAnything() const override;

private:
    void changed();

    qreal margin_ = 0;
    qreal cornerRadius_ = 0;
    qreal blurRadius_ = 0;
    qreal offsetY_ = 0;
    QColor color_ = Qt::black;
};
