#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One icon glyph, centred in the item, which is `pixelSize` square unless sized otherwise.
// Draws nothing when the icon font is missing.
class OrluneIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY iconChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY iconChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY iconChanged)

public:
    explicit OrluneIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    QString glyph() const { return glyph_; }
    void setGlyph(const QString& glyph);
    qreal pixelSize() const { return pixelSize_; }
    void setPixelSize(qreal size);
    QColor color() const { return color_; }
    void setColor(const QColor& colour);

signals:
    void iconChanged();

private:
    void changed();

    QString glyph_;
    qreal pixelSize_ = 14;
    QColor color_ = Qt::white;
};
