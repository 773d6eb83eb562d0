#pragma once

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

} // namespace OrluneIcons
