#pragma once

#include <QPainterPath>
#include <QRawFont>
#include <QString>

// The app's icons are glyphs of the Material Icons font that the system has installed
// (fonts-material-design-icons-iconfont); nothing of the font is bundled.
namespace OrluneIcons {

inline constexpr char16_t sun = 0xE518;   // light_mode
inline constexpr char16_t book = 0xE865;  // book
inline constexpr char16_t head = 0xEA4A;  // psychology
inline constexpr char16_t plus = 0xE145;  // add
inline constexpr char16_t close = 0xE5CD; // close
inline constexpr char16_t link = 0xE157;  // link

inline QString glyph(char16_t codePoint) {
    return QString(QChar(codePoint));
}

// The glyph of the icon with that name ("sun", "book", "head", "plus", "close", "link"); empty
// for any other name, so an unknown icon draws nothing rather than a wrong symbol.
QString named(QStringView name);

// The icon font at the given pixel size, read straight from the installed TrueType file (the
// font configuration also lists the package's WOFF2 copy, which is slow to open); the system's
// "Material Icons" when the file is missing. Invalid when neither exists. Any thread (a render
// thread paints the icons); the font belongs to the thread that asked for it.
QRawFont font(qreal pixelSize);

// A glyph of the icon font at a pixel size: its outline, with the origin on the baseline at the
// glyph's left, and the advance, ascent and descent that place it as text would be placed.
struct Outline {
    QPainterPath path;
    qreal advance = 0;
    qreal ascent = 0;
    qreal descent = 0;
};

// The outline of `glyph` at `pixelSize`; an empty path when the font or the glyph is missing.
// Any thread. Each glyph and size is read from the font once and kept: an outline is plain data,
// so icons that paint again (a hover, a reopened window) make no font at all.
Outline outline(const QString& glyph, qreal pixelSize);

} // namespace OrluneIcons
