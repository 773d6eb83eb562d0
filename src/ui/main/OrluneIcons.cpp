#include "OrluneIcons.h"

#include <QFont>
#include <QLatin1String>

namespace {

const QLatin1String installedFile(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

QRawFont loadFont() {
    QRawFont font(installedFile, 24);
    if (!font.isValid()) {
        font = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
    }
    return font;
}

} // namespace

namespace OrluneIcons {

QRawFont font(qreal pixelSize) {
    static const QRawFont loaded = loadFont();
    QRawFont sized = loaded;
    if (sized.isValid()) {
        sized.setPixelSize(pixelSize);
    }
    return sized;
}

} // namespace OrluneIcons
