// orlune-screenshots: renders the app's windows offscreen, in their main states, against the
// stand-in web service, and writes one PNG per state.
#include "AppScreens.h"
#include "AppState.h"
#include "ConnectSheet.h"
#include "ConnectShots.h"
#include "MemorySecretStore.h"
#include "NativeKnowView.h"
#include "NativeThreadView.h"
#include "NativeTodayView.h"
#include "OrluneAppViewModel.h"
#include "OrluneAuthStore.h"
#include "OrluneScreens.h"
#include "ServiceOrigin.h"
#include "SettingsWindowController.h"
#include "SharePicture.h"
#include "StandInService.h"
#include "ThreadWindowController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs the event loop until `done` holds or the time is up.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
    // The condition is tested before the clock, so a state that already holds returns true at
    // once. Each round handles pending events for up to 20 ms and then sleeps 5 ms, which keeps
    // the wait from spinning when the queue is empty.
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// True once every request the app has sent has been answered. Replies belong to the app's network
// manager, so they are found from the application object.
bool requestsSettled() {
    // findChildren searches the whole object tree below the application. An empty list counts as
    // settled, and so does a finished reply that has not been deleted yet. Requests made by
    // StandInService are not seen here, because its network manager is a plain member without a
    // parent.
    const QList<QNetworkReply*> replies =
        QCoreApplication::instance()->findChildren<QNetworkReply*>();
    return std::all_of(replies.begin(), replies.end(),
                       [](const QNetworkReply* reply) { return reply->isFinished(); });
}

// Lets the window lay out and paint whatever the last changes caused, animations included when
// given their time.
void settle(int ms = 150) {
    // Unlike waitFor(), this has no condition that could end it early, so the full time is spent
    // on each call.
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// One state of the main window. `prepare` gets the window's view-model, whose screenModel() is
// the view-model of the screen shown (qobject_cast it to the screen's type), and the stand-in
// service, whose answers it may script (fault) or switch (setSwitches) before it acts.
struct Shot {
    // Also the argument that selects the state and the base of its file name: read-sheet is
    // written to read-sheet.png. It must be unique, because main() takes the first match and a
    // second state would overwrite the same file.
    QString name;
    QString description;
    // Puts the freshly presented window into the state; false when it could not get there.
    using Prepare = std::function<bool(OrluneAppViewModel&, StandInService&)>;
    // Called once the window is exposed. When it returns false no picture is saved, and the state
    // counts as a failure.
    Prepare prepare;
    // When set, the state's picture is this image of the prepared window rather than the window.
    using Picture = std::function<QImage(OrluneAppViewModel&)>;
    // The empty default lets an entry leave this out, and main() then grabs the window. It is
    // called after prepare and a settle(), and a null image makes the save fail.
    Picture picture = {};
};

// The shared components side by side, rendered on their own rather than in the window.
const QString galleryName = QStringLiteral("gallery");

// Loads the gallery page into a view of its own, so it needs neither the service nor a view-model.
// It fails on a QML error, when the view is not exposed in time, or when the PNG cannot be
// written.
bool renderGallery(const QString& path) {
    QQuickView view;
    OrluneScreens::prepareEngine(view.engine());
    view.setResizeMode(QQuickView::SizeViewToRootObject);
    view.setSource(QUrl(QStringLiteral("qrc:/screenshots/Gallery.qml")));
    // There is no wait for a load under way: a qrc source is loaded synchronously, so anything but
    // Ready is a failure by now.
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors()) {
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        }
        return false;
    }
    view.show();
    if (!waitFor([&view] { return view.isExposed(); })) {
        return false;
    }
    settle();
    return view.grabWindow().save(path);
}

const QString sampleCapture = QStringLiteral(
    "teo called about the saturday run — move it to sunday, and bring the spare headlamp");

// Toggling opens the card because each state starts in a new window, where it is closed. A second
// call on the same window would toggle it again. The constant result lets a state return this call
// as its last step.
bool typeCapture(OrluneAppViewModel& app) {
    app.toggleCapture();
    app.setCaptureText(sampleCapture);
    return true;
}

// The Read tab, with the stand-in switched first (the screen loads as it is created), once its
// deck has settled; then `then` puts the screen into the state shown. The onboarding card stays
// away unless the switches ask for it.
Shot::Prepare readTab(QJsonObject switches,
                      const std::function<bool(NativeThreadView&)>& then = {}) {
    // Only a missing key is filled in: {} and {"empty_deck": true} both gain onboarding_complete =
    // true, while read-onboarding passes false and keeps it.
    if (!switches.contains(QStringLiteral("onboarding_complete"))) {
        switches.insert(QStringLiteral("onboarding_complete"), true);
    }
    // Both values are captured by copy, since the function runs long after readTab() has returned.
    return [switches, then](OrluneAppViewModel& app, StandInService& service) {
        if (!service.setSwitches(switches)) {
            return false;
        }
        app.selectTab(1);
        // The cast has to follow selectTab(), which puts the Read screen's view-model in place. A
        // missing or different view-model gives null and fails the state.
        auto* view = qobject_cast<NativeThreadView*>(app.screenModel());
        if (!view || !waitFor([view] { return !view->loading() && !view->refreshing(); })) {
            return false;
        }
        // Without a further step the settled deck itself is the state, as in read-anchor.
        return !then || then(*view);
    };
}

