/*
 * Tests the app's view model with its surroundings replaced: captures go to a ScriptedCapture that
 * answers when the test says so, and delays run on a ManualScreenClock that moves only when
 * advanced. init() builds a new model for every run, and most tests then call its methods and read
 * its state straight away. They cover the tabs and hovering, the course of a capture from typing
 * to the closing card, and the connect sheet. Reload requests are observed through the shared
 * OrluneNotifications instance.
 */
#include "ManualScreenClock.h"
#include "OrluneAppViewModel.h"
#include "OrluneIcons.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTab.h"
#include "OrluneTheme.h"
#include "ScriptedCapture.h"
#include "TestHome.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using CaptureResult = OrluneAppViewModel::CaptureResult;
using CaptureCompletion = OrluneAppViewModel::CaptureCompletion;

using namespace std::chrono_literals;

class AppViewModelTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    // One clock serves all runs; init() makes it current and cleanup() withdraws it.
    ManualScreenClock clock_;
    // function() captures this object's address, so init() resets it by assignment and the object
    // stays where it is.
    ScriptedCapture capture_;
    int settingsOpened_ = 0;
    // Its callbacks point at settingsOpened_ and capture_. As the last member it is destroyed
    // before them.
    std::unique_ptr<OrluneAppViewModel> model_;

    // Expects the card to be closed, because toggling an open one would close it. Tests read
    // capture_.sent right afterwards, so the model has to hand the text over during
    // submitCapture().
    void typeAndSend(const QString& text) {
        model_->toggleCapture();
        model_->setCaptureText(text);
        model_->submitCapture();
    }

