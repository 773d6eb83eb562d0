/*
 * Checks that a user of assistive technology can reach what the main window displays. Each data
 * row names a screen state and one text it must contain; a show helper opens the window on that
 * state, answers the scripted client's requests with fixed data and waits until a known item
 * appears. The test then walks the window twice, once for texts the accessibility tree lacks and
 * once for the names it offers. The order within a helper matters: open, wait for the request,
 * answer it, wait for the item. cleanup() takes the window and the shared connect sheet down again
 * between rows.
 */
#include "AccessibleTexts.h"
#include "ConnectSheet.h"
#include "KnowFixtures.h"
#include "KnowScreen.h"
#include "MainWindowTest.h"
#include "QuickItems.h"
#include "ReadFixtures.h"
#include "ReadScreen.h"
#include "ScriptedConnect.h"
#include "ScriptedKnowClient.h"
#include "ScriptedReadClient.h"
#include "ScriptedShareDialogs.h"
#include "ScriptedTodayClient.h"
#include "TodayFixtures.h"
#include "TodayScreen.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Two pairs share a helper: today and quickSetup go to showToday(), read and receipts to
// showRead(), with a bool telling them apart.
enum class Screen { today, quickSetup, read, receipts, know, connect };

} // namespace

// Lets addColumn() and QFETCH carry a Screen through the data table. It stands at global scope
// because the macro specialises a Qt template.
Q_DECLARE_METATYPE(Screen)

// Every text the main window's screens show can be read from the accessibility bus, in the
// screens' main states, against scripted services.
class ScreenAccessibilityTest : public MainWindowTest {
    Q_OBJECT

private:
    // Looks the item up afresh on each call, so no pointer is kept while a screen rebuilds its
    // items. Null means not found, and shown() rests on that.
    QQuickItem* item(const QString& name) { return findItem(window_->contentItem(), name, true); }
    bool shown(const QString& name) { return item(name) != nullptr; }
    // A failing QVERIFY in here leaves this helper only, not the test that called it.
    void click(const QString& name) {
        // Positions and sizes are final only after polishing; without the wait the click could
        // land where the item used to be.
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        QQuickItem* target = item(name);
        QVERIFY2(target, qPrintable(u"not shown: "_s + name));
        // Clicks the item's centre in window coordinates: an item of 100 by 40 is hit at its own
        // (50, 20), wherever it lies in the scene.
        QTest::mouseClick(
            window_, Qt::LeftButton, {},
            target->mapToScene(QPointF(target->width(), target->height()) / 2).toPoint());
    }

    void showToday(bool quickSetup) {
        auto client = std::make_shared<ScriptedTodayClient>();
        // The factory captures the shared pointer by value, so the client outlives this helper for
        // as long as the screen's factory is kept.
        openWindow(OrluneTab::today, TodayScreen::screen([client] { return client; }));
        QTRY_COMPARE(client->onboardings.size(), 1);
        // The onboarding answer decides which of the two states appears. The day's fetch is
        // answered in both cases.
        ScriptedTodayClient::succeed(client->onboardings,
                                     quickSetup ? TodayFixtures::question(u"who matters most?"_s)
                                                : TodayFixtures::complete());
        ScriptedTodayClient::succeed(client->fetches, TodayFixtures::fullDay());
        QTRY_VERIFY(shown(quickSetup ? u"quickSetup"_s : u"frogCard"_s));
    }

    void showRead(bool receipts) {
        auto client = std::make_shared<ScriptedReadClient>();
        auto dialogs = std::make_shared<ScriptedShareDialogs>();
        openWindow(OrluneTab::read, ReadScreen::screen([client] { return client; }, dialogs));
        click(u"tabRead"_s);
        QTRY_COMPARE(client->fetches.size(), 1);
        // The receipt's text is the sample of the "read, receipts" row, while the card's body
        // below is that of the "read" row, so each row looks for content of its own state.
        const QJsonObject receipt{{u"text"_s, u"the studio can wait"_s},
                                  {u"claim_support"_s, u"strong"_s}};
        ScriptedReadClient::succeed(
            client->fetches,
            ReadClient::Deck{
                {ReadFixtures::card(
                     u"w1"_s, {{u"body"_s, u"the studio goes first"_s},
                               {u"sheet"_s, QJsonObject{{u"receipts"_s, QJsonArray{receipt}}}}}),
                 ReadFixtures::card(u"w2"_s)},
                false,
                false});
        QTRY_VERIFY(shown(u"weaveCard"_s));
        if (receipts) {
            click(u"seeProof"_s);
            QTRY_VERIFY(shown(u"receiptsSheet"_s));
        }
    }