// Moves to the card with this id.
bool showCard(NativeThreadView& view, const QString& id) {
    // Goes forward only, so a card before the active one is not found. The loop ends at the id, at
    // the last card or when no card is active, and the final test tells these apart. In a deck a,
    // b, c with a active, asking for c calls next() twice; asking for x stops at c and returns
    // false.
    while (view.active() && view.active()->id() != id && view.canGoNext()) {
        view.next();
    }
    return view.active() && view.active()->id() == id;
}

// Opens the receipts sheet of this card and waits for its trace.
bool showSheet(NativeThreadView& view, const QString& id) {
    if (!showCard(view, id)) {
        return false;
    }
    // index() is the position of the card showCard() has just made active, so the two calls cannot
    // be swapped.
    view.openSheet(view.index());
    // Only the end of loading is tested, not its result, so a trace that failed passes too.
    // read-sheet-failed relies on that.
    return waitFor([&view] { return !view.sheet()->trace().loading; });
}

QList<Shot> readShots() {
    const QString studio = QStringLiteral("weave-studio-evenings");
    // The key joins method and path and so names the trace request alone. The deck must still
    // load, because showSheet() has to find the card before it can ask for the trace.
    const QJsonObject traceFails{
        {QStringLiteral("errors"),
         QJsonObject{{QStringLiteral("GET /api/me/provenance/trace"),
                      QJsonObject{{QStringLiteral("status"), 503},
                                  {QStringLiteral("error"), QStringLiteral("resting")}}}}}};
    const auto sheetOf = [](const QString& id) {
        // The id is copied into the inner function, as the parameter is gone by the time the state
        // is prepared.
        return [id](NativeThreadView& view) { return showSheet(view, id); };
    };
    return {
        {QStringLiteral("read-sheet"),
         QStringLiteral("Read: the receipts sheet with a connector trace of several steps"),
         readTab({}, sheetOf(studio))},
        {QStringLiteral("read-sheet-one-step"),
         QStringLiteral("Read: the receipts sheet with a one-step trace and a weak receipt"),
         readTab({}, sheetOf(QStringLiteral("weave-late-screens")))},
        {QStringLiteral("read-sheet-no-trail"),
         QStringLiteral("Read: the receipts sheet without connector receipts"),
         readTab({}, sheetOf(QStringLiteral("weave-long-runs")))},
        {QStringLiteral("read-sheet-failed"),
         QStringLiteral("Read: the receipts sheet whose trace failed"),
         readTab(traceFails, sheetOf(studio))},
        {QStringLiteral("read-onboarding"),
         QStringLiteral("Read: the onboarding card over the deck, an answer typed"),
         readTab({{QStringLiteral("onboarding_complete"), false}},
                 [](NativeThreadView& view) {
                     // Waited for separately, because readTab() only makes sure that the deck has
                     // settled and says nothing about the onboarding card.
                     if (!waitFor([&view] { return view.onboarding()->shown(); })) {
                         return false;
                     }
                     // The answer is typed but not submitted, so the card stays up with the text
                     // in it.
                     view.onboarding()->setAnswer(
                         QStringLiteral("the harbour st review, and getting back to the wheel"));
                     return true;
                 })},
        {QStringLiteral("read-share-menu"), QStringLiteral("Read: the Share button's menu"),
         readTab({},
                 [studio](NativeThreadView& view) {
                     if (!showCard(view, studio)) {
                         return false;
                     }
                     view.openShareMenu(view.index());
                     // Checks that the menu really opened; otherwise the picture would show a
                     // plain card under this name.
                     return view.share()->isOpen();
                 })},
        {QStringLiteral("share-picture"),
         QStringLiteral("the picture a weave card is shared as (1080 × 1080)"),
         readTab({},
                 [studio](NativeThreadView& view) {
                     if (!showCard(view, studio)) {
                         return false;
                     }
                     // The window is not what gets pictured here. The menu is opened because the
                     // picture function below renders share()->content(), which belongs to the
                     // card the menu was opened for.
                     view.openShareMenu(view.index());
                     return true;
                 }),
         [](OrluneAppViewModel& app) {
             auto* view = qobject_cast<NativeThreadView*>(app.screenModel());
             // A null image turns a wrong screen into a failed save, which main() reports.
             return view ? SharePicture::render(view->share()->content()) : QImage();
         }},
        {QStringLiteral("read-anchor"), QStringLiteral("Read: the compass card with its facets"),
         readTab({})},
        {QStringLiteral("read-convergence"),
         QStringLiteral("Read: the compass card without facets, so its convergence row"),
         readTab({{QStringLiteral("anchor_facets"), false}})},
        {QStringLiteral("read-weave"), QStringLiteral("Read: a weave card and its read check"),
         readTab({}, [studio](NativeThreadView& view) { return showCard(view, studio); })},
        {QStringLiteral("read-long-quote"),
         QStringLiteral("Read: a weave card quoting a long receipt with emoji"),
         readTab({},
                 [](NativeThreadView& view) {
                     return showCard(view, QStringLiteral("weave-long-runs"));
                 })},
        {QStringLiteral("read-committed"),
         QStringLiteral("Read: a read-checked weave card with feedback and a move"),
         readTab({},
                 [](NativeThreadView& view) {
                     return showCard(view, QStringLiteral("weave-teo-sundays"));
                 })},
        {QStringLiteral("read-empty"), QStringLiteral("Read: no cards"),
         readTab({{QStringLiteral("empty_deck"), true}})},
        {QStringLiteral("read-recompiling"), QStringLiteral("Read: a refresh while it recompiles"),
         readTab({},
                 [](NativeThreadView& view) {
                     // The refresh starts from a settled deck and the wait ends while it is still
                     // running, as soon as the status line has the right beginning. Whatever
                     // follows the parenthesis is not compared.
                     view.refresh();
                     return waitFor([&view] {
                         return view.threadStatus().startsWith(QStringLiteral("recompiling… ("));
                     });
                 })},
        {QStringLiteral("read-compiling"), QStringLiteral("Read: a first compile, no cards yet"),
         [](OrluneAppViewModel& app, StandInService& service) {
             // This state goes without readTab() and its wait for the deck to settle, because the
             // unfinished compile is what the picture shows. The switch still has to come before
             // selectTab(), since the screen loads as it is created.
             if (!service.setSwitches({{QStringLiteral("first_compile"), 13}})) {
                 return false;
             }
             app.selectTab(1);
             auto* view = qobject_cast<NativeThreadView*>(app.screenModel());
             return view && waitFor([view] {
                        // Testing the beginning keeps the two compile states apart: "recompiling…
                        // (" contains "compiling… (" but does not start with it.
                        return view->threadStatus().startsWith(QStringLiteral("compiling… ("));
                    });
         }},
        {QStringLiteral("read-correcting"), QStringLiteral("Read: the read check's correction"),
         readTab({},
                 [studio](NativeThreadView& view) {
                     if (!showCard(view, studio)) {
                         return false;
                     }
                     view.startCorrecting();
                     view.setCorrectionText(QStringLiteral("it was the rain, not work"));
                     // Read last, so that the state fails if the correction field did not open or
                     // did not stay open.
                     return view.correcting();
                 })},
        {QStringLiteral("read-commitment"),
         QStringLiteral("Read: the commitment dock after a read check"),
         readTab({},
                 [studio](NativeThreadView& view) {
                     if (!showCard(view, studio)) {
                         return false;
                     }
                     // The dock belongs to the time after the vote, so the vote must be answered
                     // before the commitment text is typed. The bottomBar() test at the end
                     // confirms that the dock is the bar being shown.
                     view.submitReadCheck(QStringLiteral("confirm"));
                     if (!waitFor([&view] { return !view.voting(); })) {
                         return false;
                     }
                     view.setCommitText(
                         QStringLiteral("leave the studio evening off the calendar"));
                     return view.bottomBar() == NativeThreadView::BottomBar::Commitment;
                 })},
        {QStringLiteral("read-compass-draft"),
         QStringLiteral("Read: a drafted compass in the compose bar"),
         readTab({},
                 [](NativeThreadView& view) {
                     view.draftCompass();
                     // The end of drafting is not enough here: a draft that brought no text also
                     // ends, and this state has to show one. read-no-signal below waits for the
                     // same flag but leaves out the text test, because there the missing draft is
                     // the point.
                     return waitFor([&view] { return !view.draftingCompass(); }) &&
                            !view.replyText().isEmpty();
                 })},
        {QStringLiteral("read-no-signal"),
         QStringLiteral("Read: a compass draft without enough signal"),
         readTab({{QStringLiteral("compass_proposal"), false}},
                 [](NativeThreadView& view) {
                     view.draftCompass();
                     return waitFor([&view] { return !view.draftingCompass(); });
                 })},
    };
}

