/*
 * Makes the C++ measures readable from QML through one stateless singleton. Each property reads
 * the static getter of the same name, which returns the matching OrluneTokens constant; durations
 * are turned from chrono values into plain integers on the way. The values are compile-time
 * constants and the properties carry no change signal, so a binding reads them without ever being
 * notified. A new measure takes three matching entries: the constant in OrluneTokens, a property
 * and a getter here.
 */
#pragma once

#include "OrluneTokens.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The shared measures as QML sees them (`OrluneTokens.spaceM`, ...), read from the C++
// OrluneTokens so every value has one definition. Durations are in milliseconds.
class OrluneTokensQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(OrluneTokens)
    QML_SINGLETON

    Q_PROPERTY(int spaceHair READ spaceHair CONSTANT)
    Q_PROPERTY(int spaceXxs READ spaceXxs CONSTANT)
    Q_PROPERTY(int spaceXs READ spaceXs CONSTANT)
    Q_PROPERTY(int spaceS READ spaceS CONSTANT)
    Q_PROPERTY(int spaceSm READ spaceSm CONSTANT)
    Q_PROPERTY(int spaceM READ spaceM CONSTANT)
    Q_PROPERTY(int spaceMl READ spaceMl CONSTANT)
    Q_PROPERTY(int spaceL READ spaceL CONSTANT)
    Q_PROPERTY(int spaceXl READ spaceXl CONSTANT)
    Q_PROPERTY(int spaceXxl READ spaceXxl CONSTANT)
    Q_PROPERTY(int spaceXxxl READ spaceXxxl CONSTANT)
    Q_PROPERTY(int radiusButton READ radiusButton CONSTANT)
    Q_PROPERTY(int radiusControl READ radiusControl CONSTANT)
    Q_PROPERTY(int radiusField READ radiusField CONSTANT)
    Q_PROPERTY(int radiusPanel READ radiusPanel CONSTANT)
    Q_PROPERTY(int radiusCard READ radiusCard CONSTANT)
    Q_PROPERTY(int radiusHero READ radiusHero CONSTANT)
    Q_PROPERTY(int typeMicro READ typeMicro CONSTANT)
    Q_PROPERTY(int typeTiny READ typeTiny CONSTANT)
    Q_PROPERTY(int typeCaption READ typeCaption CONSTANT)
    Q_PROPERTY(int typeSmall READ typeSmall CONSTANT)
    Q_PROPERTY(int typeFootnote READ typeFootnote CONSTANT)
    Q_PROPERTY(int typeBody READ typeBody CONSTANT)
    Q_PROPERTY(int typeCallout READ typeCallout CONSTANT)
    Q_PROPERTY(int typeBrand READ typeBrand CONSTANT)
    Q_PROPERTY(int typeSubhead READ typeSubhead CONSTANT)
    Q_PROPERTY(int typeTitle READ typeTitle CONSTANT)
    Q_PROPERTY(int typeLarge READ typeLarge CONSTANT)
    Q_PROPERTY(int typeDisplay READ typeDisplay CONSTANT)
    Q_PROPERTY(int hairline READ hairline CONSTANT)
    Q_PROPERTY(int tabBarWidth READ tabBarWidth CONSTANT)
    Q_PROPERTY(int tabBarTop READ tabBarTop CONSTANT)
    Q_PROPERTY(int tabButtonWidth READ tabButtonWidth CONSTANT)
    Q_PROPERTY(int tabButtonHeight READ tabButtonHeight CONSTANT)
    Q_PROPERTY(int sidebarButtonHeight READ sidebarButtonHeight CONSTANT)
    Q_PROPERTY(int topBarHeight READ topBarHeight CONSTANT)
    Q_PROPERTY(int topBarPadding READ topBarPadding CONSTANT)
    Q_PROPERTY(int brandInset READ brandInset CONSTANT)
    Q_PROPERTY(int cardMargin READ cardMargin CONSTANT)

    Q_PROPERTY(int statusFlash READ statusFlash CONSTANT)
    Q_PROPERTY(int captureClose READ captureClose CONSTANT)
    Q_PROPERTY(int actionStatus READ actionStatus CONSTANT)
    Q_PROPERTY(int deckStatus READ deckStatus CONSTANT)
    Q_PROPERTY(int draftStatus READ draftStatus CONSTANT)
    Q_PROPERTY(int compilePoll READ compilePoll CONSTANT)
    Q_PROPERTY(int animationFast READ animationFast CONSTANT)
    Q_PROPERTY(int animationNormal READ animationNormal CONSTANT)
    Q_PROPERTY(int spinnerTurn READ spinnerTurn CONSTANT)

    Q_PROPERTY(qreal strokeSoft READ strokeSoft CONSTANT)
    Q_PROPERTY(qreal strokeAccent READ strokeAccent CONSTANT)
    Q_PROPERTY(qreal disabledOpacity READ disabledOpacity CONSTANT)
    Q_PROPERTY(qreal dimmedOpacity READ dimmedOpacity CONSTANT)

