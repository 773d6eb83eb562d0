/*
 * Exposes the C++ palette, the fixed-width font family and a few icon glyphs to QML as one
 * singleton. A QML read goes through a property to the static getter of the same name, which
 * forwards to OrluneTheme or OrluneIcons; the object itself holds no state. The properties are
 * constant and have no change signal, so bindings are not evaluated again if a value were to
 * differ later. A new colour needs the function in OrluneTheme, a property and a getter here.
 */
#pragma once

#include "OrluneIcons.h"
#include "OrluneTheme.h"

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The palette and fonts as QML sees them (`OrluneTheme.accent`, ...): every value is read from
// the C++ OrluneTheme, so the colours have one definition.
class OrluneThemeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrluneTheme)
    QML_SINGLETON

    Q_PROPERTY(QColor void_ READ void_ CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised CONSTANT)
    Q_PROPERTY(QColor sidebar READ sidebar CONSTANT)
    Q_PROPERTY(QColor sidebarActive READ sidebarActive CONSTANT)
    Q_PROPERTY(QColor sidebarHover READ sidebarHover CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor textFaint READ textFaint CONSTANT)
    Q_PROPERTY(QColor border READ border CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentDim READ accentDim CONSTANT)
    Q_PROPERTY(QColor captureAccent READ captureAccent CONSTANT)
    Q_PROPERTY(QColor ok READ ok CONSTANT)
    Q_PROPERTY(QColor err READ err CONSTANT)
    Q_PROPERTY(QColor warn READ warn CONSTANT)
    Q_PROPERTY(QColor widening READ widening CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)

    Q_PROPERTY(QString monospaceFamily READ monospaceFamily CONSTANT)
    Q_PROPERTY(QString iconPlus READ iconPlus CONSTANT)
    Q_PROPERTY(QString iconClose READ iconClose CONSTANT)
    Q_PROPERTY(QString iconLink READ iconLink CONSTANT)

public:
    using QObject::QObject;

    // The getters must name the OrluneTheme namespace in full: inside this class a plain void_()
    // or accent() finds the member itself, and the call would recurse without end.
    static QColor void_() { return OrluneTheme::void_(); }
    static QColor surface() { return OrluneTheme::surface(); }
    static QColor surfaceRaised() { return OrluneTheme::surfaceRaised(); }
    static QColor sidebar() { return OrluneTheme::sidebar(); }
    static QColor sidebarActive() { return OrluneTheme::sidebarActive(); }
    static QColor sidebarHover() { return OrluneTheme::sidebarHover(); }
    static QColor text() { return OrluneTheme::text(); }
    static QColor textSecondary() { return OrluneTheme::textSecondary(); }
    static QColor textMuted() { return OrluneTheme::textMuted(); }
    static QColor textFaint() { return OrluneTheme::textFaint(); }
    static QColor border() { return OrluneTheme::border(); }
    // The three accent getters return separate colours with their opacity built in, so QML needs
    // faded() only for strengths the palette does not name.
    static QColor accent() { return OrluneTheme::accent(); }
    static QColor accentDim() { return OrluneTheme::accentDim(); }
    static QColor captureAccent() { return OrluneTheme::captureAccent(); }
    static QColor ok() { return OrluneTheme::ok(); }
    static QColor err() { return OrluneTheme::err(); }
    static QColor warn() { return OrluneTheme::warn(); }
    static QColor widening() { return OrluneTheme::widening(); }
    static QColor onAccent() { return OrluneTheme::onAccent(); }
    static QColor shadow() { return OrluneTheme::shadow(); }

    // `OrluneTheme.faded(OrluneTheme.accent, 0.3)`: the colour at a fraction of its opacity.
    Q_INVOKABLE static QColor faded(const QColor& colour, qreal opacity) {
        // Forwarding keeps the clamping in one place, so a QML factor outside 0 to 1 is limited
        // there and needs no check here.
        return OrluneTheme::faded(colour, opacity);
    }
    // The icon font's glyph for an icon name ("plus", "close", ...); empty for an unknown name.
    Q_INVOKABLE static QString icon(const QString& name) { return OrluneIcons::named(name); }

    // The C++ function looks the font up anew each time, but the property is constant, so a
    // binding made before a change of the system's fixed font keeps the old family.
    static QString monospaceFamily() { return OrluneTheme::monospaceFamily(); }
    // These three pass an OrluneIcons constant, which the compiler checks, where icon() looks a
    // name up at run time.
    static QString iconPlus() { return OrluneIcons::glyph(OrluneIcons::plus); }
    static QString iconClose() { return OrluneIcons::glyph(OrluneIcons::close); }
    static QString iconLink() { return OrluneIcons::glyph(OrluneIcons::link); }
};