// The Know tab once its first fetch is answered; then `then` puts the screen into the state shown.
Shot::Prepare knowTab(const QJsonObject& switches,
                      const std::function<bool(NativeKnowView&)>& then = {}) {
    return [switches, then](OrluneAppViewModel& app, StandInService& service) {
        // Unlike readTab(), this adds no switch of its own, and with an empty object the service
        // is not called at all.
        if (!switches.isEmpty() && !service.setSwitches(switches)) {
            return false;
        }
        app.selectTab(2);
        auto* view = qobject_cast<NativeKnowView*>(app.screenModel());
        // Only loading() is tested, so a fetch answered with an error passes as well. know-error
        // depends on this.
        if (!view || !waitFor([view] { return !view->loading(); })) {
            return false;
        }
        return !then || then(*view);
    };
}

// The Today tab, which the window opens on: once its first answers are in, the stand-in is
// switched and the screen asks again, then `then` puts it into the state shown.
Shot::Prepare todayTab(const QJsonObject& switches,
                       const std::function<bool(NativeTodayView&)>& then = {}) {
    return [switches, then](OrluneAppViewModel& app, StandInService& service) {
        auto* view = qobject_cast<NativeTodayView*>(app.screenModel());
        // The window's first requests went out before any switch could be set. They have to be
        // answered first, or an answer made under the old switches could arrive after start() and
        // end up in the picture.
        if (!view || !waitFor(requestsSettled) || !service.setSwitches(switches)) {
            return false;
        }
        view->start();
        // loading() covers the day itself, and requestsSettled() covers whatever else the screen
        // has asked for.
        if (!waitFor([view] { return !view->loading() && requestsSettled(); })) {
            return false;
        }
        return !then || then(*view);
    };
}