    void showKnow() {
        auto client = std::make_shared<ScriptedKnowClient>();
        openWindow(OrluneTab::know, KnowScreen::screen([client] { return client; }));
        click(u"tabKnow"_s);
        QTRY_COMPARE(client->fetches.size(), 1);
        ScriptedKnowClient::succeed(
            client->fetches,
            KnowFixtures::knows({u"crypto price alerts"_s},
                                {KnowFixtures::veto(u"gym reminders"_s, u"fade"_s)},
                                {KnowFixtures::belief(102, u"wheel night"_s, u"thursdays"_s)},
                                {{u"intent"_s, u"more clay, less email"_s}}));
        QTRY_VERIFY(shown(u"knowSections"_s));
    }

    void showConnect() {
        auto probe = std::make_shared<ScriptedConnectProbe>();
        auto client = std::make_shared<ScriptedConnectClient>();
        // The probe's facts are set before the sheet is installed and the window opened, so the
        // card starts from a signed-in state.
        probe->session = true;
        probe->facts.fdaStatus = FdaStatus::granted;
        // The link opener ignores its URL and reports success, so the test opens nothing outside
        // itself.
        ConnectSheet::install({probe, client, [](const QUrl&) { return true; }, true});
        openWindow(OrluneTab::today, OrluneScreens::emptyScreen());
        click(u"connectButton"_s);
        QTRY_VERIFY(shown(u"connectCard"_s));
        client->answerSync(u"iMessage connected · 12 turns"_s, true);
        client->answerToday(true, 2);
        // Kept in members because the locals end here while the card is still open; cleanup() lets
        // them go after closing the window.
        connectClient_ = client;
        connectProbe_ = probe;
    }

    std::shared_ptr<ScriptedConnectClient> connectClient_;
    std::shared_ptr<ScriptedConnectProbe> connectProbe_;

private slots:
    // The graphics API has to be chosen before the first Quick window exists. Software rendering
    // needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void cleanup() {
        closeWindow();
        // The connect sheet is static state, so it is emptied here to keep one row's sheet out of
        // the next row's window.
        OrluneScreens::setConnectSheet({});
        connectClient_.reset();
        connectProbe_.reset();
    }

    void everyTextReachesTheAccessibilityBus_data() {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("sample"); // one text the screen must show

        QTest::newRow("today") << Screen::today << u"one thing needs you."_s;
        QTest::newRow("today, quick setup") << Screen::quickSetup << u"who matters most?"_s;
        QTest::newRow("read") << Screen::read << u"the studio goes first"_s;
        QTest::newRow("read, receipts") << Screen::receipts << u"the studio can wait"_s;
        QTest::newRow("know") << Screen::know << u"wheel night"_s;
        QTest::newRow("connect") << Screen::connect << u"Sign in: signed in"_s;
    }

    void everyTextReachesTheAccessibilityBus() {
        QFETCH(Screen, screen);
        QFETCH(QString, sample);

        switch (screen) {
        case Screen::today:
        case Screen::quickSetup:
            showToday(screen == Screen::quickSetup);
            break;
        case Screen::read:
        case Screen::receipts:
            showRead(screen == Screen::receipts);
            break;
        case Screen::know:
            showKnow();
            break;
        case Screen::connect:
            showConnect();
            break;
        }
        // A failure inside a show helper returns to this point. Without this check the walk would
        // run over a half-built screen and report misleading texts.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Lets pending layout finish, so that both walks below see the settled items.
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        const QStringList unread = unreadTexts(window_);
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u" | "_s)));
        // The walk saw the screen's content, not just the frame.
        const QStringList names = accessibleNames(window_);
        QVERIFY2(names.contains(sample), qPrintable(names.join(u" | "_s)));
    }
};

QTEST_MAIN(ScreenAccessibilityTest)
#include "tst_screenaccessibility.moc"
