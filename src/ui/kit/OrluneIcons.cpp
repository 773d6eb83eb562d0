#include "OrluneIcons.h"

#include <QFile>
#include <QFont>
#include <QLatin1String>
#include <QMutex>
#include <array>
#include <map>
#include <utility>

namespace {

const QLatin1String installedFile(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

// The installed file's bytes, mapped once and read by every thread: each paint makes its font from
// them, with no read of the file into a buffer of its own, and the pages are the page cache's. The
// file stays mapped for the life of the program (a font made from it may outlive any owner).
// Empty when the file cannot be mapped.
const QByteArray& installedFontBytes() {
    static QFile* const file = new QFile(installedFile);
    static const QByteArray bytes = [] {
        const uchar* mapped =
            file->open(QIODevice::ReadOnly) ? file->map(0, file->size()) : nullptr;
        return mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file->size())
                      : QByteArray();
    }();
    return bytes;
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
    return {};
}

QRawFont font(qreal pixelSize) {
    // Made afresh for the calling thread and never kept: FreeType's state is per thread, and a
    // font kept from a render thread that has since ended (a window closed and released) would
    // point into freed memory.
    QRawFont font(installedFontBytes(), pixelSize);
    if (!font.isValid()) {
        font = QRawFont::fromFont(QFont(QStringLiteral("Material Icons")));
        font.setPixelSize(pixelSize);
    }
    return font;
}

Outline outline(const QString& glyph, qreal pixelSize) {
    static QMutex mutex;
    static std::map<std::pair<QString, qreal>, Outline> kept;
    const std::pair<QString, qreal> key(glyph, pixelSize);
    {
        const QMutexLocker lock(&mutex);
        if (const auto found = kept.find(key); found != kept.end()) {
            return found->second;
        }
    }
    Outline made;
    const QRawFont raw = font(pixelSize);
    const QList<quint32> indexes =
        raw.isValid() ? raw.glyphIndexesForString(glyph) : QList<quint32>();
    if (!indexes.isEmpty() && indexes.first() != 0) {
        const quint32 index = indexes.first();
        made.path = raw.pathForGlyph(index);
        made.advance = raw.advancesForGlyphIndexes(QList<quint32>{index}).first().x();
        made.ascent = raw.ascent();
        made.descent = raw.descent();
    }
    const QMutexLocker lock(&mutex);
    return kept.try_emplace(key, made).first->second;
}

} // namespace OrluneIcons
