/*
 * Finds the icon font and turns icon names into glyph strings. The font is loaded once, on the
 * first call of font(), and callers get copies at the size they ask for. named() needs no font,
 * only the code points from the header.
 */
#include "OrluneIcons.h"

#include <QFont>
#include <QLatin1String>
#include <array>

namespace {

const QLatin1String installedFile(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

QRawFont loadFont() {
    // The 24 pixels only serve the load; font() sets the real size on each copy.
    QRawFont font(installedFile, 24);
    if (!font.isValid()) {
        font = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
    }
    return font;
}

} // namespace

namespace OrluneIcons {

QString named(QStringView name) {
    struct Entry {
        QLatin1String name;
        char16_t codePoint;
    };
    static constexpr std::array<Entry, 6> table{{
        {QLatin1String("sun"), sun},
        {QLatin1String("book"), book},
        {QLatin1String("head"), head},
        {QLatin1String("plus"), plus},
        {QLatin1String("close"), close},
        {QLatin1String("link"), link},
    }};
    for (const Entry& entry : table) {
        if (name == entry.name) {
            return glyph(entry.codePoint);
        }
    }
    // An unknown name gives a null string.
    return {};
}

QRawFont font(qreal pixelSize) {
    static const QRawFont loaded = loadFont();
    // Resizing a copy leaves the shared font as loaded for the next caller.
    QRawFont sized = loaded;
    if (sized.isValid()) {
        sized.setPixelSize(pixelSize);
    }
    return sized;
}

} // namespace OrluneIcons
