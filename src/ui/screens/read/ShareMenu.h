#pragma once

#include "ScreenClock.h"
#include "SharePicture.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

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
    explicit ShareMenu(ScreenClock& clock, QObject* parent = nullptr);

    static QString suggestedName();

    // Opens the menu for what the card shows now.
    void show(const SharePicture::Content& content);
    Q_INVOKABLE void close();
    // "Save image…": asks where, without blocking, then writes the file off the GUI thread.
    Q_INVOKABLE void saveImage();
    Q_INVOKABLE void copyImage();
    Q_INVOKABLE void copyText();
    // Renders and writes the picture to `path` whole, replacing any file there.
    void saveTo(const QString& path);

    bool isOpen() const { return open_; }
    QString status() const { return status_; }
    const SharePicture::Content& content() const { return content_; }

signals:
    void changed();
    // A write finished; `error` is empty when it succeeded.
    void saved(const QString& path, const QString& error);

private:
    void setStatus(const QString& status);

    ScreenClock& clock_;
    SharePicture::Content content_;
    bool open_ = false;
    QString status_;
    quint64 statusCount_ = 0;
};
