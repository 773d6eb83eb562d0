#include "OrluneIcons.h"

#include <QFont>
#include <QLatin1String>
#include <array>

namespace {

const QLatin1String installedFile(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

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
    return {};
}

QRawFont font(qreal pixelSize) {
    // Made afresh for the calling thread and never kept: FreeType's state is per thread, and a
    // font kept from a render thread that has since ended (a window closed and released) would
    // point into freed memory.
    QRawFont font(installedFile, pixelSize);
    if (!font.isValid()) {
        font = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
        font.setPixelSize(pixelSize);
    }
    return font;
}

} // namespace OrluneIcons
