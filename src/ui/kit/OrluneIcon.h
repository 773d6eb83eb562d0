#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One icon glyph, centred in the item, which is `pixelSize` square unless sized otherwise. Give
// either the icon's `name` (OrluneIcons::named) or its `glyph`; the name wins when both are set.
// Draws nothing when the icon font is missing or the name is unknown.
class OrluneIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY iconChanged)
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY iconChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY iconChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY iconChanged)

public:
    explicit OrluneIcon(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    QString name() const { return name_; }
    void setName(const QString& name);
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

    QString name_;
    QString glyph_;
    qreal pixelSize_ = 14;
    QColor color_ = Qt::white;
};
