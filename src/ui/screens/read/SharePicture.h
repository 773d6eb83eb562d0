#pragma once

#include "ThreadMoment.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

class QPainter;

// The square picture a weave card is shared as: the card's body in large type on a dark panel,
// the user's compass and the week's line beneath it, and the product's signature.
namespace SharePicture {

inline constexpr int side = 1080;
// Cut to this many user-perceived characters, without an ellipsis.
inline constexpr int compassLimit = 72;
inline constexpr int accentLimit = 80;

// Everything the picture shows, taken when the user asks to share.
struct Content {
    QString body;
    QString compass;
    QString accentLine;
    bool operator==(const Content&) const = default;
};

// The shared card's body; the compass and the week's convergence come from the deck's first
// anchor, whichever card is active; without a convergence the line is the card's sharpness.
Content contentFor(const QList<ThreadMoment>& deck, const ThreadMoment& shared);

QColor panelColour();
QColor accentColour();

// Draws the picture onto a device of side × side pixels.
void paint(QPainter& painter, const Content& content);
// The picture at one device pixel per unit, whatever the screen's density.
QImage render(const Content& content);
// The text that goes with the picture.
QString shareText(const Content& content);

} // namespace SharePicture
