// The Connect sheet's view-model against a scripted probe and service: the checklist, the
// message lines and the buttons for each situation a user can be in, the installs, and answers
// that arrive too late.
#include "ConnectSheetView.h"
#include "OrluneNotifications.h"
#include "OrluneTheme.h"
#include "ScriptedConnect.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

#include <QSignalSpy>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Turns the theme's colours into short words so that expected rows stay readable. A colour outside
// these three comes back as its hex name, which fails the comparison and shows what was found. If
// the theme gave two of them the same value, the earlier test would win.
QString colourName(const QColor& colour) {
    if (colour == OrluneTheme::ok()) {
        return u"ok"_s;
    }
    if (colour == OrluneTheme::warn()) {
        return u"warn"_s;
    }
    if (colour == OrluneTheme::textFaint()) {
        return u"faint"_s;
    }
    return colour.name();
}

// "detail:circle" per row, in order.
QStringList rowsOf(const ConnectSheetView& view) {
    QStringList rows;
    for (const QVariant& row : view.rows()) {
        const QVariantMap map = row.toMap();
        // A row with the detail "signed in" and the ok colour becomes "signed in:ok". Joining the
        // two lets one list comparison cover text, colour and order.
        rows << map[u"detail"_s].toString() + u':' + colourName(map[u"circle"_s].value<QColor>());
    }
    return rows;
}

// Button names in order; a primary one is marked "*", a disabled one "-".
QStringList actionsOf(const ConnectSheetView& view) {
    QStringList actions;
    for (const QVariant& action : view.actions()) {
        const QVariantMap map = action.toMap();
        // The marks add up in this order: a primary action in use reads "openConnectors*", a plain
        // one that is busy reads "installBackgroundSync-", and one that is both would end in "*-".
        actions << map[u"name"_s].toString() + (map[u"primary"_s].toBool() ? u"*"_s : QString()) +
                       (map[u"enabled"_s].toBool() ? QString() : u"-"_s);
    }
    return actions;
}

// Gives an empty string when no action has this name, which the install test relies on to show
// that the button has gone.
QString actionTitle(const ConnectSheetView& view, const QString& name) {
    for (const QVariant& action : view.actions()) {
        if (action.toMap()[u"name"_s] == name) {
            return action.toMap()[u"title"_s].toString();
        }
    }
    return {};
}

// Keeps only the text, in the order the sheet gives. A sheet with no messages yields an empty
// list, not a list with a blank line.
QStringList messagesOf(const ConnectSheetView& view) {
    QStringList lines;
    for (const QVariant& line : view.messages()) {
        lines << line.toMap()[u"text"_s].toString();
    }
    return lines;
}

// The checklist before any fact is read. The rows are sign-in, disk access, iMessage, background
// sync, key and link handler, and tests pick rows out by these positions. The last one still says
// "checking…" here; once the facts are read it says whether the link is registered.
const QStringList newUserRows{u"required:warn"_s,    u"checking…:warn"_s, u"checking…:warn"_s,
                              u"recommended:warn"_s, u"optional:faint"_s, u"checking…:warn"_s};

} // namespace

// The two values that make up a Today answer in the data rows. The sheet's item count is the
// supports plus one for a frog.
struct Today {
    bool frog = false;
    int supports = 0;
};
// Qt Test keeps data columns as metatypes, so these types must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(ConnectFacts)
Q_DECLARE_METATYPE(std::optional<SyncStatus>)
Q_DECLARE_METATYPE(std::optional<Today>)

class ConnectSheetViewTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    // Held by the test and by each view it creates, so a test can still answer a request after the
    // view that made it has been destroyed.
    std::shared_ptr<ScriptedConnectProbe> probe_;
    std::shared_ptr<ScriptedConnectClient> client_;
    // Links the view asked to open, recorded instead of being handed to the desktop.
    QList<QUrl> opened_;

    // Builds the same kind of environment that the real sheet is installed with. Passing false for
    // handlerApp stands for a desktop without a handler app, where installHandler is not offered.
    // The opener reports success, and captures this, so no view may outlive the test object.
    ConnectEnvironment environment(bool handlerApp = true) {
        return {probe_, client_,
                [this](const QUrl& url) {
                    opened_ << url;
                    return true;
                },
                handlerApp};
    }

    // A sheet as it appears: created, then completed by its QML.
    std::unique_ptr<ConnectSheetView> appear(bool handlerApp = true) {
        // No QML engine is involved, so the test makes the call that normally follows loading.
        // When this returns the facts are read and both service requests are waiting, unless the
        // probe is holding its facts.
        auto view = std::make_unique<ConnectSheetView>(environment(handlerApp));
        view->componentComplete();
        return view;
    }

