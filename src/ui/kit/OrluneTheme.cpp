/*
 * Builds the app's colours from float components in the range 0 to 1 and hands them out by value.
 * The small helpers cover the opaque greys, the translucent whites and the free RGB mixes, so a
 * palette function holds little more than its numbers. A caller that alters its copy, as faded()
 * does, leaves the shared static untouched.
 */
#include "OrluneTheme.h"

#include <QFontDatabase>
#include <algorithm>

namespace {

QColor grey(float white) {
    return QColor::fromRgbF(white, white, white, 1.0f);
}

// The result depends on what lies beneath it: at opacity 0.08 over black it shows as a grey of
// about 0.08, and over a lighter surface it comes out lighter still.
QColor translucentWhite(float opacity) {
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, opacity);
}

QColor rgb(float red, float green, float blue, float opacity = 1.0f) {
    return QColor::fromRgbF(red, green, blue, opacity);
}

// accent(), accentDim() and captureAccent() share these components and differ only in opacity (1,
// 0.14 and 0.9), so a change here moves all three together.
constexpr float accentRed = 0.133f;
constexpr float accentGreen = 0.827f;
constexpr float accentBlue = 0.933f;

} // namespace

namespace OrluneTheme {

// Each colour is built once, on first use.
QColor void_() {
    static const QColor colour = grey(0.02f);
    return colour;
}

QColor surface() {
    static const QColor colour = grey(0.04f);
    return colour;
}

QColor surfaceRaised() {
    static const QColor colour = rgb(0.067f, 0.067f, 0.078f);
    return colour;
}

QColor sidebar() {
    static const QColor colour = grey(0.03f);
    return colour;
}

QColor sidebarActive() {
    static const QColor colour = translucentWhite(0.08f);
    return colour;
}

QColor sidebarHover() {
    static const QColor colour = translucentWhite(0.05f);
    return colour;
}

QColor text() {
    static const QColor colour = translucentWhite(0.92f);
    return colour;
}

QColor textSecondary() {
    static const QColor colour = translucentWhite(0.65f);
    return colour;
}

QColor textMuted() {
    static const QColor colour = translucentWhite(0.5f);
    return colour;
}

QColor textFaint() {
    static const QColor colour = translucentWhite(0.35f);
    return colour;
}

QColor border() {
    static const QColor colour = translucentWhite(0.08f);
    return colour;
}

QColor accent() {
    static const QColor colour = rgb(accentRed, accentGreen, accentBlue);
    return colour;
}

QColor accentDim() {
    static const QColor colour = rgb(accentRed, accentGreen, accentBlue, 0.14f);
    return colour;
}

QColor captureAccent() {
    static const QColor colour = rgb(accentRed, accentGreen, accentBlue, 0.9f);
    return colour;
}

QColor ok() {
    static const QColor colour = rgb(0.204f, 0.827f, 0.6f);
    return colour;
}

QColor err() {
    static const QColor colour = rgb(0.973f, 0.443f, 0.443f);
    return colour;
}

QColor warn() {
    static const QColor colour = rgb(0.984f, 0.749f, 0.141f);
    return colour;
}

QColor widening() {
    static const QColor colour = rgb(0.98f, 0.44f, 0.52f);
    return colour;
}

QColor onAccent() {
    static const QColor colour = grey(0.0f);
    return colour;
}

QColor shadow() {
    static const QColor colour = rgb(0.0f, 0.0f, 0.0f, 0.4f);
    return colour;
}

// Multiplies the opacities instead of replacing one with the other, so an already translucent
// colour stays in proportion: accentDim() at 0.14 faded by 0.5 ends near 0.07. The factor is
// clamped first, so 1.5 leaves the colour as it was and -1 makes it fully transparent.
QColor faded(const QColor& colour, qreal opacity) {
    QColor result = colour;
    result.setAlphaF(static_cast<float>(colour.alphaF() * std::clamp<qreal>(opacity, 0, 1)));
    return result;
}

// Asks the font database on each call and keeps nothing, unlike the colours above.
QString monospaceFamily() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

} // namespace OrluneTheme