// Scrolls the Know sections to their end, for the sections below the window's height.
bool scrollKnowToEnd() {
    // The item is found by its object name, so knowSections must stay in step with the QML.
    // Windows that are not Qt Quick windows are skipped, and the state fails when no window holds
    // the item.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        QQuickItem* sections =
            quick ? quick->contentItem()->findChild<QQuickItem*>(QStringLiteral("knowSections"))
                  : nullptr;
        if (sections) {
            // The height of the content is known only after layout, so the window gets time for
            // that before the end is worked out.
            settle();
            // The end is the content height less the visible height: 1400 of content in a view of
            // 900 gives contentY 500. Content shorter than the view, say 600, gives -300, which is
            // raised to 0 so the sections stay at the top.
            const qreal end = sections->property("contentHeight").toReal() - sections->height();
            sections->setProperty("contentY", std::max<qreal>(end, 0));
            return true;
        }
    }
    return false;
}

QList<Shot> knowShots() {
    return {
        {QStringLiteral("know"),
         QStringLiteral("Know: the header, the intent, fade labels and vetoes, beliefs"),
         knowTab({})},
        {QStringLiteral("know-end"),
         QStringLiteral("Know: scrolled to the beliefs, sources and corrections line"),
         knowTab({}, [](NativeKnowView&) { return scrollKnowToEnd(); })},
        {QStringLiteral("know-saved"), QStringLiteral("Know: a saved intent and its status line"),
         knowTab({},
                 [](NativeKnowView& view) {
                     view.setIntentText(QStringLiteral("more clay, less email"));
                     view.saveIntent();
                     // savingIntent() says only that the save is over. The status line must be
                     // there as well, because it is what the picture is to show.
                     return waitFor([&view] { return !view.savingIntent(); }) &&
                            !view.statusMessage().isEmpty();
                 })},
        {QStringLiteral("know-error"), QStringLiteral("Know: the first fetch failed"),
         knowTab({{QStringLiteral("errors"),
                   QJsonObject{
                       {QStringLiteral("GET /api/me/knows"),
                        QJsonObject{{QStringLiteral("status"), 503},
                                    {QStringLiteral("error"),
                                     QStringLiteral("orlune is resting — try again soon")}}}}}})},
    };
}

// Opens the item at `row` (-1: the hard one) and lets it finish opening.
bool openItem(NativeTodayView& view, int row) {
    // This is a toggle, so it must run once on an item that is still closed. isExpanded() confirms
    // at the end that something is open.
    view.toggleItem(row);
    // Longer than the default 150 ms, so that the opening animation is not caught halfway.
    settle(400);
    return view.isExpanded();
}

QList<Shot> todayShots() {
    // Keeps the quick-setup question away from the states that use it. today-quick-setup passes {}
    // instead, because it wants the question on screen.
    const QJsonObject setupDone{{QStringLiteral("onboarding_complete"), true}};
    return {
        {QStringLiteral("today-frog"), QStringLiteral("Today: the hard one open on its receipt"),
         todayTab(setupDone, [](NativeTodayView& view) { return openItem(view, -1); })},
        {QStringLiteral("today-quick-wins"), QStringLiteral("Today: a quick win open"),
         todayTab(setupDone, [](NativeTodayView& view) { return openItem(view, 0); })},
        {QStringLiteral("today-done"), QStringLiteral("Today: every item answered, done for today"),
         todayTab(setupDone,
                  [](NativeTodayView& view) {
                      // Answers the hard one first if there is one, then the support at row 0
                      // until none is left. With a hard one and two supports the count goes 3, 2,
                      // 1, 0, one submit for each step.
                      while (view.hasFrog() || !view.supports().isEmpty()) {
                          const int before = int(view.supports().size()) + int(view.hasFrog());
                          view.submitItem(view.hasFrog() ? -1 : 0, NativeTodayView::Feedback::Done);
                          // The next answer waits until the count has dropped, so the same item is
                          // not submitted twice. If an answer does not take its item away, the
                          // wait runs out and the state fails rather than looping forever.
                          if (!waitFor([&view, before] {
                                  return int(view.supports().size()) + int(view.hasFrog()) < before;
                              })) {
                              return false;
                          }
                      }
                      return view.showDone();
                  })},
        {QStringLiteral("today-empty"), QStringLiteral("Today: a new account's empty day"),
         todayTab({{QStringLiteral("onboarding_complete"), true},
                   {QStringLiteral("empty_today"), true}})},
        {QStringLiteral("today-quick-setup"),
         QStringLiteral("Today: the quick-setup question with an answer typed"),
         todayTab({},
                  [](NativeTodayView& view) {
                      view.setOnboardingAnswer(
                          QStringLiteral("the Harbour St planting plan, and Teo's exams"));
                      return view.showOverlay();
                  })},
        {QStringLiteral("today-error"), QStringLiteral("Today: the day could not be loaded"),
         todayTab(
             {{QStringLiteral("errors"),
               QJsonObject{{QStringLiteral("GET /api/me/today"),
                            QJsonObject{{QStringLiteral("status"), 503},
                                        {QStringLiteral("error"),
                                         QStringLiteral("today is resting — try again soon")}}}}},
              {QStringLiteral("onboarding_complete"), true}})},
    };
}

