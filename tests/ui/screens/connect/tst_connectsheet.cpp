// The Connect sheet in its hosts, driven as a user drives it: clicks at items' centres and key
// presses, against a scripted probe and service. The main window is one host; a bare window
// of the Settings window's smallest size, serving the same three requests, is the other.
#include "ConnectSheet.h"
#include "DiskAccessWording.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "QuickItems.h"
#include "ScriptedConnect.h"
#include "TestHome.h"
#include "ThreadWindowController.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtQuickTest/quicktest.h>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

// Each test gets a new scripted probe and client, which the installed sheet uses in place of the
// real ones. A test first scripts the probe, then opens the sheet, then releases the client's
// answers and reads the items on screen. The helpers find everything through window_, so pointing
// it at another window moves them all to another host.
class ConnectSheetTest : public QObject {
    Q_OBJECT

private:
    // An optional, so that init can build a new home for each test and cleanup can end it at a
    // chosen moment, after the controller is gone.
    std::optional<TestHome> home_;
    // Shared with the installed sheet: the test keeps its own handle to set facts before the sheet
    // opens and to finish installs afterwards.
    std::shared_ptr<ScriptedConnectProbe> probe_;
    std::shared_ptr<ScriptedConnectClient> client_;
    std::unique_ptr<ThreadWindowController> controller_;
    // Not owned. It belongs to the controller or to a test's local view, so it is valid only
    // between init and cleanup and must be pointed back before a local view goes.
    QQuickWindow* window_ = nullptr;
    // Counts calls of the callback given to the controller. One test object runs every test and
    // data row, so init sets it back to zero.
    int settingsOpened_ = 0;

    // Searches again on each call, because items come and go with the sheet. The tests take null
    // to mean that the item is not shown.
    QQuickItem* item(const QString& name) { return findItem(window_->contentItem(), name, true); }

    bool shown(const QString& name) { return item(name) != nullptr; }

    // A missing item and a blank one both give an empty string, so comparisons should expect
    // non-empty text, as the ones here do.
    QString text(const QString& name) {
        QQuickItem* found = item(name);
        return found ? found->property("text").toString() : QString();
    }

    // Works out the middle in the item's own coordinates and maps it to the scene, where mouse
    // events are aimed. A 100 by 40 item at (20, 10) gives (50, 20) inside itself and (70, 30) in
    // the window.
    QPoint centreOf(QQuickItem* target) {
        return target->mapToScene(QPointF(target->width(), target->height()) / 2).toPoint();
    }

