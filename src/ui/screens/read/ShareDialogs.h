#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWindow;

// The dialogs behind "Save image…": where to save, and a failed save that no screen is left to
// show. Tests script them, so they can answer after the screen has gone.
class ShareDialogs {
public:
    virtual ~ShareDialogs() = default;

    // Asks where to save, modal to `window` (to none when it is null), starting at
    // `suggestedPath`, without blocking. `chosen` gets the path the user picked, on the GUI
    // thread; a cancel calls nothing.
    virtual void askSavePath(QWindow* window, const QString& suggestedPath,
                             std::function<void(const QString& path)> chosen) = 0;
    // Tells the user `message` (plain text), modal to `window` in the same way.
    virtual void tell(QWindow* window, const QString& message) = 0;

    // The platform's file dialog (the desktop portal's where there is one) and a warning box.
    static std::shared_ptr<ShareDialogs> desktop();
};