// The Connect sheet's facts for every state, set afresh by each.
const std::shared_ptr<ShotConnectProbe>& connectProbe() {
    // One probe serves the whole run: main() hands it to the Connect sheet once, and the states
    // then change its public fields. What a state sets stays set for the next one, so
    // connectSheet() writes the facts each time, and a state that changes session puts it back.
    static const auto probe = std::make_shared<ShotConnectProbe>();
    return probe;
}

// The Connect sheet over Today with these facts, once its service answers have come.
Shot::Prepare connectSheet(const ConnectFacts& facts, const QJsonObject& switches = {},
                           const QList<QJsonObject>& faults = {},
                           const std::function<bool(ConnectSheetView&)>& then = {}) {
    // Captures by copy, as the arguments are gone when main() calls the function.
    return [=](OrluneAppViewModel& app, StandInService& service) {
        // Facts, switches and faults all go in before openConnect(). The probe copies the facts at
        // the moment the sheet asks for them, so a later change would not reach that answer.
        connectProbe()->facts = facts;
        if (!switches.isEmpty() && !service.setSwitches(switches)) {
            return false;
        }
        for (const QJsonObject& fault : faults) {
            if (!service.fault(fault)) {
                return false;
            }
        }
        app.openConnect();
        // sheet() is null until a sheet has called readFacts(). That wait comes first because
        // requestsSettled() is also true when nothing has been sent yet, and would prove nothing
        // before the sheet is up.
        if (!waitFor([] { return connectProbe()->sheet() != nullptr; }) ||
            !waitFor(requestsSettled)) {
            return false;
        }
        return !then || then(*connectProbe()->sheet());
    };
}

// A scripted answer to a GET.
QJsonObject answer(const QString& path, int status, const QString& body) {
    // The body is given as text rather than as a JSON object, so each caller spells out the exact
    // answer: answer(todayPath, 200, "{}") scripts a successful reply with nothing in it.
    return {{QStringLiteral("method"), QStringLiteral("GET")},
            {QStringLiteral("path"), path},
            {QStringLiteral("status"), status},
            {QStringLiteral("body"), body}};
}

QList<Shot> connectShots() {
    const QString syncPath = QStringLiteral("/api/me/sync-status");
    const QString todayPath = QStringLiteral("/api/me/today");
    // Two entries, because each scripted answer is for one method and path, and both requests have
    // to be refused to look signed out.
    const QList<QJsonObject> signedOut{
        answer(syncPath, 401, QStringLiteral("{\"error\":\"unauthorized\"}")),
        answer(todayPath, 401, QStringLiteral("{\"error\":\"unauthorized\"}"))};
    // A successful answer without any items, for the states in which Today has nothing to show
    // yet.
    const QList<QJsonObject> emptyToday{answer(todayPath, 200, QStringLiteral("{}"))};
    const QJsonObject disconnected{{QStringLiteral("imessage_connected"), false}};
    // The values are positional, here and in the lists below, so they have to be kept in step with
    // the declaration of ConnectFacts.
    const ConnectFacts granted{FdaStatus::granted, false, false, false, true};
    const auto install = [](ConnectSheetView& sheet) {
        // Any message ends this wait, including one shown while the install is still running,
        // which is all connect-installing needs. The failed and installed states therefore add a
        // second wait for installingBackgroundSync() to end.
        sheet.activate(QStringLiteral("installBackgroundSync"));
        return waitFor([&sheet] { return !sheet.backgroundSyncMessage().isEmpty(); });
    };
    return {
        {QStringLiteral("connect-new-user"),
         QStringLiteral("Connect: signed out, nothing read or installed yet"),
         [signedOut](OrluneAppViewModel& app, StandInService& service) {
             // Signed out for this state alone. The shared probe is signed in again below whether
             // or not the sheet was reached, so the states after it are not affected.
             connectProbe()->session = false;
             // The first call builds the function and the second runs it at once. That leaves room
             // to change the probe before it and to restore it after.
             const bool shown = connectSheet({FdaStatus::unknown, false, false, false, false}, {},
                                             signedOut)(app, service);
             connectProbe()->session = true;
             return shown;
         }},
        {QStringLiteral("connect-denied"), QStringLiteral("Connect: disk access denied"),
         connectSheet({FdaStatus::denied, false, false, false, true}, disconnected, emptyToday)},
        {QStringLiteral("connect-no-database"), QStringLiteral("Connect: no Messages database"),
         connectSheet({FdaStatus::noImessage, false, false, false, true}, disconnected,
                      emptyToday)},
        {QStringLiteral("connect-not-connected"),
         QStringLiteral("Connect: access granted, iMessage not connected yet"),
         connectSheet(granted, disconnected, emptyToday)},
        {QStringLiteral("connect-connected"),
         QStringLiteral("Connect: connected, nothing in Today yet"),
         connectSheet(granted, {}, emptyToday)},
        {QStringLiteral("connect-today-items"), QStringLiteral("Connect: items ready in Today"),
         connectSheet(granted)},
        {QStringLiteral("connect-key"),
         QStringLiteral("Connect: MCP key provisioned, background sync installed"),
         connectSheet({FdaStatus::granted, true, false, true, true})},
        {QStringLiteral("connect-installing"),
         QStringLiteral("Connect: background sync installing"),
         [=](OrluneAppViewModel& app, StandInService& service) {
             // Cleared here because a state rendered earlier may have left an outcome in the
             // shared probe. Without one the install does not end, so the picture shows it in
             // flight.
             connectProbe()->outcome.reset();
             return connectSheet(granted, {}, emptyToday, install)(app, service);
         }},
        {QStringLiteral("connect-install-failed"),
         QStringLiteral("Connect: a background sync install that failed"),
         [=](OrluneAppViewModel& app, StandInService& service) {
             // Set when the state is prepared, not when the list is built, since all the entries
             // are built together and share one probe. It must be in place before the install
             // starts, because the probe copies it then.
             connectProbe()->outcome = InstallOutcome{
                 {false,
                  {},
                  QStringLiteral("orlune-mcp daemon install: could not write the agent")},
                 false};
             return connectSheet(granted, {}, emptyToday, [install](ConnectSheetView& sheet) {
                 return install(sheet) &&
                        waitFor([&sheet] { return !sheet.installingBackgroundSync(); });
             })(app, service);
         }},
        {QStringLiteral("connect-installed"),
         QStringLiteral("Connect: background sync installed from the sheet"),
         [=](OrluneAppViewModel& app, StandInService& service) {
             connectProbe()->outcome = InstallOutcome{{true, {}, {}}, true, 4};
             // Adds the end of the install to the shared step, so the picture shows the result and
             // not the progress message.
             return connectSheet(granted, {}, emptyToday, [install](ConnectSheetView& sheet) {
                 return install(sheet) &&
                        waitFor([&sheet] { return !sheet.installingBackgroundSync(); });
             })(app, service);
         }},
    };
}