    // The check keeps a null item from reaching centreOf. On failure it returns from this helper,
    // not from the test that called it.
    void click(const QString& name) {
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(u"not shown: "_s + name));
        QTest::mouseClick(window_, Qt::LeftButton, {}, centreOf(target));
    }

    // Empty when no item has the focus, which then fails the startsWith checks on the name.
    QString focusedName() {
        QQuickItem* focused = window_->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    // The main window with the Connect sheet opened from its Connect button, facts read and the
    // service answered.
    void openFromTheWindow(const QString& line, bool connected, bool frog, int supports) {
        // The probe has to be scripted before this click, since the sheet reads its facts as it
        // appears.
        click(u"connectButton"_s);
        QTRY_VERIFY(shown(u"connectCard"_s));
        // The sheet asks the service only after it has read the facts. The probe is not holding
        // them back here, so both requests are waiting by the time the card shows.
        client_->answerSync(line, connected);
        client_->answerToday(frog, supports);
        // The answers add lines and buttons, and layouts settle at polish. Without this wait a
        // click or a measured box could use positions from before the change.
        QVERIFY(QQuickTest::qWaitForPolish(window_));
    }

    void useWindow(QQuickWindow* window) { window_ = window; }

private slots:
    // The graphics API must be chosen before the first window is made. This runs once, ahead of
    // every init, and the software renderer needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        home_.emplace();
        probe_ = std::make_shared<ScriptedConnectProbe>();
        client_ = std::make_shared<ScriptedConnectClient>();
        settingsOpened_ = 0;
        // Empty screens for every tab, so the window can open without any real screen taking part
        // in the test.
        for (const OrluneTab tab : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
        }
        // The link opener reports success without opening anything, and the last value says that
        // this desktop has a handler app, so that install is offered. This comes before the
        // controller, so the window finds the scripted sheet.
        ConnectSheet::install({probe_, client_, [](const QUrl&) { return true; }, true});
        controller_ = std::make_unique<ThreadWindowController>([this] { ++settingsOpened_; });
        controller_->presentThread();
        useWindow(controller_->window());
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    // The window and its sheet go first, while the home still exists. The registration is not part
    // of the controller and would outlast it, so it is cleared separately.
    void cleanup() {
        controller_.reset();
        OrluneScreens::setConnectSheet({});
        home_.reset();
    }

    void showsTheChecklistOverTheWindow() {
        probe_->session = true;
        // In order: disk access status, key, handler, background sync, link handler. Here access
        // is granted and the link is registered, with nothing else in place, so both install
        // buttons are offered.
        probe_->facts = {FdaStatus::granted, false, false, false, true};
        openFromTheWindow(u"iMessage connected · 12 turns"_s, true, true, 2);

        QCOMPARE(text(u"connectRow_signInDetail"_s), u"signed in"_s);
        QCOMPARE(text(u"connectRow_imessageDetail"_s), u"connected"_s);
        QCOMPARE(text(u"connectRow_mcpKeyDetail"_s), u"optional"_s);
        // The key and background sync are both missing, yet only the second is a warning: the key
        // is optional and its circle stays faint.
        QCOMPARE(item(u"connectRow_mcpKeyCircle"_s)->property("color").value<QColor>(),
                 OrluneTheme::textFaint());
        QCOMPARE(item(u"connectRow_backgroundSyncCircle"_s)->property("color").value<QColor>(),
                 OrluneTheme::warn());
        QCOMPARE(text(u"connectMessage_syncHint"_s), u"iMessage connected · 12 turns"_s);
        // The frog counts as one item beside the two supports: 1 + 2 = 3.
        QCOMPARE(text(u"connectMessage_momentCount"_s), u"3 items ready in Today"_s);
        QCOMPARE(text(u"connectAction_refreshTodayLabel"_s), u"Refresh Today"_s);
        QVERIFY(shown(u"connectAction_installBackgroundSync"_s));
        QVERIFY(!shown(u"connectAction_grantAccess"_s));

        // Buttons stack in order, full width, inside the card.
        QQuickItem* card = item(u"connectCard"_s);
        QVERIFY(card->width() <= 400);
        // Starts below zero so that a first button at the very top would pass. From then on it
        // holds the last bottom edge: after a button ending at 100, one starting at 100 fails and
        // one at 101 passes.
        qreal previous = -1;
        for (const QString& name :
             {u"connectAction_refreshToday"_s, u"connectAction_openConnectors"_s,
              u"connectAction_installHandler"_s, u"connectAction_installBackgroundSync"_s,
              u"connectAction_openSettings"_s}) {
            QQuickItem* button = item(name);
            QVERIFY2(button, qPrintable(name));
            const QRectF box = button->mapRectToItem(card, button->boundingRect());
            QVERIFY2(box.top() > previous, qPrintable(name + u' ' + QString::number(box.top()) +
                                                      u' ' + QString::number(previous)));
            // Every button is 40 narrower than the card, so a card 400 wide has buttons of 360.
            QCOMPARE(box.width(), card->width() - 40);
            QVERIFY(box.bottom() <= card->height());
            previous = box.bottom();
        }
    }

    // Each way out, with what it asks of the window.
    void closesThroughItsActions_data() {
        QTest::addColumn<FdaStatus>("access");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("settings");
        QTest::addColumn<int>("refreshes");
        QTest::newRow("Done") << FdaStatus::granted << u"connectDone"_s << 0 << 0;
        QTest::newRow("a click outside the card")
            << FdaStatus::granted << u"connectSheetDim"_s << 0 << 0;
        QTest::newRow("Refresh Today")
            << FdaStatus::granted << u"connectAction_refreshToday"_s << 0 << 1;
        QTest::newRow("Open Settings")
            << FdaStatus::granted << u"connectAction_openSettings"_s << 1 << 0;
        // This button takes the place of Open Settings when access is denied, hence the different
        // status, and it asks for the same window.
        QTest::newRow("Check Messages Access")
            << FdaStatus::denied << u"connectAction_grantAccess"_s << 1 << 0;
    }

    void closesThroughItsActions() {
        QFETCH(FdaStatus, access);
        QFETCH(QString, target);
        // The refresh is announced on the shared notifications object, not by the sheet, and the
        // spy must listen before the click.
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        probe_->facts.fdaStatus = access;
        // The frog makes one item for Today. With none, Refresh Today would not be offered and its
        // row could not click it.
        openFromTheWindow(u"line"_s, true, true, 0);
        if (target == u"connectSheetDim") {
            // Near the top-left corner, well away from the card.
            QTest::mouseClick(window_, Qt::LeftButton, {},
                              item(target)->mapToScene(QPointF(8, 8)).toPoint());
        } else {
            click(target);
        }
        QTRY_VERIFY(!shown(u"connectCard"_s));
        // The window's model has to agree that the sheet is closed, not just the items on screen.
        QVERIFY(!controller_->model()->showConnect());
        QTEST(settingsOpened_, "settings");
        // QTEST needs the same type as the column, which is int, so the count is converted.
        QTEST(int(refresh.count()), "refreshes");
    }

    // The links and installs leave the sheet open; a click on the card's body does nothing.
    void staysOpenForItsOwnWork() {
        probe_->facts.fdaStatus = FdaStatus::granted;
        openFromTheWindow(u"line"_s, false, false, 0);
        // The intro is plain text on the card, so this click must not fall through to the dim
        // behind it, which closes the sheet.
        click(u"connectIntro"_s);
        click(u"connectAction_openConnectors"_s);
        click(u"connectAction_installBackgroundSync"_s);
        QVERIFY(shown(u"connectCard"_s));
        QTRY_COMPARE(text(u"connectAction_installBackgroundSyncLabel"_s),
                     u"Installing background sync…"_s);
        QVERIFY(!item(u"connectAction_installBackgroundSync"_s)->isEnabled());
        QCOMPARE(text(u"connectMessage_backgroundSyncMessage"_s), u"Installing…"_s);
        probe_->finishInstall(true, true);
        QTRY_VERIFY(!shown(u"connectAction_installBackgroundSync"_s));
        QCOMPARE(text(u"connectRow_backgroundSyncDetail"_s), u"installed"_s);
    }

    // Tab and Shift+Tab stay among the sheet's buttons, Space presses one, Escape closes.
    void keepsTheKeyboard() {
        probe_->facts.fdaStatus = FdaStatus::granted;
        openFromTheWindow(u"line"_s, true, false, 0);
        QStringList reached;
        // Five buttons are offered here, Done and four actions, as nothing is ready in Today.
        // Eight presses therefore go past the last one and show where the focus goes next.
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(window_, Qt::Key_Tab);
            reached << focusedName();
        }
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(window_, Qt::Key_Backtab);
            reached << focusedName();
        }
        for (const QString& name : reached) {
            QVERIFY2(name.startsWith(u"connect"_s), qPrintable(reached.join(u", "_s)));
        }
        QVERIFY2(reached.contains(u"connectDone"_s), qPrintable(reached.join(u", "_s)));
        QVERIFY(reached.contains(u"connectAction_installBackgroundSync"_s));

        // Ends only because the check above has shown that Tab reaches this button; without that
        // it could spin forever.
        while (focusedName() != u"connectAction_installBackgroundSync") {
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        QTest::keyClick(window_, Qt::Key_Space);
        QCOMPARE(probe_->installs.size(), 1);
        // The button is disabled while it runs; the keyboard stays in the sheet.
        QTRY_COMPARE(text(u"connectAction_installBackgroundSyncLabel"_s),
                     u"Installing background sync…"_s);
        QVERIFY2(focusedName().startsWith(u"connect"_s), qPrintable(focusedName()));
        QTest::keyClick(window_, Qt::Key_Tab);
        QVERIFY2(focusedName().startsWith(u"connect"_s), qPrintable(focusedName()));

        // The install is still unfinished at this point, and Escape must close the sheet all the
        // same.
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"connectCard"_s));
    }

    // Hiding and showing again gives a fresh sheet that reads everything again; what the
    // earlier one was waiting for never shows in it.
    void everyShowingStartsAfresh() {
        probe_->facts.fdaStatus = FdaStatus::granted;
        openFromTheWindow(u"first line"_s, false, false, 0);
        click(u"connectAction_installBackgroundSync"_s);
        QTRY_VERIFY(shown(u"connectMessage_backgroundSyncMessage"_s));
        // Makes the open sheet read the facts and ask the service a second time. The first answers
        // are already in, so one sync request is left waiting when the sheet closes.
        OrluneNotifications::postMcpKeyProvisioned();
        QCOMPARE(client_->syncStatuses.size(), 1);
        click(u"connectDone"_s);
        QTRY_VERIFY(!shown(u"connectCard"_s));

        // Changed between the showings, so the "unreadable" row below can only come from a new
        // read.
        probe_->facts.fdaStatus = FdaStatus::denied;
        click(u"connectButton"_s);
        QTRY_VERIFY(shown(u"connectCard"_s));
        // One read at the first opening, one for the provisioning, one at the second opening.
        QCOMPARE(probe_->factReads, 3);
        QCOMPARE(text(u"connectRow_diskAccessDetail"_s), u"unreadable"_s);
        // The earlier sheet's answers and install arrive now.
        client_->answerSync(u"for the earlier sheet"_s, true);
        client_->answerToday(true, 1);
        probe_->finishInstall(false, false, u"late"_s);
        QVERIFY(!shown(u"connectMessages"_s));
        // The client answers the oldest waiting request first, so the answers above went to the
        // earlier sheet and this one reaches the new sheet.
        client_->answerSync(u"second line"_s, false);
        QTRY_COMPARE(text(u"connectMessage_syncHint"_s), u"second line"_s);
        QVERIFY(!shown(u"connectMessage_backgroundSyncMessage"_s));
        // The install button is the new sheet's own: offered where this platform offers it at
        // this status, and not busy with the earlier sheet's run.
        const bool offered =
            DiskAccessWording::connectTexts(FdaStatus::denied).offersBackgroundInstall;
        QCOMPARE(shown(u"connectAction_installBackgroundSync"_s), offered);
        if (offered) {
            QCOMPARE(text(u"connectAction_installBackgroundSync"_s), u"Install background sync"_s);
        }
    }

    // In a host as small as the Settings window's smallest, long messages scroll and every
    // button stays whole in view.
    void buttonsStayInViewInASmallHost() {
        probe_->facts.fdaStatus = FdaStatus::granted;
        QQuickView host;
        // The engine must be ready before setSource loads the sheet's QML into it.
        OrluneScreens::prepareEngine(host.engine());
        // Makes the sheet take the view's size, so that 440 by 480 is what it has to fit in.
        host.setResizeMode(QQuickView::SizeRootObjectToView);
        host.resize(440, 480);
        host.setSource(ConnectSheet::qml());
        QVERIFY2(host.status() == QQuickView::Ready, qPrintable(host.errors().value(0).toString()));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        useWindow(&host);
        // Runs on every way out, a failed check included. It is declared after host, so it runs
        // before host is destroyed and window_ never points at a dead view.
        const auto back = qScopeGuard([this] { useWindow(controller_->window()); });

        // 45 characters eight times over make a line of 360, which has to wrap many times at this
        // width.
        const QString longLine =
            QString(u"the service has a lot to say about this sync "_s).repeated(8);
        client_->answerSync(longLine, false);
        client_->answerToday(true, 3);
        click(u"connectAction_installBackgroundSync"_s);
        click(u"connectAction_installHandler"_s);
        // A failed run shows its output as the message, so the two runs add about twelve lines
        // each.
        probe_->finishInstall(false, false, QString(u"companion output line\n"_s).repeated(12));
        probe_->finishInstall(false, false, QString(u"another long output\n"_s).repeated(12));
        QTRY_VERIFY(shown(u"connectMessage_handlerMessage"_s));
        QVERIFY(QQuickTest::qWaitForPolish(window_));

        for (const QString& name :
             {u"connectDone"_s, u"connectAction_refreshToday"_s, u"connectAction_openConnectors"_s,
              u"connectAction_installHandler"_s, u"connectAction_installBackgroundSync"_s,
              u"connectAction_openSettings"_s}) {
            QQuickItem* button = item(name);
            QVERIFY2(button, qPrintable(name));
            const QRectF box = button->mapRectToScene(button->boundingRect());
            // Measured in the scene, so a button counts as in view only if it lies wholly between
            // 0 and 480.
            QVERIFY2(box.top() >= 0 && box.bottom() <= host.height(), qPrintable(name));
        }
        // The root is a QML type that C++ knows only as an item, so its signal has to be named by
        // string.
        QSignalSpy closed(host.rootObject(), SIGNAL(closeRequested()));
        click(u"connectAction_openSettings"_s);
        QCOMPARE(closed.count(), 1);
    }
};

QTEST_MAIN(ConnectSheetTest)
#include "tst_connectsheet.moc"
