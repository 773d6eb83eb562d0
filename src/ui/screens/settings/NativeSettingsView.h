#pragma once

#include "FdaStatus.h"
#include "McpRunner.h"
#include "SyncConfig.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>

struct RunResult;

// The Settings screen: disk access, manual runs, the background job's schedule and sources,
// updates, and the way to the main window and the Connect layer. It keeps the screen's state
// between showings of the window; the files it reads stay the truth, and it writes the sync
// configuration only when the user picks something. GUI thread only.
class NativeSettingsView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Settings window creates its view-model.")

    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(QStringList tabTitles READ tabTitles CONSTANT)
    Q_PROPERTY(bool showConnect READ showConnect NOTIFY showConnectChanged)
    // The Connect sheet the app registered, loaded over the screen while showConnect is set.
    Q_PROPERTY(QUrl connectSheetSource READ connectSheetSource CONSTANT)

    Q_PROPERTY(QString fdaSection READ fdaSection CONSTANT)
    Q_PROPERTY(QString fdaTitle READ fdaTitle NOTIFY localStateChanged)
    Q_PROPERTY(QString fdaDescription READ fdaDescription NOTIFY localStateChanged)
    Q_PROPERTY(QColor fdaDotColour READ fdaDotColour NOTIFY localStateChanged)
    Q_PROPERTY(bool offersGrantAccess READ offersGrantAccess NOTIFY localStateChanged)
    Q_PROPERTY(bool rechecking READ rechecking NOTIFY localStateChanged)
    Q_PROPERTY(QString lastSyncLine READ lastSyncLine NOTIFY localStateChanged)
    Q_PROPERTY(QString healthLine READ healthLine NOTIFY localStateChanged)
    // False on a computer known to have no Messages database; the card above says so.
    Q_PROPERTY(bool offersImessageSync READ offersImessageSync NOTIFY localStateChanged)
    Q_PROPERTY(QString mcpKeyLine READ mcpKeyLine NOTIFY localStateChanged)

    Q_PROPERTY(bool syncing READ syncing NOTIFY runsChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY runsChanged)

    Q_PROPERTY(QStringList intervalLabels READ intervalLabels CONSTANT)
    Q_PROPERTY(int intervalIndex READ intervalIndex NOTIFY configChanged)
    Q_PROPERTY(QStringList sourceLabels READ sourceLabels CONSTANT)
    Q_PROPERTY(QList<bool> sourceFlags READ sourceFlags NOTIFY configChanged)
    Q_PROPERTY(bool backgroundInstalled READ backgroundInstalled NOTIFY localStateChanged)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY localStateChanged)

    Q_PROPERTY(QString version READ version CONSTANT)

public:
    enum Tab { Overview, Schedule, Advanced };
    Q_ENUM(Tab)

    // What the screen hands back to the app. Each holds the app weakly and does nothing once it
    // is gone; an unset one does nothing.
    struct Actions {
        std::function<void()> openThread;
        std::function<void()> openFdaSettings;
        // The app takes the freshly recorded disk-access status.
        std::function<void()> recheckFda;
        std::function<void()> menuRebuild;
        // Opens a page in the default browser.
        std::function<void(const QUrl&)> openInBrowser;
        // Whether the companion holds an MCP key. A cached, quick read.
        std::function<bool()> mcpKeyProvisioned;
    };

    explicit NativeSettingsView(
        Actions actions, McpRunner::Candidates candidates = McpRunner::Candidates::standard(),
        QObject* parent = nullptr);

    int tab() const { return tab_; }
    static QStringList tabTitles();
    bool showConnect() const { return showConnect_; }
    QUrl connectSheetSource() const;

    QString fdaSection() const;
    QString fdaTitle() const;
    QString fdaDescription() const;
    QColor fdaDotColour() const;
    bool offersGrantAccess() const;
    bool rechecking() const { return rechecking_; }
    QString lastSyncLine() const;
    QString healthLine() const;
    bool offersImessageSync() const;
    QString mcpKeyLine() const;

    bool syncing() const { return runsInFlight_ > 0; }
    QString statusMessage() const { return statusMessage_; }

    static QStringList intervalLabels();
    int intervalIndex() const;
    static QStringList sourceLabels();
    QList<bool> sourceFlags() const;
    bool backgroundInstalled() const { return backgroundInstalled_; }
    QString installTitle() const;
    static QString version();

    const Actions& actions() const { return actions_; }
    const SyncConfig& syncConfig() const { return config_; }
    FdaStatus fdaStatus() const { return fdaStatus_; }

    // Re-reads the status files, the sync configuration and the key. Never writes.
    Q_INVOKABLE void refreshLocalState();

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void openConnect();
    // The Connect layer's actions: close and "open settings" only hide it; "load thread" also
    // shows the main window and makes its screens reload.
    Q_INVOKABLE void closeConnect();
    Q_INVOKABLE void connectOpenSettings();
    Q_INVOKABLE void connectLoadThread();

    Q_INVOKABLE void recheck();
    Q_INVOKABLE void grantAccess();
    Q_INVOKABLE void syncImessage();
    Q_INVOKABLE void runBackgroundJob();
    Q_INVOKABLE void installBackgroundSync();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openThread();
    Q_INVOKABLE void openConnectors();

    // The user's picks. Ignored while a run is in flight or when nothing changes.
    Q_INVOKABLE void chooseInterval(int index);
    Q_INVOKABLE void setSourceEnabled(int index, bool enabled);

signals:
    void tabChanged();
    void showConnectChanged();
    void localStateChanged();
    void runsChanged();
    void configChanged();
    // A run's result has been shown.
    void runFinished();
    // The disk-access recheck has been shown.
    void recheckFinished();

private:
    void runSync(const QStringList& arguments);
    void finishRun(const RunResult& result);
    // Saves the user's pick and tells an installed job about it; on a failed write the screen
    // goes back to the file's content and says so.
    void commitConfig(const SyncConfig& picked);
    void setFdaStatus(FdaStatus status);
    void setShowConnect(bool shown);
    void readKey();

    Actions actions_;
    McpRunner::Candidates candidates_;
    int tab_ = Overview;
    bool showConnect_ = false;
    FdaStatus fdaStatus_ = FdaStatus::unknown;
    QString health_;
    QString lastImessage_;
    bool keyProvisioned_ = false;
    bool backgroundInstalled_ = false;
    bool rechecking_ = false;
    SyncConfig config_;
    // Runs may overlap (the overview's buttons stay enabled), so the screen counts them.
    int runsInFlight_ = 0;
    QString statusMessage_;
};