QList<Shot> shots() {
    const auto tab = [](int raw) {
        // Checks only that the tab has a screen. Unlike readTab() and knowTab(), it does not wait
        // for the screen's answers, so the picture shows what is there after the settle() in
        // main().
        return [raw](OrluneAppViewModel& app, StandInService&) {
            app.selectTab(raw);
            return app.screenModel() != nullptr;
        };
    };
    const auto connectOver = [](int raw) {
        // Sets no facts and takes those the shared probe holds. In a full run these states come
        // before connectShots(), so the probe still has its defaults; moving them behind it would
        // change their pictures.
        return [raw](OrluneAppViewModel& app, StandInService&) {
            app.selectTab(raw);
            app.openConnect();
            return true;
        };
    };
    return {
        {QStringLiteral("main-today"), QStringLiteral("the Today tab, as the window opens"),
         tab(0)},
        {QStringLiteral("main-read"), QStringLiteral("the Read tab"), tab(1)},
        {QStringLiteral("main-know"), QStringLiteral("the Know tab"), tab(2)},
        {QStringLiteral("main-hover"), QStringLiteral("the pointer over Read and Capture"),
         [](OrluneAppViewModel& app, StandInService&) {
             // The hover is set on the view-model, so no pointer has to be moved over the
             // offscreen window.
             app.tabHovered(1, true);
             app.setHoverCapture(true);
             return true;
         }},
        {QStringLiteral("capture-open"), QStringLiteral("the capture card, empty"),
         [](OrluneAppViewModel& app, StandInService&) {
             app.toggleCapture();
             return true;
         }},
        {QStringLiteral("capture-typed"), QStringLiteral("the capture card with a note"),
         [](OrluneAppViewModel& app, StandInService&) { return typeCapture(app); }},
        {QStringLiteral("capture-sending"), QStringLiteral("a capture on its way"),
         [](OrluneAppViewModel& app, StandInService& service) {
             // The answer is held back for 1500 ms, well beyond the 150 ms settle() before the
             // grab, so the capture is still being sent in the picture. It has to be scripted
             // before submitCapture() sends the request. main() waits for the late answer before
             // it goes on.
             service.fault({{QStringLiteral("method"), QStringLiteral("POST")},
                            {QStringLiteral("path"), QStringLiteral("/api/capture")},
                            {QStringLiteral("delay_ms"), 1500}});
             typeCapture(app);
             app.submitCapture();
             return app.captureSending();
         }},
        {QStringLiteral("capture-error"), QStringLiteral("a capture the service refused"),
         [](OrluneAppViewModel& app, StandInService& service) {
             // A scripted fault applies to the next matching answer, so it is set before the
             // capture is submitted.
             service.fault(
                 {{QStringLiteral("method"), QStringLiteral("POST")},
                  {QStringLiteral("path"), QStringLiteral("/api/capture")},
                  {QStringLiteral("status"), 503},
                  {QStringLiteral("body"),
                   QStringLiteral("{\"error\":\"capture is resting — try again soon\"}")}});
             typeCapture(app);
             app.submitCapture();
             return waitFor([&app] { return !app.captureSending(); });
         }},
        {QStringLiteral("capture-sent"), QStringLiteral("the service's reply to a capture"),
         [](OrluneAppViewModel& app, StandInService&) {
             typeCapture(app);
             app.submitCapture();
             // captureSending() also ends for a refused capture, as capture-error shows. The
             // emptied text is what marks this one as accepted.
             return waitFor([&app] { return !app.captureSending(); }) &&
                    app.captureText().isEmpty();
         }},
        {QStringLiteral("connect-today"), QStringLiteral("the Connect sheet over Today"),
         connectOver(0)},
        {QStringLiteral("connect-read"), QStringLiteral("the Connect sheet over Read"),
         connectOver(1)},
        {QStringLiteral("connect-know"), QStringLiteral("the Connect sheet over Know"),
         connectOver(2)},
        {QStringLiteral("connect-capture"),
         QStringLiteral("the Connect sheet over an open capture card"),
         [](OrluneAppViewModel& app, StandInService&) {
             typeCapture(app);
             app.openConnect();
             return true;
         }},
    };
}

