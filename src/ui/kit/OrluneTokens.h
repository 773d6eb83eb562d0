#pragma once

#include <chrono>

// The measures every screen shares, next to the colours of OrluneTheme: spacing steps, corner
// radii, type sizes, durations and the main window's fixed metrics. QML reads the same values
// through the OrluneTokens singleton. Lengths are device-independent pixels; type sizes are pixel
// sizes.
namespace OrluneTokens {

// Spacing steps, for padding and the gaps between items.
inline constexpr int spaceHair = 2;
inline constexpr int spaceXxs = 4;
inline constexpr int spaceXs = 6;
inline constexpr int spaceS = 8;
inline constexpr int spaceSm = 10;
inline constexpr int spaceM = 12;
inline constexpr int spaceMl = 14;
inline constexpr int spaceL = 16;
inline constexpr int spaceXl = 20;
inline constexpr int spaceXxl = 24;
inline constexpr int spaceXxxl = 30;

// Corner radii, from tab buttons up to the anchor card.
inline constexpr int radiusButton = 8;
inline constexpr int radiusControl = 10;
inline constexpr int radiusField = 12;
inline constexpr int radiusPanel = 16;
inline constexpr int radiusCard = 20;
inline constexpr int radiusHero = 24;

// Type sizes.
inline constexpr int typeMicro = 8;
inline constexpr int typeTiny = 9;
inline constexpr int typeCaption = 10;
inline constexpr int typeSmall = 11;
inline constexpr int typeFootnote = 12;
inline constexpr int typeBody = 13;
inline constexpr int typeCallout = 14;
inline constexpr int typeBrand = 15;
inline constexpr int typeSubhead = 16;
inline constexpr int typeTitle = 17;
inline constexpr int typeLarge = 18;
inline constexpr int typeDisplay = 24;

// Hairline strokes and dividers.
inline constexpr int hairline = 1;

// The main window's frame: the tab bar, its buttons and the top bar.
inline constexpr int tabBarWidth = 64;
inline constexpr int tabBarTop = 52;
inline constexpr int tabButtonWidth = 52;
inline constexpr int tabButtonHeight = 48;
inline constexpr int sidebarButtonHeight = 44;
inline constexpr int topBarHeight = 48;
inline constexpr int topBarPadding = 8;
inline constexpr int brandInset = 56;
// The side margin of the Read screen's cards.
inline constexpr int cardMargin = 14;

// How long transient texts stay and how often a compiling deck is asked again.
inline constexpr std::chrono::milliseconds statusFlash{1600};
inline constexpr std::chrono::milliseconds captureClose{2000};
inline constexpr std::chrono::milliseconds actionStatus{2500};
inline constexpr std::chrono::milliseconds deckStatus{3000};
inline constexpr std::chrono::milliseconds draftStatus{4000};
inline constexpr std::chrono::milliseconds compilePoll{5000};

// Animations.
inline constexpr std::chrono::milliseconds animationFast{120};
inline constexpr std::chrono::milliseconds animationNormal{200};
inline constexpr std::chrono::milliseconds spinnerTurn{1000};

// Opacities of accent outlines, of disabled glyph buttons and of other disabled controls.
inline constexpr double strokeSoft = 0.3;
inline constexpr double strokeAccent = 0.35;
inline constexpr double disabledOpacity = 0.3;
inline constexpr double dimmedOpacity = 0.5;

} // namespace OrluneTokens
