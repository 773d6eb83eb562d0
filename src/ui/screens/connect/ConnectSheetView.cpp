/*
 * Builds the Connect sheet's checklist, message lines and buttons from a few fields, and changes
 * those fields as answers arrive. A refresh goes in stages: the session at once, then the probe's
 * facts, then two independent service calls, each stage emitting changed() so that QML reads the
 * lists again. A refresh counter ties late answers to the refresh that asked for them. Button
 * presses come back by name through activate(), which either runs an install, opens the browser or
 * signals the host. The names given to buttons in actions() must therefore match the ones
 * activate() compares.
 */
#include "ConnectSheetView.h"

#include "ConnectSheet.h"
#include "DiskAccessWording.h"
#include "McpRunner.h"
#include "OrluneNotifications.h"
#include "OrluneTheme.h"
#include "ServiceOrigin.h"

#include <QFont>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

// The wording of `detail` decides the colour of an unmet row, so changing a text can change its
// circle. A missing MCP key reads "optional" and is faint, while a missing sign-in reads
// "required" and warns.
QVariantMap row(const QString& name, const QString& title, const QString& detail, bool ok) {
    // An unmet optional fact is quiet; an unmet needed one warns.
    const QColor circle = ok                             ? OrluneTheme::ok()
                          : detail.contains(u"optional") ? OrluneTheme::textFaint()
                                                         : OrluneTheme::warn();
    return {{u"name"_s, name},
            {u"title"_s, title},
            {u"detail"_s, detail},
            {u"ok"_s, ok},
            {u"circle"_s, circle}};
}

QVariantMap line(const QString& name, const QString& text, const QColor& color, int pixelSize,
                 int weight) {
    return {{u"name"_s, name},
            {u"text"_s, text},
            {u"color"_s, color},
            {u"pixelSize"_s, pixelSize},
            {u"weight"_s, weight}};
}

QVariantMap button(const QString& name, const QString& title, bool primary, bool enabled = true) {
    return {
        {u"name"_s, name}, {u"title"_s, title}, {u"primary"_s, primary}, {u"enabled"_s, enabled}};
}

// The message after an install: the companion's words on failure, and a plain statement when it
// reported success without leaving what it installs.
QString outcomeMessage(const InstallOutcome& outcome, const QString& success,
                       const QString& missing) {
    // A failed run shows its output even if the installed thing exists, for example from an
    // earlier install. The row's own state still follows `installed`, so message and row can
    // differ.
    if (!outcome.result.ok) {
        return McpRunner::formatOutput(outcome.result);
    }
    return outcome.installed ? success : missing;
}

} // namespace

// Takes a copy of the registered environment, so a later ConnectSheet::install affects new sheets
// and not this one.
ConnectSheetView::ConnectSheetView(QObject* parent)
    : ConnectSheetView(ConnectSheet::environment(), parent) {}

ConnectSheetView::ConnectSheetView(ConnectEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    // openUrl isn't required here, because openConnectors() checks it before use.
    Q_ASSERT(environment_.probe && environment_.client);
    // A newly saved key changes more than one row and button, so the whole refresh runs again.
    // Having `this` as the context ends the connection with the view.
    connect(OrluneNotifications::instance(), &OrluneNotifications::orluneMcpKeyProvisioned, this,
            &ConnectSheetView::refreshLocalStatus);
}

QString ConnectSheetView::introduction() {
    return u"Today needs sign-in + iMessage sync. MCP key is only for Cursor. Tap Open in Orlune "
           u"from Connectors to save the key."_s;
}

