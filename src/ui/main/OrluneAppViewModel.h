#pragma once

#include "APIError.h"
#include "OrluneTab.h"
#include "Result.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <chrono>
#include <functional>
#include <optional>

// The state and actions of the main window's root screen: the selected tab, the capture card,
// the Connect sheet and the tab bar's hover feedback. Lives on the GUI thread as long as the
// window's controller; QML only binds to it.
class OrluneAppViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The window controller creates the view-model.")

    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(int activeTab READ activeTabRaw NOTIFY activeTabChanged)
    Q_PROPERTY(QString activeTabName READ activeTabName NOTIFY activeTabChanged)
    Q_PROPERTY(QUrl screenSource READ screenSource NOTIFY activeTabChanged)
    Q_PROPERTY(QObject* screenModel READ screenModel NOTIFY screenModelChanged)
    Q_PROPERTY(QUrl connectSheetSource READ connectSheetSource CONSTANT)

    Q_PROPERTY(bool showConnect READ showConnect NOTIFY showConnectChanged)
    Q_PROPERTY(bool showCapture READ showCapture NOTIFY showCaptureChanged)
    Q_PROPERTY(QString captureText READ captureText WRITE setCaptureText NOTIFY captureTextChanged)
    Q_PROPERTY(QString captureStatus READ captureStatus NOTIFY captureStatusChanged)
    Q_PROPERTY(bool captureSending READ captureSending NOTIFY captureSendingChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY canSendChanged)
    Q_PROPERTY(QString sendLabel READ sendLabel NOTIFY captureSendingChanged)
    Q_PROPERTY(QString captureButtonLabel READ captureButtonLabel NOTIFY showCaptureChanged)
    Q_PROPERTY(QString captureButtonIcon READ captureButtonIcon NOTIFY showCaptureChanged)

    Q_PROPERTY(int hoverTab READ hoverTabRaw NOTIFY hoverTabChanged)
    Q_PROPERTY(bool hoverCapture READ hoverCapture WRITE setHoverCapture NOTIFY hoverCaptureChanged)
    Q_PROPERTY(
        bool hoverSettings READ hoverSettings WRITE setHoverSettings NOTIFY hoverSettingsChanged)

public:
    using CaptureResult = Result<QString, APIError>;
    using CaptureCompletion = std::function<void(const CaptureResult&)>;
    // Sends the text to the service; the completion runs on the GUI thread with the service's
    // reply (possibly empty) or the error, possibly before the call returns.
    using CaptureFunction = std::function<void(const QString& text, CaptureCompletion completion)>;

    // How long a successful capture's status stays before the card closes.
    static constexpr std::chrono::milliseconds captureCloseDelay{2000};

    OrluneAppViewModel(std::function<void()> onOpenSettings, CaptureFunction capture,
                       QObject* parent = nullptr);

    QVariantList tabs() const;
    OrluneTab activeTab() const { return activeTab_; }
    int activeTabRaw() const { return OrluneTabs::raw(activeTab_); }
    QString activeTabName() const { return OrluneTabs::topBarName(activeTab_); }
    QUrl screenSource() const;
    // The view-model of the screen shown, created by openScreen(); none before.
    QObject* screenModel() const { return screenModel_; }
    QUrl connectSheetSource() const;

    bool showConnect() const { return showConnect_; }
    bool showCapture() const { return showCapture_; }
    QString captureText() const { return captureText_; }
    void setCaptureText(const QString& text);
    QString captureStatus() const { return captureStatus_; }
    bool captureSending() const { return captureSending_; }
    bool canSend() const;
    QString sendLabel() const;
    QString captureButtonLabel() const;
    QString captureButtonIcon() const;

    std::optional<OrluneTab> hoverTab() const { return hoverTab_; }
    int hoverTabRaw() const { return hoverTab_ ? OrluneTabs::raw(*hoverTab_) : -1; }
    bool hoverCapture() const { return hoverCapture_; }
    void setHoverCapture(bool hovered);
    bool hoverSettings() const { return hoverSettings_; }
    void setHoverSettings(bool hovered);

    // Replaces the screen's view-model with a new one for the active tab (OrluneScreens) and
    // returns it, for the window to hand to the screen's QML. The previous one is deleted once
    // control returns to the event loop, after the screen that used it.
    Q_INVOKABLE QObject* openScreen();
    // The window that showed the screen is gone, and its view-model goes with it (the screen
    // loads afresh in the next window).
    void closeScreen();

    // A tab button or its shortcut. A raw value outside the tabs does nothing.
    Q_INVOKABLE void selectTab(int raw);
    // The pointer entered (true) or left (false) a tab button, in whichever order two buttons
    // report it.
    Q_INVOKABLE void tabHovered(int raw, bool hovered);

    Q_INVOKABLE void toggleCapture();
    Q_INVOKABLE void closeCapture();
    // Sends the trimmed text; does nothing while it is empty or a capture is on its way.
    Q_INVOKABLE void submitCapture();

    Q_INVOKABLE void openConnect();
    Q_INVOKABLE void closeConnect();
    Q_INVOKABLE void openSettings();
    // The Connect sheet's load-thread action.
    Q_INVOKABLE void loadThread();

    // The background of a tab-bar button: selected, else hovered, else none.
    Q_INVOKABLE QColor buttonFill(bool selected, bool hovered) const;

signals:
    void activeTabChanged();
    void screenModelChanged();
    void showConnectChanged();
    void showCaptureChanged();
    void captureTextChanged();
    void captureStatusChanged();
    void captureSendingChanged();
    void canSendChanged();
    void hoverTabChanged();
    void hoverCaptureChanged();
    void hoverSettingsChanged();

private:
    void setShowConnect(bool shown);
    void setShowCapture(bool shown);
    void setCaptureStatus(const QString& status);
    void setCaptureSending(bool sending);
    void captureFinished(const CaptureResult& result);

    std::function<void()> onOpenSettings_;
    CaptureFunction capture_;
    OrluneTab activeTab_ = OrluneTab::today;
    bool showConnect_ = false;
    bool showCapture_ = false;
    QString captureText_;
    QString captureStatus_;
    bool captureSending_ = false;
    QPointer<QObject> screenModel_;
    std::optional<OrluneTab> hoverTab_;
    bool hoverCapture_ = false;
    bool hoverSettings_ = false;
};
