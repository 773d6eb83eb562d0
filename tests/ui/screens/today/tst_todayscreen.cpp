#include "MainWindowTest.h"
#include "NativeTodayView.h"
#include "QuickItems.h"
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
using TodayFixtures::fullDay;
using TodayFixtures::question;

// The Today tab in the real main window, driven as a user drives it: clicks at items' centres and
// key presses, against a scripted service. The window opens on Today.
class TodayScreenTest : public MainWindowTest {
    Q_OBJECT

private:
    std::shared_ptr<ScriptedTodayClient> client_;

    QQuickItem* item(const QString& name) {
        QQuickItem* shownItem = findItem(window_->contentItem(), name, true);
        return shownItem ? shownItem : findItem(window_->contentItem(), name);
    }

    // True when the item exists and is visible with all its parents.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->height() > 0;
    }

    QString text(const QString& name) { return item(name)->property("text").toString(); }

    void clickAt(QQuickItem* target, QPointF local) {
        QTest::mouseClick(window_, Qt::LeftButton, {}, target->mapToScene(local).toPoint());
    }

    // True once an opening part has reached its full height.
    bool opened(const QString& name) {
        QQuickItem* found = item(name);
        return shown(name) && found->height() == found->implicitHeight();
    }

    void click(const QString& name) {
        // Columns place their items when the window polishes; a click before that lands where
        // the item was.
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(u"not shown: "_s + name));
        clickAt(target, QPointF(target->width(), target->height()) / 2);
    }

    // Presses Tab until the item `name` has the keyboard; false when it never gets it.
    bool tabTo(const QString& name) {
        QQuickItem* target = item(name);
        for (int presses = 0; target && !target->hasActiveFocus() && presses < 40; ++presses) {
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        return target && target->hasActiveFocus();
    }

    // The keyboard is in the item or in a part of it (an editor's text input).
    bool hasKeyboard(const QString& name) {
        QQuickItem* found = item(name);
        QQuickItem* focus = window_->activeFocusItem();
        return found && focus && (found == focus || found->isAncestorOf(focus));
    }

    NativeTodayView* view() {
        return qobject_cast<NativeTodayView*>(controller_->model()->screenModel());
    }

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        client_ = std::make_shared<ScriptedTodayClient>();
        openWindow(OrluneTab::today, TodayScreen::screen([this] { return client_; }));
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_VERIFY(shown(u"spinner"_s));
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, u"today"_s}));
    }

    void cleanup() { closeWindow(); }

    void quickSetupTakesTypedAnswersOneQuestionAtATime() {
        ScriptedTodayClient::succeed(client_->onboardings, question(u"what takes your time?"_s));
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QTRY_VERIFY(shown(u"quickSetup"_s));
        QCOMPARE(text(u"quickSetupQuestion"_s), u"what takes your time?"_s);
        client_->calls.clear();

        // The dimmed area takes a click and does nothing with it, not even reach the day below.
        QTest::mouseClick(window_, Qt::LeftButton, {},
                          item(u"quickSetup"_s)->mapToScene(QPointF(30, 30)).toPoint());
        click(u"quickSetupContinue"_s);
        QVERIFY(shown(u"quickSetup"_s));
        QVERIFY(client_->calls.isEmpty());

        click(u"quickSetupAnswer"_s);
        type(u"the studio"_s);
        QTest::keyClick(window_, Qt::Key_Return);
        type(u"and Teo"_s);
        click(u"quickSetupContinue"_s);
        QCOMPARE(client_->calls, QStringList{u"answer the studio\nand Teo"_s});
        ScriptedTodayClient::succeed(client_->answers, question(u"who matters most?"_s, 1));
        QTRY_COMPARE(text(u"quickSetupQuestion"_s), u"who matters most?"_s);
        QCOMPARE(text(u"quickSetupAnswer"_s), QString());

        click(u"quickSetupAnswer"_s);
        type(u"not this one"_s);
        click(u"quickSetupSkip"_s);
        QCOMPARE(client_->calls.last(), u"skip"_s);
        ScriptedTodayClient::succeed(client_->answers, TodayFixtures::complete());
        QTRY_VERIFY(!shown(u"quickSetup"_s));
        QCOMPARE(client_->calls.last(), u"today"_s);
    }

    // While the quick setup is up the keyboard stays on its card: Tab and Shift+Tab go round the
    // answer and its two buttons only, and Space acts on the card, never on the day beneath it
    // (the morning switch sits right before the card in the window's Tab order).
    void quickSetupKeepsTheKeyboard_data() {
        QTest::addColumn<QList<int>>("keys");

        QTest::newRow("shift+tab, space") << QList<int>{Qt::Key_Backtab, Qt::Key_Space};
        QTest::newRow("shift+tab round the card") << QList<int>{
            Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Space};
        QTest::newRow("tab round the card")
            << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space};
    }

    void quickSetupKeepsTheKeyboard() {
        QFETCH(QList<int>, keys);

        ScriptedTodayClient::succeed(client_->onboardings, question(u"what takes your time?"_s));
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QTRY_VERIFY(shown(u"quickSetup"_s));
        QVERIFY(item(u"morningCheckbox"_s));
        client_->calls.clear();

        click(u"quickSetupAnswer"_s);
        QCOMPARE(window_->activeFocusItem()->objectName(), u"quickSetupAnswerInput"_s);
        QSet<QString> reached;
        for (const int key : keys) {
            if (key == Qt::Key_Backtab) {
                QTest::keyClick(window_, Qt::Key_Tab, Qt::ShiftModifier);
            } else {
                QTest::keyClick(window_, Qt::Key(key));
            }
            QQuickItem* focus = window_->activeFocusItem();
            QVERIFY(focus);
            QVERIFY2(item(u"quickSetupCard"_s)->isAncestorOf(focus),
                     qPrintable(u"focus left the card for "_s + focus->objectName()));
            reached << focus->objectName();
        }
        for (const QString& call : std::as_const(client_->calls)) {
            QVERIFY2(!call.startsWith(u"morning"_s), qPrintable(call));
        }
        if (keys.size() > 2) {
            QCOMPARE(reached, (QSet<QString>{u"quickSetupAnswerInput"_s, u"quickSetupSkip"_s,
                                             u"quickSetupContinue"_s}));
        }
    }

    // The card keeps the keyboard: it starts in the editor, Tab and Shift+Tab go round the editor
    // and the two buttons, and no key reaches the day underneath until the card goes.
    void quickSetupHandsTheKeyboardOnWhenItGoes() {
        ScriptedTodayClient::succeed(client_->onboardings, question(u"what takes your time?"_s));
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QTRY_VERIFY(shown(u"quickSetup"_s));
        QTRY_VERIFY(hasKeyboard(u"quickSetupAnswer"_s));
        client_->calls.clear();

        type(u"the studio"_s);
        const QStringList round{u"quickSetupSkip"_s, u"quickSetupContinue"_s, u"quickSetupAnswer"_s,
                                u"quickSetupSkip"_s};
        for (const QString& next : round) {
            QTest::keyClick(window_, Qt::Key_Tab);
            QVERIFY2(hasKeyboard(next), qPrintable(next));
        }
        QTest::keyClick(window_, Qt::Key_Backtab);
        QVERIFY(hasKeyboard(u"quickSetupAnswer"_s));
        QTest::keyClick(window_, Qt::Key_Backtab);
        QVERIFY(hasKeyboard(u"quickSetupContinue"_s));
        QVERIFY(client_->calls.isEmpty());
        QTest::keyClick(window_, Qt::Key_Space);
        QCOMPARE(client_->calls, QStringList{u"answer the studio"_s});

        // Once the card goes, Tab goes on into the day.
        ScriptedTodayClient::succeed(client_->answers, TodayFixtures::complete());
        QTRY_VERIFY(!shown(u"quickSetup"_s));
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QVERIFY(tabTo(u"frogHeader"_s));
    }

    void itemsOpenAndTakeFeedbackByClicks() {
        ScriptedTodayClient::succeed(client_->onboardings, TodayFixtures::complete());
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QTRY_VERIFY(shown(u"frogCard"_s));
        QCOMPARE(text(u"headline"_s), u"one thing needs you."_s);
        QVERIFY(shown(u"frogWhy"_s));
        client_->calls.clear();

        // A tap on the card opens it; a tap on its answers does not close it.
        click(u"frogLabel"_s);
        QTRY_VERIFY(opened(u"frogReceipt"_s));
        QVERIFY(!shown(u"frogWhy"_s));
        click(u"frogActionsDone"_s);
        QCOMPARE(client_->calls, QStringList{u"feedback frog done"_s});
        QCOMPARE(view()->expandedItemId(), u"frog"_s);
        click(u"frogActionsMenu"_s);
        QTRY_VERIFY(shown(u"feedbackMenu"_s));
        QCOMPARE(view()->expandedItemId(), u"frog"_s);
        // A click beside the menu closes it and sends nothing.
        click(u"headline"_s);
        QTRY_VERIFY(!shown(u"feedbackMenu"_s));
        QCOMPARE(client_->calls.size(), 1);

        // Opening a quick win closes the hard one.
        click(u"supportRow_bHeader"_s);
        QTRY_VERIFY(!shown(u"frogReceipt"_s));
        QTRY_VERIFY(shown(u"supportRow_bActionsMenu"_s));
        click(u"supportRow_bActionsMenu"_s);
        QTRY_VERIFY(shown(u"menuWrong"_s));
        click(u"menuWrong"_s);
        QCOMPARE(client_->calls.last(), u"feedback b wrong"_s);
        QTRY_VERIFY(!shown(u"feedbackMenu"_s));

        ScriptedTodayClient::succeed(
            client_->feedbacks, TodayFixtures::day(14, 0, true, {{u"declared"_s, u"rest"_s}}), 1);
        QTRY_COMPARE(text(u"statusLine"_s), u"got it — less like this tomorrow"_s);
        QTRY_VERIFY(!shown(u"frogCard"_s));
        QVERIFY(!shown(u"quickWins"_s));
        QVERIFY(shown(u"doneBlock"_s));
        QCOMPARE(text(u"doneBlock"_s), u"done for today."_s);
        QCOMPARE(text(u"declared"_s), u"making room for: rest"_s);
    }

    // Everything a click does to an item, keys do too: its label opens it, its "⋯" opens the menu,
    // which takes the keyboard, moves with Tab and the arrows, and gives the keyboard back when
    // Escape closes it.
    void itemsOpenAndTakeFeedbackByKeys_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("id");
        QTest::newRow("the hard one")
            << u"frogHeader"_s << u"frogReceipt"_s << u"frogActionsMenu"_s << u"frog"_s;
        QTest::newRow("a quick win") << u"supportRow_bHeader"_s << u"supportRow_bActions"_s
                                     << u"supportRow_bActionsMenu"_s << u"b"_s;
    }

    void itemsOpenAndTakeFeedbackByKeys() {
        QFETCH(QString, header);
        QFETCH(QString, details);
        QFETCH(QString, menu);
        QFETCH(QString, id);
        ScriptedTodayClient::succeed(client_->onboardings, TodayFixtures::complete());
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QTRY_VERIFY(shown(header));
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        client_->calls.clear();

        QVERIFY(tabTo(header));
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_VERIFY(opened(details));

        QVERIFY(tabTo(menu));
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(shown(u"feedbackMenu"_s));
        QVERIFY(hasKeyboard(u"menuWrong"_s));
        QTest::keyClick(window_, Qt::Key_Escape);
        QVERIFY(!shown(u"feedbackMenu"_s));
        QVERIFY(hasKeyboard(menu));

        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_VERIFY(hasKeyboard(u"menuWrong"_s));
        QTest::keyClick(window_, Qt::Key_Down);
        QVERIFY(hasKeyboard(u"menuNotImportant"_s));
        QTest::keyClick(window_, Qt::Key_Tab);
        QVERIFY(hasKeyboard(u"menuWrong"_s));
        QTest::keyClick(window_, Qt::Key_Backtab);
        QVERIFY(hasKeyboard(u"menuNotImportant"_s));
        QVERIFY(client_->calls.isEmpty());
        QTest::keyClick(window_, Qt::Key_Return);
        QCOMPARE(client_->calls, QStringList{u"feedback "_s + id + u" not_important"_s});
        QVERIFY(!shown(u"feedbackMenu"_s));
    }

    // An item may have "" for its id; it starts closed and opens and closes like any other.
    void itemWithAnEmptyIdOpensAndCloses_data() {
        QTest::addColumn<bool>("frog");
        QTest::newRow("the hard one") << true;
        QTest::newRow("a quick win") << false;
    }

    void itemWithAnEmptyIdOpensAndCloses() {
        QFETCH(bool, frog);
        const QJsonObject blank =
            TodayFixtures::item(QString(), u"send the schedule"_s, u"promised for friday"_s);
        const QJsonObject other = TodayFixtures::item(u"b"_s, u"keep wheel night"_s);
        ScriptedTodayClient::succeed(client_->onboardings, TodayFixtures::complete());
        ScriptedTodayClient::succeed(
            client_->fetches,
            TodayFixtures::day(
                14, 2, false,
                frog ? QJsonObject{{u"frog"_s, blank}, {u"supports"_s, QJsonArray{other}}}
                     : QJsonObject{{u"supports"_s, QJsonArray{blank, other}}}));
        const QString header = frog ? u"frogLabel"_s : u"supportRow_Header"_s;
        const QString details = frog ? u"frogReceipt"_s : u"supportRow_Actions"_s;
        QTRY_VERIFY(shown(header));
        QVERIFY(!shown(details));

        click(header);
        QTRY_VERIFY(opened(details));
        QVERIFY(!shown(u"supportRow_bActions"_s));
        click(header);
        QTRY_VERIFY(!shown(details));
    }

    void morningCheckboxRevertsWhenRefused() {
        ScriptedTodayClient::succeed(client_->onboardings, TodayFixtures::complete());
        ScriptedTodayClient::succeed(client_->fetches, fullDay(true));
        QTRY_VERIFY(shown(u"morningCheckbox"_s));
        client_->calls.clear();

        click(u"morningCheckbox"_s);
        QCOMPARE(client_->calls, QStringList{u"morning false"_s});
        QTRY_COMPARE(text(u"morningLine"_s), u"off until you toggle it on"_s);
        ScriptedTodayClient::fail(client_->mornings, u"texts are resting"_s);
        QTRY_COMPARE(text(u"statusLine"_s), u"texts are resting"_s);
        QVERIFY(text(u"morningLine"_s).startsWith(u"next text: "_s));
        QCOMPARE(client_->calls.size(), 1);

        // The box still follows clicks after being put back.
        click(u"morningCheckbox"_s);
        QCOMPARE(client_->calls.last(), u"morning false"_s);
        ScriptedTodayClient::succeed(client_->mornings, fullDay(false));
        QTRY_COMPARE(text(u"statusLine"_s), u"morning text off"_s);
        QCOMPARE(text(u"morningLine"_s), u"off until you toggle it on"_s);
    }

    void failedLoadShowsTheMessage() {
        ScriptedTodayClient::fail(client_->fetches, QString());
        QTRY_VERIFY(shown(u"errorText"_s));
        QCOMPARE(text(u"errorText"_s), u"could not load today."_s);
        QVERIFY(!shown(u"spinner"_s));
    }
};

QTEST_MAIN(TodayScreenTest)
#include "tst_todayscreen.moc"
