/*
 * Keeps the main window's state for its views: the active tab and its screen model, the hovers,
 * the capture card and the connect sheet. Selecting a tab only changes the tab; openScreen() then
 * builds the model for whichever tab is active. A capture runs from submitCapture() through the
 * injected function to captureFinished(), which closes the card after a delay on the current
 * ScreenClock. Setters signal only real changes, and the two that feed canSend() compare it before
 * and after.
 */
#include "OrluneAppViewModel.h"

#include "OrluneIcons.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "ScreenClock.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

OrluneAppViewModel::OrluneAppViewModel(std::function<void()> onOpenSettings,
                                       CaptureFunction capture, QObject* parent)
    : QObject(parent), onOpenSettings_(std::move(onOpenSettings)), capture_(std::move(capture)) {
    // With this object as the receiver's context, the connection ends when it is destroyed.
    connect(OrluneNotifications::instance(), &OrluneNotifications::orluneShowConnect, this,
            [this] { setShowConnect(true); });
}

// The list is built anew on each call, and its "raw" is the number selectTab() and tabHovered()
// take back.
QVariantList OrluneAppViewModel::tabs() const {
    QVariantList list;
    for (const OrluneTab tab : OrluneTabs::allCases()) {
        list.append(QVariantMap{
            {QStringLiteral("raw"), OrluneTabs::raw(tab)},
            {QStringLiteral("label"), OrluneTabs::label(tab)},
            {QStringLiteral("icon"), OrluneTabs::icon(tab)},
            {QStringLiteral("shortcut"), OrluneTabs::shortcut(tab).toString()},
        });
    }
    return list;
}

QUrl OrluneAppViewModel::screenSource() const {
    return OrluneScreens::screen(activeTab_).qml;
}

QObject* OrluneAppViewModel::openScreen() {
    if (screenModel_) {
        // Deferred, so the old model is still alive while screenModelChanged moves its readers to
        // the new one.
        screenModel_->deleteLater();
    }
    const OrluneScreens::Screen screen = OrluneScreens::screen(activeTab_);
    // A tab without a model factory gets a null model, and the change is still announced.
    screenModel_ = screen.createModel ? screen.createModel(ScreenClock::current(), this) : nullptr;
    if (screenModel_) {
        // The window owns it, not the QML engine that receives it.
        QQmlEngine::setObjectOwnership(screenModel_, QQmlEngine::CppOwnership);
    }
    emit screenModelChanged();
    return screenModel_;
}

void OrluneAppViewModel::closeScreen() {
    if (screenModel_) {
        delete screenModel_;
        emit screenModelChanged();
    }
}

QUrl OrluneAppViewModel::connectSheetSource() const {
    return OrluneScreens::connectSheet();
}

void OrluneAppViewModel::setCaptureText(const QString& text) {
    if (text == captureText_) {
        return;
    }
    // Must be read before the text is stored. Going from "a" to "ab" leaves canSend() true, so
    // only the text signal goes out; going from empty to "a" sends both.
    const bool couldSend = canSend();
    captureText_ = text;
    emit captureTextChanged();
    if (canSend() != couldSend) {
        emit canSendChanged();
    }
}

bool OrluneAppViewModel::canSend() const {
    return !captureSending_ && !captureText_.trimmed().isEmpty();
}

QString OrluneAppViewModel::sendLabel() const {
    return captureSending_ ? QStringLiteral("sending…") : QStringLiteral("send");
}

QString OrluneAppViewModel::captureButtonLabel() const {
    return showCapture_ ? QStringLiteral("Close") : QStringLiteral("Capture");
}

QString OrluneAppViewModel::captureButtonIcon() const {
    return OrluneIcons::glyph(showCapture_ ? OrluneIcons::close : OrluneIcons::plus);
}

void OrluneAppViewModel::setHoverCapture(bool hovered) {
    if (hovered != hoverCapture_) {
        hoverCapture_ = hovered;
        emit hoverCaptureChanged();
    }
}

void OrluneAppViewModel::setHoverSettings(bool hovered) {
    if (hovered != hoverSettings_) {
        hoverSettings_ = hovered;
        emit hoverSettingsChanged();
    }
}

