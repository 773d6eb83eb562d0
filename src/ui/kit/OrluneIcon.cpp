#include "OrluneIcon.h"

#include "OrluneIcons.h"

#include <QPainter>
#include <QPainterPath>

OrluneIcon::OrluneIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(pixelSize_, pixelSize_);
}

void OrluneIcon::paint(QPainter* painter) {
    const QRawFont font = OrluneIcons::font(pixelSize_);
    const QString glyph = name_.isEmpty() ? glyph_ : OrluneIcons::named(name_);
    if (!font.isValid() || glyph.isEmpty()) {
        return;
    }
    const QList<quint32> indexes = font.glyphIndexesForString(glyph);
    if (indexes.isEmpty() || indexes.first() == 0) {
        return;
    }
    // The outline is relative to the glyph's baseline origin; centre the glyph's em box (its
    // advance by ascent plus descent) in the item, as text would place it.
    const quint32 index = indexes.first();
    const QPainterPath outline = font.pathForGlyph(index);
    const qreal advance = font.advancesForGlyphIndexes(QList<quint32>{index}).first().x();
    const QPointF offset((width() - advance) / 2,
                         (height() - font.ascent() - font.descent()) / 2 + font.ascent());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline.translated(offset), color_);
}

void OrluneIcon::setName(const QString& name) {
    if (name != name_) {
        name_ = name;
        changed();
    }
}

void OrluneIcon::setGlyph(const QString& glyph) {
    if (glyph != glyph_) {
        glyph_ = glyph;
        changed();
    }
}

void OrluneIcon::setPixelSize(qreal size) {
    if (size != pixelSize_) {
        pixelSize_ = size;
        setImplicitSize(size, size);
        changed();
    }
}

void OrluneIcon::setColor(const QColor& colour) {
    if (colour != color_) {
        color_ = colour;
        changed();
    }
}

void OrluneIcon::changed() {
    update();
    emit iconChanged();
}
