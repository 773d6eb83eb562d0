#pragma once

#include <QColor>
#include <QString>

// The app's one dark palette. Every screen takes its colours from here (QML reads the same values
// through the OrluneTheme singleton); screens add only plain black and transparent.
// `void` is a keyword in C++ and JavaScript, so that colour is spelled `void_`.
namespace OrluneTheme {

QColor void_();
QColor surface();
QColor surfaceRaised();
QColor sidebar();
QColor sidebarActive();
QColor sidebarHover();
QColor text();
QColor textSecondary();
QColor textMuted();
QColor textFaint();
QColor border();
QColor accent();
QColor accentDim();
QColor captureAccent();
QColor ok();
QColor err();
QColor warn();
// Whatever moves away from the compass (a widening convergence, a facet drifting away).
QColor widening();
// Text and marks on an accent-filled button or pill.
QColor onAccent();
// The capture card's and other floating panels' drop shadow.
QColor shadow();

// `colour` with its opacity multiplied by `opacity` ("accent at opacity 0.3").
QColor faded(const QColor& colour, qreal opacity);

// The monospaced design of the system font, for small captions and status lines.
QString monospaceFamily();

} // namespace OrluneTheme
