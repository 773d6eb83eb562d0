/*
 * Paints an icon as a filled vector outline instead of drawing text. Each setter ignores an
 * unchanged value and otherwise ends in changed(), which schedules a repaint and emits the signal
 * all four properties share. paint() then picks the glyph, gets its outline at the current pixel
 * size and fills it.
 */
#include "OrluneIcon.h"

#include "OrluneIcons.h"

#include <QPainter>
#include <QPainterPath>

OrluneIcon::OrluneIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(pixelSize_, pixelSize_);
}

void OrluneIcon::paint(QPainter* painter) {
    // A name that is set but unknown gives an empty glyph and draws nothing; glyph_ is not a
    // fallback for it.
    const QString glyph = name_.isEmpty() ? glyph_ : OrluneIcons::named(name_);
    if (glyph.isEmpty()) {
        return;
    }
    const OrluneIcons::Outline outline = OrluneIcons::outline(glyph, pixelSize_);
    if (outline.path.isEmpty()) {
        return;
    }
    // The outline is relative to the glyph's baseline origin; centre the glyph's em box (its
    // advance by ascent plus descent) in the item, as text would place it.
    const QPointF offset((width() - outline.advance) / 2,
                         (height() - outline.ascent - outline.descent) / 2 + outline.ascent);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(outline.path.translated(offset), color_);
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