private slots:
    // Runs for every data row as well as every test, so no row sees the requests, installs or
    // links of the row before.
    void init() {
        home_.emplace();
        probe_ = std::make_shared<ScriptedConnectProbe>();
        client_ = std::make_shared<ScriptedConnectClient>();
        opened_.clear();
    }
    // Views are locals of the tests, so they are already gone when the home is given up.
    void cleanup() { home_.reset(); }

    void eachSituation_data() {
        QTest::addColumn<bool>("session");
        QTest::addColumn<ConnectFacts>("facts");
        QTest::addColumn<std::optional<SyncStatus>>("sync");
        QTest::addColumn<std::optional<Today>>("today");
        QTest::addColumn<bool>("handlerApp");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("actions");

        // Defaults describe a computer with nothing installed but the link registered, so a row
        // spells out only what differs. The flags are key, handler, background sync and link, in
        // that order, and are easy to swap by mistake since all are bool.
        const auto facts = [](FdaStatus fda, bool key = false, bool handler = false,
                              bool background = false, bool link = true) {
            return ConnectFacts{fda, key, handler, background, link};
        };
        // No value means that the request fails. That differs from SyncStatus or Today holding
        // defaults, which is a successful answer with nothing in it.
        const std::optional<SyncStatus> noSync;
        const std::optional<Today> noToday;

        // The facts have been read here, but an unknown status leaves disk access and iMessage at
        // "checking…". Only the link row moves on from the unread checklist.
        QTest::newRow("new user: the service refuses, nothing is installed")
            << false << facts(FdaStatus::unknown) << noSync << noToday << true
            << QStringList{u"required:warn"_s,    u"checking…:warn"_s, u"checking…:warn"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{}
            << QStringList{u"openConnectors*"_s, u"installHandler"_s, u"installBackgroundSync"_s,
                           u"openSettings"_s};
        // The same user without a handler app: the checklist is unchanged and installHandler alone
        // drops out.
        QTest::newRow("no handler app on this desktop")
            << false << facts(FdaStatus::unknown) << noSync << noToday << false
            << QStringList{u"required:warn"_s,    u"checking…:warn"_s, u"checking…:warn"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{}
            << QStringList{u"openConnectors*"_s, u"installBackgroundSync"_s, u"openSettings"_s};
        // An unregistered link changes its row to a warning but adds no button; the actions match
        // those of the situation above.
        QTest::newRow("link handler not registered")
            << true << facts(FdaStatus::unknown, false, false, false, false) << noSync << noToday
            << false
            << QStringList{u"signed in:ok"_s,     u"checking…:warn"_s, u"checking…:warn"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"not registered:warn"_s}
            << QStringList{}
            << QStringList{u"openConnectors*"_s, u"installBackgroundSync"_s, u"openSettings"_s};
        // Denied access turns two rows, since iMessage depends on the database too. The last
        // button becomes grantAccess and is primary, so two actions are primary at once.
        QTest::newRow("access denied")
            << true << facts(FdaStatus::denied) << noSync << noToday << true
            << QStringList{u"signed in:ok"_s,
                           u"unreadable:warn"_s,
                           u"needs the database:warn"_s,
                           u"recommended:warn"_s,
                           u"optional:faint"_s,
                           u"Orlune app:ok"_s}
            << QStringList{}
            << QStringList{u"openConnectors*"_s, u"installHandler"_s, u"installBackgroundSync"_s,
                           u"grantAccess*"_s};
        // With no database there is no access to grant, so the last button stays a plain
        // openSettings, although the iMessage row reads as it does when access is denied.
        QTest::newRow("no Messages database")
            << true << facts(FdaStatus::noImessage) << noSync << noToday << true
            << QStringList{u"signed in:ok"_s,
                           u"not on this computer:warn"_s,
                           u"needs the database:warn"_s,
                           u"recommended:warn"_s,
                           u"optional:faint"_s,
                           u"Orlune app:ok"_s}
            << QStringList{}
            << QStringList{u"openConnectors*"_s, u"installHandler"_s, u"installBackgroundSync"_s,
                           u"openSettings"_s};
        // The hint contains the word "connected" while the flag is false. The row has to follow
        // the flag, so it stays at "sync from Settings"; a search in the text would turn it green.
        QTest::newRow("granted, a hint that reads \"not connected\"")
            << true << facts(FdaStatus::granted)
            << std::optional<SyncStatus>(SyncStatus{u"iMessage not connected"_s, false})
            << std::optional<Today>(Today{}) << true
            << QStringList{u"signed in:ok"_s,     u"readable:ok"_s,    u"sync from Settings:warn"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{u"iMessage not connected"_s}
            << QStringList{u"openConnectors*"_s, u"installHandler"_s, u"installBackgroundSync"_s,
                           u"openSettings"_s};
        // Once iMessage is connected, background sync is the next step and its button becomes
        // primary. Today answered with no items, so there is neither a count line nor
        // refreshToday.
        QTest::newRow("connected, nothing in Today")
            << true << facts(FdaStatus::granted)
            << std::optional<SyncStatus>(SyncStatus{u"iMessage connected · 4 turns"_s, true})
            << std::optional<Today>(Today{}) << true
            << QStringList{u"signed in:ok"_s,     u"readable:ok"_s,    u"connected:ok"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{u"iMessage connected · 4 turns"_s}
            << QStringList{u"openConnectors*"_s, u"installHandler"_s, u"installBackgroundSync*"_s,
                           u"openSettings"_s};
        // The service still reports a connection, but the local status wins in the iMessage row.
        // The service's line is shown all the same, and the connection still makes
        // installBackgroundSync primary, which gives three primary actions.
        QTest::newRow("connected but access lost")
            << true << facts(FdaStatus::denied)
            << std::optional<SyncStatus>(SyncStatus{u"iMessage connected · 4 turns"_s, true})
            << std::optional<Today>(Today{}) << false << QStringList{u"signed in:ok"_s,
                                                                     u"unreadable:warn"_s,
                                                                     u"needs the database:warn"_s,
                                                                     u"recommended:warn"_s,
                                                                     u"optional:faint"_s,
                                                                     u"Orlune app:ok"_s}
            << QStringList{u"iMessage connected · 4 turns"_s}
            << QStringList{u"openConnectors*"_s, u"installBackgroundSync*"_s, u"grantAccess*"_s};
        // One frog and two supports give 1 + 2 = 3 items. Now refreshToday leads and
        // openConnectors loses its primary mark; background sync is installed, so its button is
        // gone.
        QTest::newRow("a frog and two supports")
            << true << facts(FdaStatus::granted, false, false, true)
            << std::optional<SyncStatus>(SyncStatus{u"iMessage connected"_s, true})
            << std::optional<Today>(Today{true, 2}) << true
            << QStringList{u"signed in:ok"_s, u"readable:ok"_s,    u"connected:ok"_s,
                           u"installed:ok"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{u"iMessage connected"_s, u"3 items ready in Today"_s}
            << QStringList{u"refreshToday*"_s, u"openConnectors"_s, u"installHandler"_s,
                           u"openSettings"_s};
        // A frog alone makes one item, which is enough to offer refreshToday. It is then the sole
        // primary action: installBackgroundSync stays plain here although iMessage is connected.
        QTest::newRow("only a frog")
            << true << facts(FdaStatus::granted)
            << std::optional<SyncStatus>(SyncStatus{u"iMessage connected"_s, true})
            << std::optional<Today>(Today{true, 0}) << false
            << QStringList{u"signed in:ok"_s,     u"readable:ok"_s,    u"connected:ok"_s,
                           u"recommended:warn"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{u"iMessage connected"_s, u"1 items ready in Today"_s}
            << QStringList{u"refreshToday*"_s, u"openConnectors"_s, u"installBackgroundSync"_s,
                           u"openSettings"_s};
        // A key removes openConnectors, and installHandler with it, even though the handler is not
        // installed and the desktop could have one. With background sync in place too, only
        // openSettings is left.
        QTest::newRow("key provisioned")
            << true << facts(FdaStatus::granted, true, false, true) << noSync << noToday << true
            << QStringList{u"signed in:ok"_s, u"readable:ok"_s,    u"sync from Settings:warn"_s,
                           u"installed:ok"_s, u"provisioned:ok"_s, u"Orlune app:ok"_s}
            << QStringList{} << QStringList{u"openSettings"_s};
        // The reverse of the row above: the handler is there but the key is not, so openConnectors
        // stays and installHandler goes.
        QTest::newRow("handler installed, no key")
            << true << facts(FdaStatus::granted, false, true, true) << noSync << noToday << true
            << QStringList{u"signed in:ok"_s, u"readable:ok"_s,    u"sync from Settings:warn"_s,
                           u"installed:ok"_s, u"optional:faint"_s, u"Orlune app:ok"_s}
            << QStringList{} << QStringList{u"openConnectors*"_s, u"openSettings"_s};
    }

    void eachSituation() {
        QFETCH(bool, session);
        QFETCH(ConnectFacts, facts);
        QFETCH(std::optional<SyncStatus>, sync);
        QFETCH(std::optional<Today>, today);
        QFETCH(bool, handlerApp);
        // Set before the sheet appears, because that is when it reads them.
        probe_->session = session;
        probe_->facts = facts;

        const auto view = appear(handlerApp);
        // Each request is made once, sync first, and is already waiting, so the answers below have
        // something to answer.
        QCOMPARE(client_->calls, (QStringList{u"sync-status"_s, u"today"_s}));
        sync ? client_->answerSync(sync->line, sync->connected) : client_->failSync();
        today ? client_->answerToday(today->frog, today->supports) : client_->failToday();

        QTEST(rowsOf(*view), "rows");
        QTEST(messagesOf(*view), "messages");
        QTEST(actionsOf(*view), "actions");
    }

    // Until the facts are read the sheet shows a new sheet's checklist, and asks nothing of the
    // service before that.
    void startsUnreadThenAsksTheService() {
        probe_->session = true;
        probe_->holdFacts = true;
        probe_->facts = {FdaStatus::granted, true, true, true, true};
        const auto view = appear();
        // The session is known without the facts, so the sign-in row is right from the start and
        // the other five match a new user's.
        QStringList rows = newUserRows;
        rows[0] = u"signed in:ok"_s;
        QCOMPARE(rowsOf(*view), rows);
        QVERIFY(client_->calls.isEmpty());
        probe_->answerFacts();
        // Row 4 is the key. It changes as soon as the facts arrive, before the service has
        // answered anything.
        QCOMPARE(rowsOf(*view)[4], u"provisioned:ok"_s);
        QCOMPARE(client_->calls, (QStringList{u"sync-status"_s, u"today"_s}));
    }

    // Every provisioning attempt re-reads every fact and asks the service again; answers that
    // belong to an earlier read, or to a sheet that has gone, change nothing.
    void rereadsOnProvisioningAndDropsStaleAnswers() {
        auto first = appear();
        probe_->facts.mcpReady = true;
        probe_->session = true;
        OrluneNotifications::postMcpKeyProvisioned();
        // One read when the sheet appeared and one for the notification. Each read asks the
        // service for two things, which makes the four calls below.
        QCOMPARE(probe_->factReads, 2);
        QCOMPARE(client_->calls.size(), 4);
        QCOMPARE(rowsOf(*first)[0], u"signed in:ok"_s);
        QCOMPARE(rowsOf(*first)[4], u"provisioned:ok"_s);

        // The first read's answers come last and are dropped.
        client_->syncStatuses.takeLast()(Result<SyncStatus, APIError>::success({u"new"_s, true}));
        // takeLast picks the newest request, the one made by the second read. A frog and no
        // supports make one item.
        client_->todays.takeLast()(
            Result<TodayPayload, APIError>::success(ScriptedConnectClient::today(true, 0)));
        // What is left in the queue is the first read's pair. Were it accepted, the hint would
        // turn to "old" and the count to 4.
        client_->answerSync(u"old"_s, false);
        client_->answerToday(false, 4);
        QCOMPARE(first->syncHint(), u"new"_s);
        QCOMPARE(first->momentCount(), 1);

        // The sheet goes while it waits for the service, and a new one appears: the late
        // answers reach neither.
        OrluneNotifications::postMcpKeyProvisioned();
        // The four earlier requests have been answered, so the only one waiting belongs to the
        // sheet about to go.
        QCOMPARE(client_->syncStatuses.size(), 1);
        // Destroyed with its requests still open, so answering them below must not touch the dead
        // sheet.
        first.reset();
        const auto second = appear();
        // The oldest request is answered first, and that is the first sheet's. The second sheet's
        // own pair stays open, so its hint is still empty and its count 0.
        client_->answerSync(u"for the first sheet"_s, true);
        client_->answerToday(true, 5);
        QCOMPARE(second->syncHint(), QString());
        QCOMPARE(second->momentCount(), 0);
        client_->answerSync(u"for the second"_s, false);
        QCOMPARE(second->syncHint(), u"for the second"_s);
    }

    // The ok column is how the run ended, and installed is whether the agent is there afterwards.
    // They are separate because a run can succeed and still leave nothing installed, which gets a
    // message of its own.
    void installBackgroundSync_data() {
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<int>("hours");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("actions");
        // The interval appears twice in the message: 4 gives "every 4h" and "4h from now". With
        // the row turned to installed, the button leaves the actions.
        QTest::newRow("installed")
            << FdaStatus::granted << 4 << true << true
            << u"Background sync runs every 4h, the first time 4h from now. iMessage stays fresh "
               u"without manual sync."_s
            << u"installed:ok"_s << QStringList{u"openConnectors*"_s, u"openSettings"_s};
        // The job also collects browser, calendar and shell history.
        QTest::newRow("installed without the database")
            << FdaStatus::noImessage << 8 << true << true
            << u"Background sync runs every 8h, the first time 8h from now. Choose what it "
               u"collects in Settings → Schedule."_s
            << u"installed:ok"_s << QStringList{u"openConnectors*"_s, u"openSettings"_s};
        // A successful run is not enough. The row and the button go by whether the agent is
        // present, so both stay as they were and the user can try again.
        QTest::newRow("success without the agent")
            << FdaStatus::granted << 4 << true << false
            << u"orlune-mcp finished, but background sync is not installed."_s
            << u"recommended:warn"_s
            << QStringList{u"openConnectors*"_s, u"installBackgroundSync"_s, u"openSettings"_s};
        // On failure the run's own output becomes the message, and the button is enabled again.
        QTest::newRow("failed") << FdaStatus::granted << 4 << false << false
                                << u"daemon install: no launchd"_s << u"recommended:warn"_s
                                << QStringList{u"openConnectors*"_s, u"installBackgroundSync"_s,
                                               u"openSettings"_s};
    }

    void installBackgroundSync() {
        QFETCH(FdaStatus, status);
        QFETCH(int, hours);
        QFETCH(bool, ok);
        QFETCH(bool, installed);
        probe_->facts.fdaStatus = status;
        probe_->intervalHours = hours;
        // Without a handler app the expected actions need no installHandler. The service is left
        // unanswered on purpose, so the install's message is the only line the sheet can show.
        const auto view = appear(false);
        view->activate(u"installBackgroundSync"_s);
        QCOMPARE(probe_->installs.size(), 1);
        QCOMPARE(probe_->installs[0].what, ConnectInstall::backgroundSync);
        QCOMPARE(messagesOf(*view), QStringList{u"Installing…"_s});
        // The button stays in the list while the run goes on, but disabled and with a different
        // title.
        QVERIFY(actionsOf(*view).contains(u"installBackgroundSync-"_s));
        QCOMPARE(actionTitle(*view, u"installBackgroundSync"_s), u"Installing background sync…"_s);
        // A second press while it runs starts nothing.
        view->activate(u"installBackgroundSync"_s);
        QCOMPARE(probe_->installs.size(), 1);

        // Every row passes the same output, so the rows that succeed also show that it is left out
        // of their messages.
        probe_->finishInstall(ok, installed, u"daemon install: no launchd"_s);
        QFETCH(QString, message);
        QCOMPARE(messagesOf(*view), QStringList{message});
        // Row 3 is background sync.
        QTEST(rowsOf(*view)[3], "row");
        QTEST(actionsOf(*view), "actions");
        // An installed agent removes the button, so looking up its title gives an empty string;
        // otherwise the title returns to its idle wording.
        QCOMPARE(actionTitle(*view, u"installBackgroundSync"_s),
                 installed ? QString() : u"Install background sync"_s);
    }

    // The same three outcomes as for background sync: installed, finished with nothing to show for
    // it, and failed with the run's output as the message.
    void installHandler_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("buttonStays");
        QTest::newRow("installed")
            << true << true << u"Handler installed. Tap Open in orlune-mcp from Connectors."_s
            << false;
        QTest::newRow("success without the app")
            << true << false << u"orlune-mcp finished, but the link handler is not installed."_s
            << true;
        QTest::newRow("failed") << false << false << u"install-handler: failed"_s << true;
    }

    // Each press starts another run, and the last outcome is the one shown.
    void installHandler() {
        QFETCH(bool, ok);
        QFETCH(bool, installed);
        // A handler app is needed here, or the button would be missing for every outcome.
        const auto view = appear(true);
        view->activate(u"installHandler"_s);
        view->activate(u"installHandler"_s);
        QCOMPARE(probe_->installs.size(), 2);
        QCOMPARE(probe_->installs[0].what, ConnectInstall::handler);
        QCOMPARE(view->handlerMessage(), u"Installing…"_s);
        // The first run ends while the second is still going, and its outcome replaces
        // "Installing…" at once.
        probe_->finishInstall(false, false, u"first run"_s);
        QCOMPARE(view->handlerMessage(), u"first run"_s);
        probe_->finishInstall(ok, installed, u"install-handler: failed"_s);
        QTEST(view->handlerMessage(), "message");
        // The name is matched without marks, so the button must be there, enabled and not primary.
        QTEST(actionsOf(*view).contains(u"installHandler"_s), "buttonStays");
    }

    // The lists are compared in order: whatever an action asks of the host comes first, and the
    // close request follows it.
    void actionsReachTheHost_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("requests");
        QTest::newRow("refresh today")
            << u"refreshToday"_s << QStringList{u"loadThread"_s, u"close"_s};
        QTest::newRow("open settings")
            << u"openSettings"_s << QStringList{u"openSettings"_s, u"close"_s};
        // There is no separate request for access; the host is asked for the same settings as with
        // openSettings.
        QTest::newRow("grant access")
            << u"grantAccess"_s << QStringList{u"openSettings"_s, u"close"_s};
        QTest::newRow("close") << u"close"_s << QStringList{u"close"_s};
        QTest::newRow("open connectors stays open") << u"openConnectors"_s << QStringList{};
    }

    void actionsReachTheHost() {
        QFETCH(QString, action);
        const auto view = appear();
        // One list for all three signals, because separate spies could count them but not show
        // which came first.
        QStringList requests;
        connect(view.get(), &ConnectSheetView::closeRequested, this,
                [&requests] { requests << u"close"_s; });
        connect(view.get(), &ConnectSheetView::openSettingsRequested, this,
                [&requests] { requests << u"openSettings"_s; });
        connect(view.get(), &ConnectSheetView::loadThreadRequested, this,
                [&requests] { requests << u"loadThread"_s; });
        // Called by name, not through a shown button. Today has not been answered here, so
        // refreshToday is not on offer, yet activating it still sends its requests.
        view->activate(action);
        QTEST(requests, "requests");
    }

    void connectorsPageOfTheOrigin_data() {
        QTest::addColumn<QUrl>("origin");
        QTest::addColumn<QList<QUrl>>("opened");
        QTest::newRow("origin") << QUrl(u"https://orlune.example:8443"_s)
                                << QList<QUrl>{QUrl(u"https://orlune.example:8443/connectors"_s)};
        // Only the scheme, host and port are kept: "/api?x=1" gives way to "/connectors", and port
        // 8787 stays.
        QTest::newRow("origin with a path")
            << QUrl(u"http://127.0.0.1:8787/api?x=1"_s)
            << QList<QUrl>{QUrl(u"http://127.0.0.1:8787/connectors"_s)};
        // Without an origin there is no page to build, so nothing is opened.
        QTest::newRow("no origin") << QUrl() << QList<QUrl>{};
    }

    void connectorsPageOfTheOrigin() {
        QFETCH(QUrl, origin);
        const QUrl before = ServiceOrigin::url();
        // The origin is shared by the whole process. The guard puts the old one back even when a
        // check fails and returns early, so later tests are not affected.
        const auto restore = qScopeGuard([before] { ServiceOrigin::set(before); });
        ServiceOrigin::set(origin);
        const auto view = appear();
        view->activate(u"openConnectors"_s);
        QTEST(opened_, "opened");
    }
};

// The view-model is tested without a window or QML, so a plain core application is enough.
QTEST_GUILESS_MAIN(ConnectSheetViewTest)
#include "tst_connectsheetview.moc"