private slots:
    void init() {
        home_.emplace();
        // Comes before the model is made, so that whatever the model schedules lands on the manual
        // clock.
        ScreenClock::setCurrent(&clock_);
        capture_ = {};
        settingsOpened_ = 0;
        model_ = std::make_unique<OrluneAppViewModel>([this] { ++settingsOpened_; },
                                                      capture_.function());
    }

    void cleanup() {
        // Undoes init() in reverse: the model goes while its clock and home still exist. Tests
        // that already dropped the model are fine, as resetting an empty pointer does nothing.
        model_.reset();
        ScreenClock::setCurrent(nullptr);
        home_.reset();
    }

    void tabsFromRawValues_data() {
        QTest::addColumn<int>("raw");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("topBarName");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("icon");

        // The rows -1 and 3 lie just outside the valid range of 0 to 2 and must give no tab; their
        // text columns are never read.
        QTest::newRow("-1") << -1 << false << QString() << QString() << QString() << QString();
        QTest::newRow("0") << 0 << true << u"Today"_s << u"today"_s << u"Ctrl+1"_s
                           << OrluneIcons::glyph(OrluneIcons::sun);
        QTest::newRow("1") << 1 << true << u"Read"_s << u"read"_s << u"Ctrl+2"_s
                           << OrluneIcons::glyph(OrluneIcons::book);
        QTest::newRow("2") << 2 << true << u"Know"_s << u"know"_s << u"Ctrl+3"_s
                           << OrluneIcons::glyph(OrluneIcons::head);
        QTest::newRow("3") << 3 << false << QString() << QString() << QString() << QString();
    }

    void tabsFromRawValues() {
        QFETCH(int, raw);
        QFETCH(bool, exists);

        const std::optional<OrluneTab> tab = OrluneTabs::fromRaw(raw);
        QCOMPARE(tab.has_value(), exists);
        // Without this return, the checks below would dereference an empty optional.
        if (!tab) {
            return;
        }
        QCOMPARE(OrluneTabs::raw(*tab), raw);
        QTEST(OrluneTabs::label(*tab), "label");
        QTEST(OrluneTabs::topBarName(*tab), "topBarName");
        QTEST(OrluneTabs::shortcut(*tab).toString(), "shortcut");
        QTEST(OrluneTabs::icon(*tab), "icon");
        // The list must be ordered by raw value, so that a raw value also works as an index.
        QCOMPARE(OrluneTabs::allCases().at(raw), *tab);
    }

    void startsOnTodayWithEverythingClosed() {
        QCOMPARE(model_->activeTab(), OrluneTab::today);
        QCOMPARE(model_->activeTabName(), u"today"_s);
        QVERIFY(!model_->showCapture());
        QVERIFY(!model_->showConnect());
        QVERIFY(!model_->captureSending());
        QVERIFY(model_->captureText().isEmpty());
        QVERIFY(model_->captureStatus().isEmpty());
        // -1 stands for no tab under the pointer.
        QCOMPARE(model_->hoverTabRaw(), -1);
        QCOMPARE(model_->tabs().size(), 3);
    }

    void selectingATab() {
        QSignalSpy changed(model_.get(), &OrluneAppViewModel::activeTabChanged);
        model_->selectTab(2);
        QCOMPARE(model_->activeTab(), OrluneTab::know);
        QCOMPARE(model_->activeTabName(), u"know"_s);
        // Values without a tab are ignored: the selection stays, and the count below shows that no
        // change is signalled for them either.
        model_->selectTab(7);
        model_->selectTab(-1);
        QCOMPARE(model_->activeTab(), OrluneTab::know);
        QCOMPARE(changed.count(), 1);
    }

    // Each step is a tab's raw value, "+" for the pointer entering it or "-" for leaving it.
    void hoverFollowsThePointer_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("hovered");
        QTest::newRow("enter") << QStringList{u"+1"_s} << 1;
        QTest::newRow("enter, leave") << QStringList{u"+1"_s, u"-1"_s} << -1;
        QTest::newRow("leave first, then enter the next")
            << QStringList{u"+0"_s, u"-0"_s, u"+1"_s} << 1;
        // Leaving a tab clears the hover only if that tab still has it. Here 2 has taken over
        // before the leave from 1 arrives, so the late leave must not reset it to -1.
        QTest::newRow("enter the next before leaving the first")
            << QStringList{u"+1"_s, u"+2"_s, u"-1"_s} << 2;
        QTest::newRow("back up, entry first") << QStringList{u"+2"_s, u"+1"_s, u"-2"_s} << 1;
        QTest::newRow("off the bar after crossing")
            << QStringList{u"+1"_s, u"+2"_s, u"-1"_s, u"-2"_s} << -1;
        // Entering a tab that does not exist changes nothing, so 1 keeps the hover through both
        // events.
        QTest::newRow("no such tab") << QStringList{u"+1"_s, u"+7"_s, u"-7"_s} << 1;
    }

    void hoverFollowsThePointer() {
        QFETCH(QStringList, steps);
        for (const QString& step : steps) {
            // "+7" is split into the number 7 and true for entering; any other first character
            // means leaving.
            model_->tabHovered(step.mid(1).toInt(), step.startsWith(u'+'));
        }
        QTEST(model_->hoverTabRaw(), "hovered");
    }

    void buttonFill_data() {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("idle") << false << false << QColor(Qt::transparent);
        QTest::newRow("hovered") << false << true << OrluneTheme::sidebarHover();
        QTest::newRow("selected") << true << false << OrluneTheme::sidebarActive();
        // Selection wins over hovering: the fill is the same as without the pointer.
        QTest::newRow("selected and hovered") << true << true << OrluneTheme::sidebarActive();
    }

    void buttonFill() {
        QFETCH(bool, selected);
        QFETCH(bool, hovered);
        QTEST(model_->buttonFill(selected, hovered), "fill");
    }

    void captureButtonShowsWhatPressingItDoes() {
        QCOMPARE(model_->captureButtonLabel(), u"Capture"_s);
        QCOMPARE(model_->captureButtonIcon(), OrluneIcons::glyph(OrluneIcons::plus));
        model_->toggleCapture();
        QVERIFY(model_->showCapture());
        QCOMPARE(model_->captureButtonLabel(), u"Close"_s);
        QCOMPARE(model_->captureButtonIcon(), OrluneIcons::glyph(OrluneIcons::close));
        model_->toggleCapture();
        QVERIFY(!model_->showCapture());
    }

    void blankCaptureIsNotSent_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("spaces") << u"   "_s;
        QTest::newRow("line breaks and tabs") << u"\n \t\r\n  \n"_s;
        // These spaces are outside ASCII, so a check for plain spaces and tabs alone would let
        // them through.
        QTest::newRow("no-break and ideographic spaces") << u"\u00a0\u3000"_s;
    }

    void blankCaptureIsNotSent() {
        QFETCH(QString, text);
        model_->toggleCapture();
        model_->setCaptureText(text);
        QVERIFY(!model_->canSend());
        // Called although canSend() is false: the model itself has to refuse, not just the button
        // bound to that property.
        model_->submitCapture();
        QVERIFY(capture_.sent.isEmpty());
        QVERIFY(!model_->captureSending());
    }

    void sendsTheTrimmedTextOnce() {
        // Attached before typing, so it sees both changes of the property.
        QSignalSpy canSend(model_.get(), &OrluneAppViewModel::canSendChanged);
        typeAndSend(u"\n  teo called about saturday \n\n"_s);
        // Only the ends are trimmed; the spaces between the words stay.
        QCOMPARE(capture_.sent, QStringList{u"teo called about saturday"_s});
        QVERIFY(model_->captureSending());
        QCOMPARE(model_->sendLabel(), u"sending…"_s);
        QVERIFY(!model_->canSend());
        // Pressed again while on its way: nothing more is sent.
        model_->submitCapture();
        QCOMPARE(capture_.sent.size(), 1);
        QCOMPARE(canSend.count(), 2); // enabled by the text, disabled by sending
    }

    void successfulCapture_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("status");
        QTest::newRow("with a reply") << u"caught it."_s << u"caught it."_s;
        // With no reply to show, the status line falls back to a fixed word instead of staying
        // empty.
        QTest::newRow("empty reply") << QString() << u"captured"_s;
    }

    // The reply shows for two seconds, the thread reloads, then the card closes clean.
    void successfulCapture() {
        QFETCH(QString, reply);
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        typeAndSend(u"a note"_s);
        // No event loop runs between the answer and the checks, so the model must take the answer
        // in during this call.
        capture_.answer(CaptureResult::success(reply));

        QVERIFY(!model_->captureSending());
        QCOMPARE(model_->sendLabel(), u"send"_s);
        QVERIFY(model_->captureText().isEmpty());
        QTEST(model_->captureStatus(), "status");
        QCOMPARE(refresh.count(), 1);
        QVERIFY(model_->showCapture());

        // One millisecond before the delay ends the card is still up; the next advance reaches it
        // exactly. The two steps together pin the delay to the millisecond.
        clock_.advance(OrluneAppViewModel::captureCloseDelay - 1ms);
        QVERIFY(model_->showCapture());
        clock_.advance(1ms);
        QVERIFY(!model_->showCapture());
        QVERIFY(model_->captureStatus().isEmpty());
        // Opened again to check that the old status does not come back with the card.
        model_->toggleCapture();
        QVERIFY(model_->captureStatus().isEmpty());
    }

    void cardClosesAfterSuccessEvenIfReopened() {
        typeAndSend(u"a note"_s);
        capture_.answer(CaptureResult::success(u"ok"_s));
        // Closing and reopening does not cancel the close that the success has scheduled, so the
        // card still goes when the delay ends.
        model_->toggleCapture();
        model_->toggleCapture();
        QVERIFY(model_->showCapture());
        clock_.advance(OrluneAppViewModel::captureCloseDelay);
        QVERIFY(!model_->showCapture());
    }

    // The error stays in the status line with the text, ready for another try.
    void failedCaptureKeepsTheText() {
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        typeAndSend(u"  a note  "_s);
        capture_.answer(CaptureResult::failure({u"request failed (503)"_s}));

        QVERIFY(!model_->captureSending());
        QCOMPARE(model_->sendLabel(), u"send"_s);
        QCOMPARE(model_->captureStatus(), u"request failed (503)"_s);
        // The text is kept as typed, with its outer spaces, although the trimmed form was sent.
        QCOMPARE(model_->captureText(), u"  a note  "_s);
        QVERIFY(model_->canSend());
        QCOMPARE(refresh.count(), 0);
        // A failure schedules nothing. Advancing well past the close delay then confirms that
        // neither the card nor the message goes away by itself.
        QCOMPARE(clock_.pending(), 0);
        clock_.advance(OrluneAppViewModel::captureCloseDelay + 300ms);
        QVERIFY(model_->showCapture());
        QCOMPARE(model_->captureStatus(), u"request failed (503)"_s);

        // The next try starts with an empty status line.
        model_->submitCapture();
        QVERIFY(model_->captureStatus().isEmpty());
    }

    // Failures found before anything is sent arrive before the call returns.
    void completionBeforeTheCallReturns() {
        // Replaces the model from init() with one whose endpoint answers from inside the call.
        model_ = std::make_unique<OrluneAppViewModel>(
            [] {},
            [](const QString&, CaptureCompletion completion) {
                // Runs while submitCapture() is still under way. The model must therefore mark
                // itself as sending before it calls the endpoint; doing so afterwards would leave
                // captureSending() true for good.
                completion(CaptureResult::failure({u"not signed in"_s}));
            });
        typeAndSend(u"a note"_s);
        QVERIFY(!model_->captureSending());
        QCOMPARE(model_->captureStatus(), u"not signed in"_s);
        QCOMPARE(model_->captureText(), u"a note"_s);
    }

    // A capture that succeeds after its window went neither touches the model nor tells the
    // screens to reload on its behalf.
    void answerAfterTheModelIsGoneIsIgnored() {
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        typeAndSend(u"a note"_s);
        // The completion lives on in capture_.pending, so it can still be called when the model it
        // was made for no longer exists.
        model_.reset();
        capture_.answer(CaptureResult::success(u"late"_s));
        // Delivers anything the late answer may have queued, so that a delayed reload request
        // would still be counted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(refresh.count(), 0);
    }

    void showConnectNotificationOpensTheSheetOverAnyTab() {
        model_->selectTab(2);
        // Goes through the shared instance, not through the model, and must take effect at once,
        // since no event loop runs before the check.
        OrluneNotifications::postShowConnect();
        QVERIFY(model_->showConnect());
        QCOMPARE(model_->activeTab(), OrluneTab::know);
        model_->closeConnect();
        QVERIFY(!model_->showConnect());
    }

    void captureCardAndConnectSheetAreIndependent() {
        model_->toggleCapture();
        model_->openConnect();
        QVERIFY(model_->showCapture());
        QVERIFY(model_->showConnect());
        model_->closeConnect();
        // Closing the sheet must leave the card open, so the two cannot share one "what is open"
        // state.
        QVERIFY(model_->showCapture());
    }

    void sheetActions() {
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        model_->openSettings();
        QCOMPARE(settingsOpened_, 1);
        // Asking for a reload shows up as the same notification that a successful capture sends.
        model_->loadThread();
        QCOMPARE(refresh.count(), 1);
    }
};

QTEST_MAIN(AppViewModelTest)
#include "tst_appviewmodel.moc"
