#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <chrono>
#include <functional>

// Gives back what a closed window holds. Once the watched window has stayed hidden for `grace`,
// `release` runs (it destroys the window, and with it the scene graph, its render context and the
// QML engine); when no Qt Quick window is left visible, the font engines and their glyphs go too,
// the pages read from Qt Quick's libraries and the fonts' files are handed back (LibraryPages), and
// the heap's free pages go back to the system. A window shown again within the grace period
// keeps everything, so a quick reopen stays cheap. Timed on ScreenClock::current().
// GUI thread only.
class WindowRelease : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds grace{5000};

    explicit WindowRelease(std::function<void()> release, QObject* parent = nullptr);

    // Watches `window` from now on; a window made after a release is watched afresh.
    void watch(QWindow* window);

    // After the deletions the event loop still has queued: unless a Qt Quick window is visible,
    // drops the GUI thread's font cache and, on the app's pool, pages out what only the windows
    // use; then returns free heap pages to the system (malloc_trim).
    static void trimHeapSoon();

private:
    void visibilityChanged(bool visible);

    std::function<void()> release_;
    QPointer<QWindow> window_;
    // Counts showings and hidings, so a release scheduled before the last one is dropped.
    quint64 changes_ = 0;
};