void ConnectSheetView::refreshLocalStatus() {
    // Each refresh takes its own number. If refresh 1 is still waiting when refresh 2 starts,
    // refresh_ is 2 and every answer carrying 1 is ignored, so slow old facts can't overwrite
    // newer ones.
    const quint64 refresh = ++refresh_;
    signedIn_ = environment_.probe->signedIn();
    // Shows the sign-in row right away, without waiting for the probe's slower reads.
    emit changed();
    QPointer<ConnectSheetView> self(this);
    environment_.probe->readFacts(this, [this, self, refresh](const ConnectFacts& facts) {
        // `self` must be tested first, since reading refresh_ goes through `this`.
        if (!self || refresh != refresh_) {
            return;
        }
        applyFacts(facts);
        // The service is asked only after the local facts are in place. The client gets no owner
        // to watch, so its completions hold a QPointer and may find the view gone.
        environment_.client->fetchSyncStatus([self, refresh](const auto& result) {
            // A failed answer leaves the previous hint and connection state on show and adds no
            // message.
            if (!self || refresh != self->refresh_ || !result.ok()) {
                return;
            }
            self->syncHint_ = result.value().line;
            self->connected_ = result.value().connected;
            emit self->changed();
        });
        // Doesn't depend on the sync status call: either may fail or finish first without holding
        // back the other.
        environment_.client->fetchToday([self, refresh](const auto& result) {
            if (!self || refresh != self->refresh_ || !result.ok()) {
                return;
            }
            const TodayPayload& today = result.value();
            // The frog counts as one more item beside the supports: 3 supports and a frog make 4,
            // no frog makes 3.
            self->momentCount_ = int(today.supports().size()) + (today.frog() ? 1 : 0);
            emit self->changed();
        });
    });
}

void ConnectSheetView::applyFacts(const ConnectFacts& facts) {
    fdaStatus_ = facts.fdaStatus;
    mcpReady_ = facts.mcpReady;
    handlerReady_ = facts.handlerReady;
    backgroundSyncInstalled_ = facts.backgroundSyncInstalled;
    linkHandlerRegistered_ = facts.linkHandlerRegistered;
    emit changed();
}

void ConnectSheetView::installHandler() {
    handlerMessage_ = u"Installing…"_s;
    emit changed();
    // Capturing a bare `this` relies on the probe's promise to answer only while the owner, passed
    // first, still exists.
    environment_.probe->install(this, ConnectInstall::handler, [this](const InstallOutcome& o) {
        handlerReady_ = o.installed;
        handlerMessage_ =
            outcomeMessage(o, u"Handler installed. Tap Open in orlune-mcp from Connectors."_s,
                           u"orlune-mcp finished, but the link handler is not installed."_s);
        emit changed();
    });
}

void ConnectSheetView::installBackgroundSync() {
    if (installingBackgroundSync_) {
        return;
    }
    // Blocks a second install until the answer arrives, and also disables the button in actions().
    // It must be cleared on failure too, or the install couldn't be tried again.
    installingBackgroundSync_ = true;
    backgroundSyncMessage_ = u"Installing…"_s;
    emit changed();
    environment_.probe->install(
        this, ConnectInstall::backgroundSync, [this](const InstallOutcome& o) {
            installingBackgroundSync_ = false;
            backgroundSyncInstalled_ = o.installed;
            // The success text is chosen with the disk access state known when the run ends, not
            // when it began, since a refresh may have changed fdaStatus_ meanwhile.
            backgroundSyncMessage_ = outcomeMessage(
                o, DiskAccessWording::connectBackgroundInstalled(fdaStatus_, o.intervalHours),
                u"orlune-mcp finished, but background sync is not installed."_s);
            emit changed();
        });
}

// Names that match no branch are ignored. Nothing may touch members after closeRequested(), as the
// view may already be destroyed by then.
void ConnectSheetView::activate(const QString& action) {
    // The host may tear the sheet down when asked to close, so that request always comes last.
    if (action == u"refreshToday") {
        emit loadThreadRequested();
        emit closeRequested();
    } else if (action == u"openConnectors") {
        openConnectors();
    } else if (action == u"installHandler") {
        installHandler();
    } else if (action == u"installBackgroundSync") {
        installBackgroundSync();
    } else if (action == u"grantAccess" || action == u"openSettings") {
        emit openSettingsRequested();
        emit closeRequested();
    } else if (action == u"close") {
        emit closeRequested();
    }
}

void ConnectSheetView::openConnectors() {
    const QUrl origin = ServiceOrigin::url();
    // Without a usable origin or a way to open pages, the button does nothing.
    if (!origin.isValid() || origin.host().isEmpty() || !environment_.openUrl) {
        return;
    }
    // Keeps the origin's scheme, host and port but replaces its path, and drops any query or
    // fragment that would otherwise be carried over to the connectors page.
    QUrl page = origin;
    page.setPath(u"/connectors"_s);
    page.setQuery(QString());
    page.setFragment(QString());
    environment_.openUrl(page);
}

