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

// The monospaced design of the system font, for small captions and status lines.
QString monospaceFamily();

} // namespace OrluneTheme
