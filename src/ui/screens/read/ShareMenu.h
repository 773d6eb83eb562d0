#pragma once

#include "ScreenClock.h"
#include "ShareDialogs.h"
#include "SharePicture.h"

#include <QObject>
#include <QString>
#include <QWindow>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>

// The Share button's menu: save the card's picture to a file, or copy the picture or its text.
// Sharing sends nothing to the service and changes nothing on the screen; only a file write
// reports back, in the status line.
class ShareMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Read screen owns its share menu.")

    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)

public:
    // The desktop's dialogs unless `dialogs` is given.
    explicit ShareMenu(ScreenClock& clock, std::shared_ptr<ShareDialogs> dialogs = {},
                       QObject* parent = nullptr);

    static QString suggestedName();

    // Opens the menu for what the card shows now.
    void show(const SharePicture::Content& content);
    Q_INVOKABLE void close();
    // "Save image…": asks where, modal to `window`, then writes the picture of the card the menu
    // was opened for off the GUI thread. The dialog may outlive this menu (a tab switch destroys
    // the screen): the picture is still written, and a failure is told in a dialog of its own.
    Q_INVOKABLE void saveImage(QWindow* window);
    Q_INVOKABLE void copyImage();
    Q_INVOKABLE void copyText();

    bool isOpen() const { return open_; }
    QString status() const { return status_; }
    const SharePicture::Content& content() const { return content_; }

signals:
    void changed();
    // A write this menu asked for finished; `error` is empty when it succeeded.
    void saved(const QString& path, const QString& error);

private:
    void finishSave(const QString& path, const QString& error);
    void setStatus(const QString& status);

    ScreenClock& clock_;
    std::shared_ptr<ShareDialogs> dialogs_;
    SharePicture::Content content_;
    bool open_ = false;
    QString status_;
    quint64 statusCount_ = 0;
};