public:
    using QObject::QObject;

    // The namespace must be spelled out in these getters: inside the class a plain spaceHair is
    // the member function, not the number, and the return would not compile.
    static int spaceHair() { return OrluneTokens::spaceHair; }
    static int spaceXxs() { return OrluneTokens::spaceXxs; }
    static int spaceXs() { return OrluneTokens::spaceXs; }
    // Several tokens share a number without being tied to each other: spaceS, radiusButton,
    // typeMicro and topBarPadding are all 8, and changing one leaves the other three alone. Choose
    // a token by its use, not by its value.
    static int spaceS() { return OrluneTokens::spaceS; }
    static int spaceSm() { return OrluneTokens::spaceSm; }
    static int spaceM() { return OrluneTokens::spaceM; }
    static int spaceMl() { return OrluneTokens::spaceMl; }
    static int spaceL() { return OrluneTokens::spaceL; }
    static int spaceXl() { return OrluneTokens::spaceXl; }
    static int spaceXxl() { return OrluneTokens::spaceXxl; }
    static int spaceXxxl() { return OrluneTokens::spaceXxxl; }
    // Radii are in the same device-independent pixels as the spacing steps, so they need no
    // scaling by the screen's pixel ratio in QML.
    static int radiusButton() { return OrluneTokens::radiusButton; }
    static int radiusControl() { return OrluneTokens::radiusControl; }
    static int radiusField() { return OrluneTokens::radiusField; }
    static int radiusPanel() { return OrluneTokens::radiusPanel; }
    static int radiusCard() { return OrluneTokens::radiusCard; }
    static int radiusHero() { return OrluneTokens::radiusHero; }
    // Type sizes are pixel sizes, so they belong in a QML font's pixelSize; given to pointSize,
    // the same 13 would come out at another size on most screens.
    static int typeMicro() { return OrluneTokens::typeMicro; }
    static int typeTiny() { return OrluneTokens::typeTiny; }
    static int typeCaption() { return OrluneTokens::typeCaption; }
    static int typeSmall() { return OrluneTokens::typeSmall; }
    static int typeFootnote() { return OrluneTokens::typeFootnote; }
    static int typeBody() { return OrluneTokens::typeBody; }
    static int typeCallout() { return OrluneTokens::typeCallout; }
    static int typeBrand() { return OrluneTokens::typeBrand; }
    static int typeSubhead() { return OrluneTokens::typeSubhead; }
    static int typeTitle() { return OrluneTokens::typeTitle; }
    static int typeLarge() { return OrluneTokens::typeLarge; }
    static int typeDisplay() { return OrluneTokens::typeDisplay; }
    // One device-independent pixel, which covers two device pixels on a screen with a ratio of 2.
    static int hairline() { return OrluneTokens::hairline; }
    // The bar and its buttons are separate numbers that have to fit each other: a 64 pixel bar
    // leaves 12 pixels beside a 52 pixel button, 6 on each side if it is centred. Widening the
    // button alone eats into that room.
    static int tabBarWidth() { return OrluneTokens::tabBarWidth; }
    static int tabBarTop() { return OrluneTokens::tabBarTop; }
    static int tabButtonWidth() { return OrluneTokens::tabButtonWidth; }
    static int tabButtonHeight() { return OrluneTokens::tabButtonHeight; }
    static int sidebarButtonHeight() { return OrluneTokens::sidebarButtonHeight; }
    static int topBarHeight() { return OrluneTokens::topBarHeight; }
    static int topBarPadding() { return OrluneTokens::topBarPadding; }
    static int brandInset() { return OrluneTokens::brandInset; }
    static int cardMargin() { return OrluneTokens::cardMargin; }

    // The constants are declared in milliseconds, so count() gives the number a QML timer or
    // animation expects: statusFlash becomes 1600. The unit lives only in the constant's type.
    // Were compilePoll redeclared as 5 seconds in std::chrono::seconds, count() would return 5 and
    // QML would take it for 5 ms. The cast narrows the wider chrono count to int, which holds up
    // to about 24 days of milliseconds.
    static int statusFlash() { return static_cast<int>(OrluneTokens::statusFlash.count()); }
    static int captureClose() { return static_cast<int>(OrluneTokens::captureClose.count()); }
    static int actionStatus() { return static_cast<int>(OrluneTokens::actionStatus.count()); }
    static int deckStatus() { return static_cast<int>(OrluneTokens::deckStatus.count()); }
    static int draftStatus() { return static_cast<int>(OrluneTokens::draftStatus.count()); }
    static int compilePoll() { return static_cast<int>(OrluneTokens::compilePoll.count()); }
    // Animation times pass through the same conversion, so C++ code using the chrono constants and
    // QML using these integers keep the same pace.
    static int animationFast() { return static_cast<int>(OrluneTokens::animationFast.count()); }
    static int animationNormal() { return static_cast<int>(OrluneTokens::animationNormal.count()); }
    static int spinnerTurn() { return static_cast<int>(OrluneTokens::spinnerTurn.count()); }

    // Opacities are fractions from 0 to 1, hence qreal and not int, which would cut 0.3 down to 0.
    // strokeSoft and disabledOpacity are both 0.3 but independent of each other.
    static qreal strokeSoft() { return OrluneTokens::strokeSoft; }
    static qreal strokeAccent() { return OrluneTokens::strokeAccent; }
    static qreal disabledOpacity() { return OrluneTokens::disabledOpacity; }
    static qreal dimmedOpacity() { return OrluneTokens::dimmedOpacity; }
};
