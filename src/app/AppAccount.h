#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// The account as the tray shell reaches it: whether someone is signed in, signing out, and the
// links that hand the account's MCP key to the companion. Every call is pure virtual, so a
// wiring that leaves one out does not compile. GUI thread only.
class AppAccount {
public:
    virtual ~AppAccount() = default;

    virtual bool isSignedIn() const = 0;
    // Runs `action` once isSignedIn() can be trusted (the session has been read).
    virtual void whenSessionKnown(std::function<void()> action) = 0;
    // Signs out at once; `done` gets why the saved session could not be removed, or an empty
    // text when it was.
    virtual void signOut(std::function<void(const QString& failure)> done) = 0;
    // An orlune-mcp:// link, from a launch or a later one.
    virtual void handleUrl(const QUrl& url) = 0;
};
