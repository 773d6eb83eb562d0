#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringView>
#include <optional>

class QWidget;
class QWindow;

// The one way the app brings a window of its own to the user: centred on its screen, shown,
// raised and activated. Wayland leaves placement and activation to the compositor (a window it
// maps gets the focus), so there the window is only shown and raised. GUI thread only.
namespace WindowPresenter {

void present(QWindow* window);
void present(QWidget* window);

// The frame of a window whose content is `size`, with `frame` around it, centred in
// `available`. A window too big for the free area hangs off its bottom and right, never its top
// and left, so the title bar and the window buttons stay within reach.
QRect centred(const QRect& available, const QMargins& frame, const QSize& size);

// Where present() puts the frame's top-left corner on the platform `platformName`
// (QGuiApplication::platformName()); none where the compositor places windows.
std::optional<QPoint> framePosition(QStringView platformName, const QRect& available,
                                    const QMargins& frame, const QSize& size);

} // namespace WindowPresenter
