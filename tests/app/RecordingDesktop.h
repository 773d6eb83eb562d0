/*
 * Stands in for the desktop interfaces the shell talks to, so that a test can drive the shell and
 * then compare what it did. Actions such as notices and window requests append a line of text to
 * events in call order, while the icon's tip and menu replace the previous value. Sign-in,
 * sign-out and actions waiting for the session can be held as callbacks, which the test runs
 * itself to choose when they finish.
 */
#pragma once

#include "Alerts.h"
#include "AppAccount.h"
#include "AppWindows.h"
#include "Notifier.h"
#include "StatusItem.h"
#include "Workspace.h"

#include <QStringList>
#include <QUrl>
#include <functional>

// Everything the shell does to the desktop, its windows and its account, in order.
struct RecordingDesktop : Notifier, Alerts, Workspace, StatusItem, AppWindows, AppAccount {
    QStringList events;
    QString toolTip;
    QStringList menu;
    bool signedIn = false;
    // The sign-in window stays up until the test finishes it with this.
    bool holdLogin = false;
    std::function<void()> loginSuccess;
    // Until the session has been read, actions that need it wait here.
    bool sessionKnown = true;
    QList<std::function<void()>> waitingForSession;
    // The keyring's answer to a sign-out, for the test to give.
    std::function<void(const QString& failure)> signOutDone;

    void notify(const QString& title, const QString& body) override {
        // Title "Sync" with body "done" is kept as "notify: Sync | done".
        events << QStringLiteral("notify: ") + title + QStringLiteral(" | ") + body;
    }
    void showWarning(const QString& title, const QString& message) override {
        events << QStringLiteral("alert: ") + title + QStringLiteral(" | ") + message;
    }
    bool openUrl(const QUrl& url) override {
        events << QStringLiteral("open: ") + url.toString();
        return false;
    }
    bool openApplication(const QString& path) override {
        events << QStringLiteral("open app: ") + path;
        return true;
    }
    void setLook(const QIcon&, const QString& tip) override { toolTip = tip; }
    void setMenu(QList<MenuEntry> entries) override {
        menu.clear();
        for (const MenuEntry& entry : entries) {
            menu << (entry.separator ? QStringLiteral("---") : entry.title);
        }
    }
    bool isShown() const override { return true; }

    void presentLogin(std::function<void()> onSuccess) override {
        events << QStringLiteral("login");
        if (holdLogin) {
            // signedIn is left alone here, so a test that wants the account signed in sets it
            // before calling loginSuccess.
            loginSuccess = std::move(onSuccess);
            return;
        }
        // Set before the callback, so that onSuccess already finds the account signed in if it
        // asks.
        signedIn = true;
        onSuccess();
    }
    void reloadSession() override { events << QStringLiteral("reload"); }
    void presentThread() override { events << QStringLiteral("thread"); }
    void presentConnect() override { events << QStringLiteral("connect"); }
    void presentSettings(const QString& focus) override {
        events << QStringLiteral("settings: ") + focus;
    }
    bool hasVisibleWindow() const override { return false; }
    void mcpKeyProvisioned() override { events << QStringLiteral("key provisioned"); }
    void showConnect() override { events << QStringLiteral("show connect"); }

    bool isSignedIn() const override { return signedIn; }
    void whenSessionKnown(std::function<void()> action) override {
        if (sessionKnown) {
            action();
        } else {
            // Setting sessionKnown later does not run these; the test calls them itself, in the
            // order they came.
            waitingForSession << std::move(action);
        }
    }
    void signOut(std::function<void(const QString&)> done) override {
        // The account counts as signed out at once, even while done has not been called with the
        // keyring's answer.
        signedIn = false;
        signOutDone = std::move(done);
    }
    void handleUrl(const QUrl& url) override { events << QStringLiteral("url: ") + url.toString(); }
};