// One state of the Settings window, rendered in a home folder of its own that holds a recent
// iMessage sync and a sync configuration, as the companion leaves them.
struct SettingsShot {
    QString name;
    QString description;
    // Selected before the window is presented, so the window opens on this page.
    NativeSettingsView::Tab tab;
};

// These names share the command line with those of the Shot lists. main() picks them out first, so
// a Shot with the same name could not be asked for.
QList<SettingsShot> settingsShots() {
    return {
        {QStringLiteral("settings-overview"),
         QStringLiteral("Settings: disk access, the sync lines and the thread"),
         NativeSettingsView::Overview},
        {QStringLiteral("settings-schedule"),
         QStringLiteral("Settings: the interval, the sources and the install button"),
         NativeSettingsView::Schedule},
        {QStringLiteral("settings-advanced"), QStringLiteral("Settings: updates and connectors"),
         NativeSettingsView::Advanced},
    };
}

// Makes the parent folders first, because QFile does not create them: in a new home, .orlune comes
// from here. The chain stops at the first failure, and a write that falls short counts as one.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(bytes) == bytes.size();
}

bool renderSettings(const SettingsShot& shot, const QString& path) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return false;
    }
    // Kept so that the override can be undone. The early return above comes before the override,
    // and there is no other return until the home is restored at the end.
    const QString previousHome = AppState::home();
    AppState::overrideHome(home.path());
    // Five minutes before now, in UTC. A fixed time would lie further in the past with each run
    // and change the picture.
    const QByteArray lastSync =
        QDateTime::currentDateTimeUtc().addSecs(-5 * 60).toString(Qt::ISODateWithMs).toUtf8();
    bool rendered = writeFile(home.filePath(QStringLiteral(".orlune/imessage-state.json")),
                              "{\"last_sync_at\":\"" + lastSync + "\"}") &&
                    writeFile(home.filePath(QStringLiteral(".orlune/sync-config.json")),
                              R"({"interval_hours":8,"sources":{"imessage":true,"browser":true,)"
                              R"("calendar":false,"claude_desktop":false,"shell_history":true},)"
                              R"("auto_update":false})");
    if (rendered) {
        // This inner block destroys the controller before the previous home is restored and before
        // the temporary folder is deleted, so the window does not outlive the files it was opened
        // on. Both files are written before it is created.
        SettingsWindowController controller({});
        controller.view()->selectTab(shot.tab);
        controller.present();
        QQuickWindow* window = controller.window();
        // The disk-access probe runs on the pool and writes into this home: it must be over
        // before the shot and before the home goes.
        NativeSettingsView* view = controller.view();
        rendered = waitFor([window] { return window->isExposed(); }) &&
                   waitFor([view] { return !view->rechecking(); });
        settle();
        rendered = rendered && window->grabWindow().save(path);
    }
    AppState::overrideHome(previousHome);
    return rendered;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen and in software, so it runs without a display and looks the same everywhere.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A platform already set in the environment wins, so the tool can also be run on a real
        // display. This has to happen before QApplication is constructed, because that is when the
        // platform plugin is chosen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt wants the graphics API chosen before the first QQuickWindow is constructed.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlune-screenshots"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Renders Orlune's windows offscreen in their main states and writes PNGs."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Folder for the PNGs (created if missing)."),
                                       QStringLiteral("dir"), QStringLiteral("screenshots"));
    const QCommandLineOption serviceOption(
        QStringLiteral("service"),
        QStringLiteral("Origin of a running stand-in service; without it one is started."),
        QStringLiteral("origin"));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("Lists the states and exits."));
    parser.addOptions({outOption, serviceOption, listOption});
    parser.addPositionalArgument(QStringLiteral("states"),
                                 QStringLiteral("States to render (default: all)."), "[state...]");
    // Prints the help or an error for an unknown option and ends the program itself in those
    // cases.
    parser.process(application);

    // This is also the order in which a full run renders the window states.
    const QList<Shot> all = shots() + readShots() + todayShots() + knowShots() + connectShots();
    if (parser.isSet(listOption)) {
        for (const Shot& shot : all) {
            std::printf("%-16s %s\n", qPrintable(shot.name), qPrintable(shot.description));
        }
        for (const SettingsShot& shot : settingsShots()) {
            std::printf("%-16s %s\n", qPrintable(shot.name), qPrintable(shot.description));
        }
        std::printf("%-16s %s\n", qPrintable(galleryName), "the shared components");
        return 0;
    }
    QList<Shot> wanted;
    QStringList names = parser.positionalArguments();
    // Read before any name is taken out of the list. Later an empty list could also mean that all
    // the names given were handled: with just "gallery" on the command line, names is empty after
    // the next line, yet only the gallery is wanted.
    const bool everything = names.isEmpty();
    // removeAll() returns how many it removed, so a repeated name still gives one gallery. This
    // step and the settings loop below take out the names they know: from "main-read gallery
    // settings-schedule" only main-read is left for the search among the window states.
    const bool gallery = names.isEmpty() || names.removeAll(galleryName) > 0;
    QList<SettingsShot> wantedSettings;
    for (const SettingsShot& shot : settingsShots()) {
        if (everything || names.removeAll(shot.name) > 0) {
            wantedSettings << shot;
        }
    }
    // The remaining names are rendered in the order given. An unknown one ends the tool with code
    // 2 before the output folder is created or anything is rendered.
    for (const QString& name : names) {
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&name](const Shot& shot) { return shot.name == name; });
        if (found == all.end()) {
            std::fprintf(stderr, "unknown state: %s (see --list)\n", qPrintable(name));
            return 2;
        }
        wanted << *found;
    }
    if (everything) {
        // The loop above had no names to go through in this case, so the list is filled here.
        wanted = all;
    }

    const QDir out(parser.value(outOption));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(out.path()));
        return 1;
    }

    // A state that fails does not stop the run. It is counted, the rest are still rendered, and
    // the exit code is 1 at the end.
    int failures = 0;
    if (gallery) {
        const QString path = out.filePath(galleryName + QStringLiteral(".png"));
        if (renderGallery(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "%s: could not render\n", qPrintable(galleryName));
            ++failures;
        }
    }
    for (const SettingsShot& shot : wantedSettings) {
        const QString path = out.filePath(shot.name + QStringLiteral(".png"));
        if (renderSettings(shot, path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "%s: could not render\n", qPrintable(shot.name));
            ++failures;
        }
    }
    // The gallery and the Settings window need neither the service nor a token, so a run for those
    // alone ends here without starting one.
    if (wanted.isEmpty()) {
        return failures == 0 ? 0 : 1;
    }

    AppScreens::registerAll();
    // The sheet gets the same probe object that the states change through connectProbe(). The
    // lambda takes a URL and reports success without doing anything with it.
    ConnectSheet::install({connectProbe(), {}, [](const QUrl&) { return true; }});
    // Held until main() returns, so a program started here is stopped by the destructor, on the
    // error return below as well.
    auto service = parser.isSet(serviceOption)
                       ? std::make_unique<StandInService>(QUrl(parser.value(serviceOption)))
                       : std::make_unique<StandInService>(QStringLiteral(ORLUNE_DEV_SERVICE_PATH));
    // With no valid origin the token is not asked for, so error() still holds the reason why the
    // start failed and not that of a pointless request.
    const QString token = service->origin().isValid() ? service->token() : QString();
    if (token.isEmpty()) {
        std::fprintf(stderr, "no stand-in service: %s\n", qPrintable(service->error()));
        return 1;
    }
    MemorySecretStore secrets;
    // The backend is a pointer to a local object, which is why it is set back to null before
    // main() returns.
    OrluneAuthStore::setBackend(&secrets);
    // The session and the origin must be in place before the first window is made, because a
    // window sends its requests as it opens. The e-mail is the one that token() asks for.
    OrluneAuthStore::save({.token = token,
                           .email = QStringLiteral("juno.whitlock@example.net"),
                           .username = QStringLiteral("juno"),
                           .hasAppAccess = true});
    ServiceOrigin::set(service->origin());

    for (const Shot& shot : wanted) {
        service->reset();
        // Each state gets a controller and window of its own, destroyed at the end of the round,
        // so an open card or sheet does not show up in the next picture.
        ThreadWindowController controller([] {});
        controller.presentThread();
        QQuickWindow* window = controller.window();
        // prepare is called only if the window was exposed in time.
        const bool ready = waitFor([window] { return window->isExposed(); }) &&
                           shot.prepare(*controller.model(), *service);
        // Gives the last changes made by prepare time to be painted before the grab.
        settle();
        const QString path = out.filePath(shot.name + QStringLiteral(".png"));
        // Nothing is written for a state that was not reached, since a PNG of some other state
        // under this name would pass for a good one.
        const bool saved =
            ready &&
            (shot.picture ? shot.picture(*controller.model()) : window->grabWindow()).save(path);
        // A request a state started (a capture on its way, a screen loading) is answered before
        // the next state, so none is left in flight when the tool ends.
        if (!waitFor(requestsSettled)) {
            std::fprintf(stderr, "%s: a request is still unanswered\n", qPrintable(shot.name));
            // A state can count twice, here and for a failed save below. That does no harm,
            // because the exit code depends only on whether the count is zero.
            ++failures;
        }
        if (!saved) {
            std::fprintf(stderr, "%s: could not render\n", qPrintable(shot.name));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    // Answered replies are deleted later; let that happen while the application still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Done while secrets still exists, so the auth store is not left with a pointer to a destroyed
    // object.
    OrluneAuthStore::setBackend(nullptr);
    return failures == 0 ? 0 : 1;
}