void OrluneAppViewModel::selectTab(int raw) {
    // A number that matches no tab is ignored.
    const std::optional<OrluneTab> tab = OrluneTabs::fromRaw(raw);
    if (!tab || *tab == activeTab_) {
        return;
    }
    activeTab_ = *tab;
    emit activeTabChanged();
}

void OrluneAppViewModel::tabHovered(int raw, bool hovered) {
    const std::optional<OrluneTab> tab = OrluneTabs::fromRaw(raw);
    // Moving between two tabs, the new tab's entry may come before the old tab's exit: an exit
    // clears the hover only when it is the hovered tab that was left.
    if (!tab || (!hovered && tab != hoverTab_)) {
        return;
    }
    // If the pointer enters B before leaving A, the hover is already B when A's exit arrives, and
    // that exit is dropped above.
    const std::optional<OrluneTab> next = hovered ? tab : std::nullopt;
    if (next != hoverTab_) {
        hoverTab_ = next;
        emit hoverTabChanged();
    }
}

void OrluneAppViewModel::toggleCapture() {
    setShowCapture(!showCapture_);
}

void OrluneAppViewModel::closeCapture() {
    setShowCapture(false);
}

void OrluneAppViewModel::submitCapture() {
    const QString text = captureText_.trimmed();
    if (text.isEmpty() || captureSending_ || !capture_) {
        return;
    }
    // The flag and the status are set before the call because the function may answer at once; set
    // afterwards, they would leave the card sending for good and wipe the result.
    setCaptureSending(true);
    setCaptureStatus({});
    // The answer may come after this object is gone; the guarded pointer then turns null and the
    // result is dropped.
    QPointer<OrluneAppViewModel> self(this);
    capture_(text, [self](const CaptureResult& result) {
        if (self) {
            self->captureFinished(result);
        }
    });
}

void OrluneAppViewModel::captureFinished(const CaptureResult& result) {
    // Ends the sending state on both outcomes. After a failure the text stays, so it can be sent
    // again. After a success canSend() turns true here for a moment and false again once the text
    // is cleared.
    setCaptureSending(false);
    if (!result.ok()) {
        setCaptureStatus(result.error().message);
        return;
    }
    setCaptureText({});
    setCaptureStatus(result.value().isEmpty() ? QStringLiteral("captured") : result.value());
    OrluneNotifications::postRefreshThread();
    // The card closes even if it was closed and opened again meanwhile.
    ScreenClock::current().after(captureCloseDelay, this, [this] {
        if (!captureStatus_.isEmpty()) {
            setCaptureStatus({});
        }
        setShowCapture(false);
    });
}

void OrluneAppViewModel::openConnect() {
    setShowConnect(true);
}

void OrluneAppViewModel::closeConnect() {
    setShowConnect(false);
}

void OrluneAppViewModel::openSettings() {
    if (onOpenSettings_) {
        onOpenSettings_();
    }
}

// Loads nothing itself: it posts the same refresh request as a successful capture.
void OrluneAppViewModel::loadThread() {
    OrluneNotifications::postRefreshThread();
}

// Selection wins over hover, so the active tab does not change its fill under the pointer.
QColor OrluneAppViewModel::buttonFill(bool selected, bool hovered) const {
    if (selected) {
        return OrluneTheme::sidebarActive();
    }
    return hovered ? OrluneTheme::sidebarHover() : QColor(Qt::transparent);
}

void OrluneAppViewModel::setShowConnect(bool shown) {
    if (shown != showConnect_) {
        showConnect_ = shown;
        emit showConnectChanged();
    }
}

void OrluneAppViewModel::setShowCapture(bool shown) {
    if (shown != showCapture_) {
        showCapture_ = shown;
        emit showCaptureChanged();
    }
}

void OrluneAppViewModel::setCaptureStatus(const QString& status) {
    if (status != captureStatus_) {
        captureStatus_ = status;
        emit captureStatusChanged();
    }
}

void OrluneAppViewModel::setCaptureSending(bool sending) {
    if (sending == captureSending_) {
        return;
    }
    // Same comparison as in setCaptureText(): with blank text canSend() is false either way, and
    // only the sending signal goes out.
    const bool couldSend = canSend();
    captureSending_ = sending;
    emit captureSendingChanged();
    if (canSend() != couldSend) {
        emit canSendChanged();
    }
}
