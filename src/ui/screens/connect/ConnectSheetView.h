#pragma once

#include "ConnectClient.h"
#include "ConnectProbe.h"
#include "FdaStatus.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>
#include <memory>
#include <optional>

// What a Connect sheet needs from the outside: where it reads facts, the service, how it opens a
// page in the browser, and whether the companion's fallback link handler exists on this desktop.
struct ConnectEnvironment {
    std::shared_ptr<ConnectProbe> probe;
    std::shared_ptr<ConnectClient> client;
    // False when nothing accepted the URL.
    std::function<bool(const QUrl&)> openUrl;
    // The companion's fallback link handler is an application bundle that only macOS has; other
    // desktops register the app itself for orlune-mcp links.
#ifdef Q_OS_MACOS
    bool offersHandlerApp = true;
#else
    bool offersHandlerApp = false;
#endif
};

// The Connect sheet's state: the checklist of what Today needs, the message lines and the
// actions that fix what the app can fix. One view-model per showing: the sheet's QML creates it,
// and it reads every fact as soon as the QML is complete. It asks its host for everything else
// through the three signals, which a host may leave unconnected.
class ConnectSheetView : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString introduction READ introduction CONSTANT)
    // Each row: name, title, detail, ok, circle (colour).
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // Each line: name, text, color, pixelSize, weight (a QFont weight).
    Q_PROPERTY(QVariantList messages READ messages NOTIFY changed)
    // Each button: name, title, primary, enabled.
    Q_PROPERTY(QVariantList actions READ actions NOTIFY changed)

public:
    // The environment ConnectSheet::install registered, as the QML layer creates it.
    explicit ConnectSheetView(QObject* parent = nullptr);
    ConnectSheetView(ConnectEnvironment environment, QObject* parent = nullptr);

    static QString introduction();

    QVariantList rows() const;
    QVariantList messages() const;
    QVariantList actions() const;

    QString syncHint() const { return syncHint_; }
    int momentCount() const { return momentCount_; }
    bool signedIn() const { return signedIn_; }
    FdaStatus fdaStatus() const { return fdaStatus_; }
    bool mcpReady() const { return mcpReady_; }
    bool backgroundSyncInstalled() const { return backgroundSyncInstalled_; }
    bool installingBackgroundSync() const { return installingBackgroundSync_; }
    QString handlerMessage() const { return handlerMessage_; }
    QString backgroundSyncMessage() const { return backgroundSyncMessage_; }

    // Reads the session now, the other facts on the probe, then asks the service for the sync
    // line and today's items. Answers of an earlier refresh are dropped.
    Q_INVOKABLE void refreshLocalStatus();
    Q_INVOKABLE void installHandler();
    Q_INVOKABLE void installBackgroundSync();
    // A button of `actions` by name, or "close" (Done, a click outside the card, Escape).
    Q_INVOKABLE void activate(const QString& action);

    void classBegin() override {}
    void componentComplete() override { refreshLocalStatus(); }

signals:
    void changed();
    void closeRequested();
    void openSettingsRequested();
    void loadThreadRequested();

private:
    bool granted() const { return fdaStatus_ == FdaStatus::granted; }
    void applyFacts(const ConnectFacts& facts);
    void openConnectors();

    ConnectEnvironment environment_;
    quint64 refresh_ = 0;

    QString syncHint_;
    bool connected_ = false;
    int momentCount_ = 0;
    QString handlerMessage_;
    bool signedIn_ = false;
    bool mcpReady_ = false;
    bool handlerReady_ = false;
    FdaStatus fdaStatus_ = FdaStatus::unknown;
    bool backgroundSyncInstalled_ = false;
    bool installingBackgroundSync_ = false;
    QString backgroundSyncMessage_;
    // None until the probe has answered.
    std::optional<bool> linkHandlerRegistered_;
};
