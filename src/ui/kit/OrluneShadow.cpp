/*
 * Paints a blurred rounded rectangle as an image: an antialiased shape goes into an alpha mask, is
 * blurred by three box passes in each direction, tinted with the colour and drawn shifted by the
 * offset. cornerExtent() relies on the same box widths as the blur, so the two must change
 * together. The setters skip equal values and otherwise go through changed(), which calls
 * repaint() before it emits the shared signal.
 */
#include "OrluneShadow.h"

#include "OrluneShapePath.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three box blurs whose sum approximates a Gaussian of deviation sigma.
std::array<int, 3> boxWidths(qreal sigma) {
    const int passes = 3;
    // The width at which three equal boxes have a summed variance of sigma squared, one box of
    // width w having (w * w - 1) / 12. It is seldom an odd whole number, so the passes mix the odd
    // widths around it. Sigma 4 gives 8.06, so lower is 7 and upper 9.
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    // How many passes take the lower width to bring the summed variance closest to sigma squared.
    // For sigma 4 it is 1.5, rounded to 2: widths 7, 7 and 9.
    const qreal m =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
        (-4 * lower - 4);
    const int lowerCount = static_cast<int>(std::round(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i) {
        widths[i] = i < lowerCount ? lower : upper;
    }
    return widths;
}

// One running-sum box blur of odd width along rows (horizontal) or columns, in place.
void boxBlur(QImage& image, int width, bool horizontal) {
    const int half = width / 2;
    // A box of width 1 changes nothing. A blur radius of 1 (sigma 0.5) yields three of these, so
    // it leaves the mask sharp.
    if (half <= 0) {
        return;
    }
    const int lines = horizontal ? image.height() : image.width();
    const int length = horizontal ? image.width() : image.height();
    // Keeps the unblurred line, since results overwrite pixels that later windows still have to
    // subtract.
    std::vector<int> source(length);
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> uchar& {
            return horizontal ? image.scanLine(line)[i] : image.scanLine(i)[line];
        };
        for (int i = 0; i < length; ++i) {
            source[i] = at(i);
        }
        int sum = 0;
        for (int i = -half; i <= half; ++i) {
            sum += (i >= 0 && i < length) ? source[i] : 0;
        }
        for (int i = 0; i < length; ++i) {
            // The divisor stays the full width near the ends, where pixels beyond the image count
            // as zero, so coverage fades there.
            at(i) = static_cast<uchar>(sum / width);
            const int leaving = i - half;
            const int entering = i + half + 1;
            sum -= leaving >= 0 ? source[leaving] : 0;
            sum += entering < length ? source[entering] : 0;
        }
    }
}

} // namespace

OrluneShadow::OrluneShadow(QQuickItem* parent) : OrluneStretchedItem(parent) {}

QImage OrluneShadow::blurredMask(QSize size, qreal margin, qreal cornerRadius, qreal blurRadius) {
    QImage mask(size, QImage::Format_Alpha8);
    if (mask.isNull()) {
        return mask;
    }
    mask.fill(0);
    {
        // The enclosing scope ends this painter before the blur writes to the same pixels.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape = QRectF(QPointF(0, 0), size).adjusted(margin, margin, -margin, -margin);
        painter.fillPath(
            OrluneShapePath::outline(OrluneShapePath::Kind::roundedRect, shape, cornerRadius),
            Qt::black);
    }
    if (blurRadius > 0) {
        for (const int width : boxWidths(blurRadius / 2)) {
            boxBlur(mask, width, true);
            boxBlur(mask, width, false);
        }
    }
    return mask;
}

void OrluneShadow::paintAt(QPainter* painter, const QSizeF& size) const {
    const QSize pixels(qCeil(size.width()), qCeil(size.height()));
    if (pixels.isEmpty()) {
        return;
    }
    // Tint the coverage: the mask's alpha times the colour.
    QImage tinted(pixels, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tint(&tinted);
        tint.drawImage(0, 0, blurredMask(pixels, margin_, cornerRadius_, blurRadius_));
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color_);
    }
    painter->drawImage(QPointF(0, offsetY_), tinted);
}

qreal OrluneShadow::cornerExtent() const {
    int spread = 0;
    if (blurRadius_ > 0) {
        for (const int width : boxWidths(blurRadius_ / 2)) {
            spread += width / 2;
        }
    }
    const QRectF shape = QRectF(QPointF(), size()).adjusted(margin_, margin_, -margin_, -margin_);
    // Margin 20, corner radius 10, blur radius 8 and offset 2 on a large item give 20 + 15.29 + 10
    // + 2 = 47.29; the 10 is 3 + 3 + 4, the half widths of the boxes.
    return std::max<qreal>(margin_, 0) +
           OrluneShapePath::cornerReach(OrluneShapePath::Kind::roundedRect, shape, cornerRadius_) +
           spread + std::abs(offsetY_);
}

bool OrluneShadow::paintsAnything() const {
    return color_.alpha() > 0;
}

void OrluneShadow::setMargin(qreal margin) {
    if (margin != margin_) {
        margin_ = margin;
        changed();
    }
}

void OrluneShadow::setCornerRadius(qreal radius) {
    if (radius != cornerRadius_) {
        cornerRadius_ = radius;
        changed();
    }
}

void OrluneShadow::setBlurRadius(qreal radius) {
    if (radius != blurRadius_) {
        blurRadius_ = radius;
        changed();
    }
}

void OrluneShadow::setOffsetY(qreal offset) {
    if (offset != offsetY_) {
        offsetY_ = offset;
        changed();
    }
}

void OrluneShadow::setColor(const QColor& colour) {
    if (colour != color_) {
        color_ = colour;
        changed();
    }
}

void OrluneShadow::changed() {
    repaint();
    emit shadowChanged();
}