QVariantList ConnectSheetView::rows() const {
    // The service's word alone isn't enough: with access denied and connected_ true, the row still
    // shows the blocked text and isn't ok.
    const bool connected = granted() && connected_;
    const DiskAccessWording::ConnectTexts access = DiskAccessWording::connectTexts(fdaStatus_);
    const QString imessage = !granted()  ? access.imessageBlocked
                             : connected ? u"connected"_s
                                         : u"sync from Settings"_s;
    const QString background = backgroundSyncInstalled_ ? u"installed"_s : access.backgroundPending;
    // Three states: no answer from the probe yet, registered, and not registered. The row counts
    // as ok only in the second, through value_or(false) below.
    const QString link = !linkHandlerRegistered_   ? u"checking…"_s
                         : *linkHandlerRegistered_ ? u"Orlune app"_s
                                                   : u"not registered"_s;
    return {row(u"signIn"_s, u"Sign in"_s, signedIn_ ? u"signed in"_s : u"required"_s, signedIn_),
            row(u"diskAccess"_s, access.rowTitle, access.detail, granted()),
            row(u"imessage"_s, u"iMessage sync"_s, imessage, connected),
            row(u"backgroundSync"_s, u"Background sync"_s, background, backgroundSyncInstalled_),
            row(u"mcpKey"_s, u"MCP key (Cursor)"_s, mcpReady_ ? u"provisioned"_s : u"optional"_s,
                mcpReady_),
            row(u"linkHandler"_s, u"URL handler"_s, link, linkHandlerRegistered_.value_or(false))};
}

// Order here is the order on screen. Empty texts and a zero count add no line, so a fresh view
// returns an empty list.
QVariantList ConnectSheetView::messages() const {
    QVariantList lines;
    if (!syncHint_.isEmpty()) {
        lines << line(u"syncHint"_s, syncHint_, OrluneTheme::textMuted(), 12, QFont::Normal);
    }
    if (momentCount_ >= 1) {
        lines << line(u"momentCount"_s, QString::number(momentCount_) + u" items ready in Today"_s,
                      OrluneTheme::accent(), 12, QFont::Medium);
    }
    if (!backgroundSyncMessage_.isEmpty()) {
        lines << line(u"backgroundSyncMessage"_s, backgroundSyncMessage_,
                      OrluneTheme::textSecondary(), 11, QFont::Normal);
    }
    if (!handlerMessage_.isEmpty()) {
        lines << line(u"handlerMessage"_s, handlerMessage_, OrluneTheme::textSecondary(), 11,
                      QFont::Normal);
    }
    return lines;
}

QVariantList ConnectSheetView::actions() const {
    // Decides which button stands out. With 4 items Refresh Today is primary and Open Connectors
    // is plain; with 0 the refresh button is absent and Open Connectors becomes primary if the key
    // is missing.
    const bool nothingToday = momentCount_ == 0;
    QVariantList buttons;
    if (momentCount_ >= 1) {
        buttons << button(u"refreshToday"_s, u"Refresh Today"_s, true);
    }
    if (!mcpReady_) {
        buttons << button(u"openConnectors"_s, u"Open Connectors (mint MCP key)"_s, nothingToday);
    }
    // Offered only while it could help: the desktop has such a handler, no key is stored yet and
    // the handler isn't there.
    if (environment_.offersHandlerApp && !mcpReady_ && !handlerReady_) {
        buttons << button(u"installHandler"_s, u"Install fallback URL handler"_s, false);
    }
    if (DiskAccessWording::connectTexts(fdaStatus_).offersBackgroundInstall &&
        !backgroundSyncInstalled_) {
        // Stays in the list but disabled during the install, so the label can show progress. It is
        // primary only once the service reports a connection and there are no items to refresh.
        buttons << button(u"installBackgroundSync"_s,
                          installingBackgroundSync_ ? u"Installing background sync…"_s
                                                    : u"Install background sync"_s,
                          nothingToday && connected_, !installingBackgroundSync_);
    }
    // The list always ends with one of these two. Both lead to the settings in activate(), but
    // denied access gets the primary style whatever else is primary.
    if (fdaStatus_ == FdaStatus::denied) {
        buttons << button(u"grantAccess"_s, DiskAccessWording::connectTexts(fdaStatus_).fixButton,
                          true);
    } else {
        buttons << button(u"openSettings"_s, u"Open Settings"_s, false);
    }
    return buttons;
}
