#include "DevService.h"
#include "ManualScreenClock.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "QuickItems.h"
#include "ScriptedCapture.h"
#include "ServiceOrigin.h"
#include "TestHome.h"
#include "ThreadWindowController.h"
#include "WindowRelease.h"

#include <QAccessible>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using CaptureResult = OrluneAppViewModel::CaptureResult;

namespace {

// QML keeps colours at 8 bits per channel.
QRgb colour(QQuickItem* item, const char* property = "color") {
    // A missing item gives 0, which is transparent black, so a comparison with an opaque theme
    // colour fails without touching a null pointer. A check for zero alpha needs the item to be
    // known to exist.
    return item ? item->property(property).value<QColor>().rgba() : 0;
}

QString text(QQuickItem* item) {
    // The marker tells a missing item apart from one whose text is empty.
    return item ? item->property("text").toString() : u"<missing>"_s;
}

} // namespace

class ThreadWindowTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    ManualScreenClock clock_;
    // Records each text in sent and leaves the capture open until the test calls answer.
    ScriptedCapture capture_;
    int settingsOpened_ = 0;
    // Its settings callback writes to settingsOpened_, so it must not outlive the members above.
    // As the last member it is also destroyed first.
    std::unique_ptr<ThreadWindowController> controller_;

    OrluneAppViewModel* app() const { return controller_->model(); }
    // Null before the first present and again after a release. item() allows for that; the mouse
    // and key helpers need a window.
    QQuickWindow* window() const { return controller_->window(); }
    QQuickItem* item(const QString& name) const {
        return window() ? findItem(window()->contentItem(), name) : nullptr;
    }
    // Waits until the window is exposed, so that later clicks and keys go to a window that is on
    // screen. False when there is no window or it does not appear in time.
    bool present() {
        controller_->presentThread();
        return window() && QTest::qWaitForWindowExposed(window());
    }
    void click(const QString& name) {
        QQuickItem* target = item(name);
        // A failed check in a helper returns from the helper only; the calling test carries on to
        // its own next check.
        QVERIFY2(target, qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width(), target->height()) / 2);
        // The click goes to a position in the window, not to the item itself, so whatever lies on
        // top there receives it.
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Key presses into whatever has the keyboard.
    void type(const QString& keys) {
        for (const QChar key : keys) {
            // Each character is sent as a single byte, so `keys` should be plain ASCII.
            QTest::keyClick(window(), key.toLatin1());
        }
    }
    QString focusedName() const {
        QQuickItem* focused = window()->activeFocusItem();
        return focused ? focused->objectName() : QString();
    }
    // Presses Tab until `name` has the keyboard; false when it is never reached.
    bool tabTo(const QString& name) {
        // The limit ends the search for a name outside the tab order. keyboardReachesEveryAction
        // lists eight controls with the card open, so 20 steps go round those more than once.
        for (int step = 0; step < 20; ++step) {
            QTest::keyClick(window(), Qt::Key_Tab);
            if (focusedName() == name) {
                return true;
            }
        }
        return false;
    }
    void pressSendShortcut() { QTest::keyClick(window(), Qt::Key_Return, Qt::ControlModifier); }

private slots:
    // Has to happen before the first QQuickWindow is created, hence here and not in init.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        home_.emplace();
        ScreenClock::setCurrent(&clock_);
        // Registering every tab again also replaces a screen that an earlier test left behind,
        // such as the one from registeredScreensAndSheet.
        for (const OrluneTab tab : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
        }
        // Forgets the texts and open captures of the previous test. This comes before the
        // controller is made, which takes its function from the fresh value.
        capture_ = {};
        settingsOpened_ = 0;
        controller_ = std::make_unique<ThreadWindowController>([this] { ++settingsOpened_; },
                                                               capture_.function());
    }

    void cleanup() {
        // The controller goes first, while the clock and the home it was made with are still in
        // place.
        controller_.reset();
        ScreenClock::setCurrent(nullptr);
        home_.reset();
    }

    void windowIsBuiltWhenFirstPresented() {
        QVERIFY(!window());
        QVERIFY(!controller_->isVisible());
        QVERIFY(present());
        QVERIFY(controller_->isVisible());
        QCOMPARE(window()->title(), u"Orlune"_s);
        QCOMPARE(window()->minimumSize(), QSize(420, 560));
        QCOMPARE(window()->color(), OrluneTheme::void_());
        // 520 × 800, fitted to the test's screen; placement has a suite of its own.
        const QRect available = window()->screen()->availableGeometry();
        QCOMPARE(window()->width(), 520);
        // An upper bound rather than an exact height, because a small test screen may leave less
        // than 800 pixels.
        QVERIFY(window()->height() <= 800);
        QVERIFY(available.contains(window()->frameGeometry()));
        // QRect::center gives whole pixels, so each axis may be off by one; the two together make
        // the 2 allowed here.
        QVERIFY((window()->frameGeometry().center() - available.center()).manhattanLength() <= 2);
    }

    void opensOnTodayWithTabBarAndTopBar() {
        QVERIFY(present());
        QCOMPARE(text(item(u"brand"_s)), u"orlune"_s);
        QQuickItem* tabName = item(u"topBarTabName"_s);
        QCOMPARE(text(tabName), u"today"_s);
        // The item's text stays in lower case and the font draws it in capitals, so text
        // comparisons use "today".
        QCOMPARE(tabName->property("font").value<QFont>().capitalization(), QFont::AllUppercase);

        const QStringList tabs{u"Today"_s, u"Read"_s, u"Know"_s};
        for (const QString& tab : tabs) {
            QQuickItem* label = item(u"tab"_s + tab + u"Label"_s);
            QCOMPARE(text(label), tab);
            const QColor expected =
                tab == u"Today"_s ? OrluneTheme::accent() : OrluneTheme::textFaint();
            QCOMPARE(colour(label), expected.rgba());
        }
        QCOMPARE(text(item(u"captureButtonLabel"_s)), u"Capture"_s);
        QCOMPARE(colour(item(u"captureButtonLabel"_s)), OrluneTheme::captureAccent().rgba());
        QCOMPARE(text(item(u"connectButtonLabel"_s)), u"Connect"_s);
        QVERIFY(item(u"emptyScreen"_s));
        // A closed card or sheet is absent from the item tree, not merely hidden, so a null lookup
        // is how these tests recognise it.
        QVERIFY(!item(u"captureCard"_s));
        QVERIFY(!item(u"emptyConnectSheet"_s));
    }

    void tabsSwitchByShortcut_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ctrl+2") << Qt::Key_2 << u"read"_s;
        QTest::newRow("Ctrl+3") << Qt::Key_3 << u"know"_s;
    }

    // Each selection builds the tab's screen afresh.
    void tabsSwitchByShortcut() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, name);
        QVERIFY(present());
        // The old and the new screen share one object name. Only the guarded pointer can show that
        // the first was destroyed and not reused.
        QPointer<QQuickItem> before = item(u"emptyScreen"_s);
        QVERIFY(before);

        QTest::keyClick(window(), key, Qt::ControlModifier);
        QCOMPARE(app()->activeTabName(), name);
        QCOMPARE(text(item(u"topBarTabName"_s)), name);
        QTRY_VERIFY(before.isNull());
        QVERIFY(item(u"emptyScreen"_s));

        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(app()->activeTab(), OrluneTab::today);
    }

    void tabsSwitchByClickAndShowHover() {
        QVERIFY(present());
        click(u"tabKnow"_s);
        QCOMPARE(app()->activeTab(), OrluneTab::know);
        QCOMPARE(colour(item(u"tabKnowLabel"_s)), OrluneTheme::accent().rgba());

        QQuickItem* read = item(u"tabRead"_s);
        QTest::mouseMove(window(), read->mapToScene(QPointF(26, 24)).toPoint());
        QTRY_COMPARE(app()->hoverTab(), OrluneTab::read);
        QCOMPARE(colour(read, "fill"), OrluneTheme::sidebarHover().rgba());
        // Moves to a point away from the tabs, where the hover has to end.
        QTest::mouseMove(window(), QPoint(300, 400));
        QTRY_COMPARE(app()->hoverTab(), std::nullopt);
        // Only the alpha matters: without hover the fill is fully transparent, whatever its other
        // channels hold.
        QCOMPARE(qAlpha(colour(read, "fill")), 0);
    }

    void hoverMovesStraightFromTabToTab_data() {
        QTest::addColumn<QStringList>("path");
        QTest::newRow("down the bar") << QStringList{u"tabToday"_s, u"tabRead"_s, u"tabKnow"_s};
        QTest::newRow("up the bar") << QStringList{u"tabKnow"_s, u"tabRead"_s, u"tabToday"_s};
    }

    // The pointer goes from one button's centre straight to the next one's, as a user's does.
    void hoverMovesStraightFromTabToTab() {
        QFETCH(QStringList, path);
        QVERIFY(present());
        // Starts away from the bar, so that the first tab in the path has to be entered as well.
        QTest::mouseMove(window(), QPoint(300, 400));
        for (const QString& name : path) {
            QQuickItem* tab = item(name);
            QVERIFY(tab);
            QTest::mouseMove(window(), tab->mapToScene(QPointF(26, 24)).toPoint());
            // The position in bar order is the tab's raw value: 0, 1 or 2. Looking it up by name
            // keeps it right for the upward path, whose first step expects 2.
            const int raw = QStringList{u"tabToday"_s, u"tabRead"_s, u"tabKnow"_s}.indexOf(name);
            QTRY_COMPARE(app()->hoverTabRaw(), raw);
            // Nothing is clicked here, so Today stays the active tab; its fill is left out of the
            // check.
            if (name != u"tabToday"_s) {
                QCOMPARE(colour(tab, "fill"), OrluneTheme::sidebarHover().rgba());
            }
        }
    }

    void openingTheCardPutsTheKeyboardInIt_data() {
        QTest::addColumn<Qt::Key>("key");
        // Qt::Key_unknown is not sent to the window. It marks the row that clicks with the mouse.
        QTest::newRow("mouse click on Capture") << Qt::Key_unknown;
        QTest::newRow("Space on Capture") << Qt::Key_Space;
        QTest::newRow("Return on Capture") << Qt::Key_Return;
    }

    void openingTheCardPutsTheKeyboardInIt() {
        QFETCH(Qt::Key, key);
        QVERIFY(present());
        if (key == Qt::Key_unknown) {
            click(u"captureButton"_s);
        } else {
            // The key goes to whatever has the keyboard, so the button must have it before the
            // press.
            QVERIFY(tabTo(u"captureButton"_s));
            QTest::keyClick(window(), key);
        }
        QVERIFY(item(u"captureCard"_s));
        QCOMPARE(focusedName(), u"captureEditorInput"_s);
        type(u"milk"_s);
        // The text is checked at both ends: in the view-model and in the input that shows it.
        QCOMPARE(app()->captureText(), u"milk"_s);
        QCOMPARE(text(item(u"captureEditorInput"_s)), u"milk"_s);

        // Closed and opened again, by the card's own close button and the tab bar.
        click(u"captureClose"_s);
        QTRY_VERIFY(!item(u"captureCard"_s));
        click(u"captureButton"_s);
        type(u" and eggs"_s);
        // The draft survives closing the card, and typing carries on at its end: "milk" and then "
        // and eggs".
        QCOMPARE(app()->captureText(), u"milk and eggs"_s);
    }

    // Where in the text box a user might click: on the text, in the empty space under it, and in
    // the padding at its corners.
    void clickAnywhereInTheEditorFocusesIt_data() {
        // Fractions of the box, so a row means the same spot at any size: in a box of 300 by 100,
        // (0.97, 0.92) is the point (291, 92).
        QTest::addColumn<QPointF>("where");
        QTest::newRow("on the text") << QPointF(0.2, 0.15);
        QTest::newRow("empty middle") << QPointF(0.5, 0.5);
        QTest::newRow("bottom right padding") << QPointF(0.97, 0.92);
        QTest::newRow("top left padding") << QPointF(0.02, 0.05);
    }

    void clickAnywhereInTheEditorFocusesIt() {
        QFETCH(QPointF, where);
        QVERIFY(present());
        click(u"captureButton"_s);
        type(u"a"_s);
        // Tab takes the keyboard away from the editor first.
        QTest::keyClick(window(), Qt::Key_Tab);
        QVERIFY(focusedName() != u"captureEditorInput"_s);

        QQuickItem* box = item(u"captureEditor"_s);
        QVERIFY(box);
        const QPointF point(box->width() * where.x(), box->height() * where.y());
        QTest::mouseClick(window(), Qt::LeftButton, {}, box->mapToScene(point).toPoint());
        QCOMPARE(focusedName(), u"captureEditorInput"_s);
        // The click may put the cursor on either side of the "a". Going to the end first makes the
        // result "ab" for every row.
        QTest::keyClick(window(), Qt::Key_End, Qt::ControlModifier);
        type(u"b"_s);
        QCOMPARE(app()->captureText(), u"ab"_s);
    }

    // Open, type, send with Ctrl+Return, fail, send again, succeed, close after two seconds.
    void captureCardThroughItsStates() {
        QVERIFY(present());
        click(u"captureButton"_s);
        QVERIFY(item(u"captureCard"_s));
        QCOMPARE(text(item(u"captureButtonLabel"_s)), u"Close"_s);
        QCOMPARE(text(item(u"captureTitle"_s)), u"capture"_s);
        QQuickItem* send = item(u"captureSend"_s);
        QVERIFY(!send->isEnabled());
        QVERIFY(!item(u"captureStatus"_s)->isVisible());

        type(u"saturday run"_s);
        QCOMPARE(app()->captureText(), u"saturday run"_s);
        QVERIFY(send->isEnabled());
        pressSendShortcut();
        // The text is recorded but not yet answered, so the card stays in its sending state until
        // the test calls answer.
        QCOMPARE(capture_.sent, QStringList{u"saturday run"_s});
        QCOMPARE(send->property("accessibleName").toString(), u"sending…"_s);
        QVERIFY(!send->isEnabled());

        capture_.answer(CaptureResult::failure({u"capture is resting"_s}));
        QQuickItem* status = item(u"captureStatus"_s);
        QVERIFY(status->isVisible());
        QCOMPARE(text(status), u"capture is resting"_s);
        // A failure keeps the text in the editor, so the next click on send needs no retyping.
        QCOMPARE(text(item(u"captureEditorInput"_s)), u"saturday run"_s);
        QCOMPARE(send->property("accessibleName").toString(), u"send"_s);

        click(u"captureSend"_s);
        QCOMPARE(capture_.sent.size(), 2);
        QVERIFY(!status->isVisible());
        capture_.answer(CaptureResult::success({}));
        QCOMPARE(text(status), u"captured"_s);
        // Success clears the editor at once, while the card stays open to show its status until
        // the close delay has passed.
        QVERIFY(text(item(u"captureEditorInput"_s)).isEmpty());
        QVERIFY(item(u"captureCard"_s));
        // The delay runs on the hand-driven clock, so the test does not wait for it. The retry
        // below only covers the removal of the card from the window.
        clock_.advance(OrluneAppViewModel::captureCloseDelay);
        QTRY_VERIFY(!item(u"captureCard"_s));
        QCOMPARE(text(item(u"captureButtonLabel"_s)), u"Capture"_s);
    }

    void blankCaptureIsNotSentByTheShortcut() {
        QVERIFY(present());
        click(u"captureButton"_s);
        type(u"  "_s);
        QTest::keyClick(window(), Qt::Key_Return);
        // Return alone must not send. Tab then takes the keyboard out of the editor, so the
        // shortcut is tried with the focus elsewhere.
        QTest::keyClick(window(), Qt::Key_Tab);
        pressSendShortcut();
        QVERIFY(capture_.sent.isEmpty());
        QVERIFY(!app()->captureSending());
    }

    void closingHidesAndPresentingAgainKeepsTheState() {
        QVERIFY(present());
        QQuickWindow* first = window();
        click(u"tabRead"_s);
        click(u"captureButton"_s);
        type(u"draft"_s);

        // Closing only hides the window at first. The clock is not advanced here, so the release
        // does not fall due and the same window comes back.
        first->close();
        QVERIFY(!controller_->isVisible());
        QVERIFY(present());
        QCOMPARE(window(), first);
        QCOMPARE(text(item(u"topBarTabName"_s)), u"read"_s);
        QCOMPARE(text(item(u"captureEditorInput"_s)), u"draft"_s);
    }

    void releasedAfterStayingClosed_data() {
        QTest::addColumn<int>("closedForMs");
        QTest::addColumn<bool>("released");
        // The rows are taken from the constant itself, so they stay on both sides of the limit if
        // it changes: one millisecond less keeps the window, the exact value releases it.
        const int grace = static_cast<int>(WindowRelease::grace.count());
        QTest::newRow("just within the grace") << grace - 1 << false;
        QTest::newRow("the grace") << grace << true;
    }

    // A window left closed gives back its window, QML engine and screen; the next one opens on
    // the same tab with the same card, at the size the user left.
    void releasedAfterStayingClosed() {
        QFETCH(int, closedForMs);
        QFETCH(bool, released);
        ManualScreenClock clock;
        // Made current before the window is presented, because the release is to be timed by this
        // clock.
        ScreenClock::setCurrent(&clock);
        // Runs on every return, including a failed check. It is declared after the clock and so
        // runs before the clock is destroyed, which leaves no pointer to it behind.
        const auto restoreClock = qScopeGuard([] { ScreenClock::setCurrent(nullptr); });
        QVERIFY(present());
        click(u"tabRead"_s);
        click(u"captureButton"_s);
        type(u"draft"_s);
        // Differs from the opening width of 520 and from the minimum of 420 × 560, so only a
        // remembered size can match later.
        window()->resize(460, 600);
        QPointer<QQuickWindow> first = window();
        // The cast relies on the window being a QQuickView. The window, its engine and the screen
        // model get a guarded pointer each, since one could be released without the others.
        QPointer<QQmlEngine> engine = qobject_cast<QQuickView*>(window())->engine();
        QPointer<QObject> screen = app()->screenModel();
        QVERIFY(screen);

        first->close();
        clock.advance(std::chrono::milliseconds(closedForMs));
        QCOMPARE(first.isNull(), released);
        QCOMPARE(engine.isNull(), released);
        QCOMPARE(screen.isNull(), released);
        QCOMPARE(window() == nullptr, released);

        QVERIFY(present());
        // After a release `first` is null and the window is a new one, so the comparison gives
        // false.
        QCOMPARE(window() == first, !released);
        QCOMPARE(window()->size(), QSize(460, 600));
        // The tab and the draft come back even when the window was destroyed, so they cannot be
        // kept in its items.
        QCOMPARE(text(item(u"topBarTabName"_s)), u"read"_s);
        QCOMPARE(text(item(u"captureEditorInput"_s)), u"draft"_s);
        QVERIFY(app()->screenModel());
    }

    // Shown again within the grace, the window is no longer due for release.
    void shownAgainIsKept() {
        ManualScreenClock clock;
        ScreenClock::setCurrent(&clock);
        const auto restoreClock = qScopeGuard([] { ScreenClock::setCurrent(nullptr); });
        QVERIFY(present());
        QPointer<QQuickWindow> first = window();
        first->close();
        clock.advance(WindowRelease::grace / 2);
        QVERIFY(present());
        // If the first close still counted, its release would fall due in this step: half the
        // grace has passed already and twice the grace follows.
        clock.advance(WindowRelease::grace * 2);
        QCOMPARE(window(), first.data());
        QVERIFY(controller_->isVisible());
    }

    void connectSheetOverEachTab_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::newRow("today") << 0 << u"tabToday"_s;
        QTest::newRow("read") << 1 << u"tabRead"_s;
        QTest::newRow("know") << 2 << u"tabKnow"_s;
    }

    void connectSheetOverEachTab() {
        QFETCH(int, tab);
        QFETCH(QString, button);
        // The notifications object is shared, so the spy is made here and counts only what this
        // test causes.
        QSignalSpy shown(OrluneNotifications::instance(), &OrluneNotifications::orluneShowConnect);
        QVERIFY(present());
        click(button);
        click(u"captureButton"_s);
        controller_->presentConnect();
        QCOMPARE(shown.count(), 1);
        QVERIFY(controller_->isVisible());

        QQuickItem* sheet = item(u"emptyConnectSheet"_s);
        QVERIFY(sheet);
        QVERIFY(sheet->isVisible());
        // The sheet opens over the chosen tab without switching it. The rows hold raw values 0 to
        // 2, each of which has a tab, so the optional is filled.
        QCOMPARE(app()->activeTab(), *OrluneTabs::fromRaw(tab));
        // The sheet lies over the capture card: a click there does not reach the editor.
        QQuickItem* editor = item(u"captureEditorInput"_s);
        QVERIFY(editor);
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          editor->mapToScene(QPointF(20, 10)).toPoint());
        QVERIFY(!editor->hasActiveFocus());

        click(u"connectSheetClose"_s);
        QVERIFY(!app()->showConnect());
        // The view-model changes at once, but the sheet's item may leave the window a little
        // later, hence the retry.
        QTRY_VERIFY(!item(u"emptyConnectSheet"_s));
        QVERIFY(item(u"captureCard"_s));
    }

    void connectButtonOpensTheSheet() {
        QVERIFY(present());
        click(u"connectButton"_s);
        QVERIFY(app()->showConnect());
        QVERIFY(item(u"emptyConnectSheet"_s));
    }

    // With the sheet over the card, neither the send shortcut, nor Tab, nor typing reaches the
    // card; closing the sheet gives the card the keyboard back.
    void connectSheetKeepsKeysFromTheCard() {
        QVERIFY(present());
        click(u"captureButton"_s);
        type(u"note"_s);
        click(u"connectButton"_s);
        QVERIFY(item(u"emptyConnectSheet"_s));

        pressSendShortcut();
        // Enter on the keypad has a key code of its own, so it is tried beside Return.
        QTest::keyClick(window(), Qt::Key_Enter, Qt::ControlModifier);
        QVERIFY(capture_.sent.isEmpty());
        const QStringList card{u"captureClose"_s, u"captureEditorInput"_s, u"captureSend"_s};
        QStringList reached;
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(window(), Qt::Key_Tab);
            reached << focusedName();
            // Typing after every step would alter the note if any stop on the way passed its keys
            // to the editor; the text is compared after the loop.
            type(u"x"_s);
        }
        for (const QString& control : card) {
            QVERIFY2(!reached.contains(control), qPrintable(reached.join(u", "_s)));
        }
        // Without this, the check above would also pass if Tab reached nothing at all.
        QVERIFY2(reached.contains(u"connectSheetClose"_s), qPrintable(reached.join(u", "_s)));
        QCOMPARE(app()->captureText(), u"note"_s);

        click(u"connectSheetClose"_s);
        QTRY_VERIFY(!item(u"emptyConnectSheet"_s));
        QCOMPARE(focusedName(), u"captureEditorInput"_s);
        type(u"s"_s);
        pressSendShortcut();
        // The keyboard is back at the end of the untouched text: "note" and "s" are sent as
        // "notes", with no "x" from the loop.
        QCOMPARE(capture_.sent, QStringList{u"notes"_s});
    }

    void longCaptureErrorShowsAtMostThreeLines_data() {
        QTest::addColumn<QString>("message");
        // The two rows overflow in different ways: this one by wrapping, the next by its own line
        // breaks.
        QTest::newRow("one long paragraph")
            << QString(u"the service could not take this note right now "_s).repeated(20);
        QTest::newRow("many short lines") << QString(u"line\n"_s).repeated(30);
    }

    void longCaptureErrorShowsAtMostThreeLines() {
        QFETCH(QString, message);
        QVERIFY(present());
        click(u"captureButton"_s);
        QQuickItem* card = item(u"captureCard"_s);
        // The height of the open card before any message, from which the growth is measured.
        const qreal before = card->height();
        type(u"note"_s);
        pressSendShortcut();
        capture_.answer(CaptureResult::failure({message}));

        QQuickItem* status = item(u"captureStatus"_s);
        QVERIFY(status->isVisible());
        QCOMPARE(status->property("lineCount").toInt(), 3);
        QVERIFY(status->property("truncated").toBool());
        // The status row grows by at most two lines beside the send button.
        const qreal lineHeight = status->height() / 3;
        // The message has exactly three lines here, so a third of its height is one line. With
        // lines of 16 pixels the card may grow by 2 × 16 + 1 = 33, where the last pixel allows for
        // rounding.
        QVERIFY2(card->height() <= before + 2 * lineHeight + 1,
                 qPrintable(u"%1 -> %2"_s.arg(before).arg(card->height())));
    }

    void reloadSessionTellsTheScreens() {
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        controller_->reloadSession();
        QCOMPARE(refresh.count(), 1);
        // Reloading only sends the notification; it must work without a window and must not build
        // one.
        QVERIFY(!window());
    }

    // Tab walks through every control; Space presses the focused one.
    void keyboardReachesEveryAction() {
        QVERIFY(present());
        click(u"captureButton"_s);
        type(u"a note"_s);
        QVERIFY(item(u"captureCard"_s));

        const QStringList controls{u"tabToday"_s,           u"tabRead"_s,       u"tabKnow"_s,
                                   u"captureButton"_s,      u"connectButton"_s, u"captureClose"_s,
                                   u"captureEditorInput"_s, u"captureSend"_s};
        QSet<QString> reached;
        // Two rounds at most, 16 steps for the eight controls, so it does not matter where in the
        // order the walk starts. It ends early once all have been seen.
        for (int step = 0; step < 2 * controls.size() && reached.size() < controls.size(); ++step) {
            QTest::keyClick(window(), Qt::Key_Tab);
            if (QQuickItem* focused = window()->activeFocusItem()) {
                reached.insert(focused->objectName());
            }
            if (window()->activeFocusItem() &&
                window()->activeFocusItem()->objectName() == u"tabKnow"_s) {
                // Selecting a tab in the middle of the walk rebuilds the screen, and Tab still has
                // to reach the remaining controls afterwards.
                QTest::keyClick(window(), Qt::Key_Space);
                QCOMPARE(app()->activeTab(), OrluneTab::know);
            }
        }
        for (const QString& control : controls) {
            QVERIFY2(reached.contains(control), qPrintable(control));
        }
    }

    void controlsHaveAccessibleNames_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("Today") << u"tabToday"_s << u"Today"_s;
        QTest::newRow("Read") << u"tabRead"_s << u"Read"_s;
        QTest::newRow("Know") << u"tabKnow"_s << u"Know"_s;
        // The test opens the card first, so this button already offers to close it.
        QTest::newRow("Capture") << u"captureButton"_s << u"Close"_s;
        QTest::newRow("Connect") << u"connectButton"_s << u"Connect"_s;
        QTest::newRow("card close") << u"captureClose"_s << u"Close capture"_s;
        QTest::newRow("editor") << u"captureEditorInput"_s << u"Capture text"_s;
        QTest::newRow("send") << u"captureSend"_s << u"send"_s;
        QTest::newRow("sheet close") << u"connectSheetClose"_s << u"Close Connect"_s;
    }

    void controlsHaveAccessibleNames() {
        QFETCH(QString, control);
        QVERIFY(present());
        click(u"captureButton"_s);
        // With the card and the sheet both open, every control in the table exists at the same
        // time, including those under the sheet.
        click(u"connectButton"_s);
        QQuickItem* target = item(control);
        QVERIFY(target);
        // Asks the accessibility interface, which is what a screen reader sees, rather than the
        // QML property behind it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible);
        // QTEST reads the expected value from the "name" column itself, so that column has no
        // QFETCH.
        QTEST(accessible->text(QAccessible::Name), "name");
    }

    // Screens registered by other modules are loaded in place of the empty areas, and their
    // requests reach the app.
    void registeredScreensAndSheet() {
        QTemporaryDir dir;
        const auto write = [&dir](const QString& name, const QByteArray& qml) {
            QFile file(dir.filePath(name));
            // True only if the file opened and took every byte. The file is closed on return,
            // before the QML is loaded.
            return file.open(QIODevice::WriteOnly) && file.write(qml) == qml.size();
        };
        QVERIFY(write(u"Today.qml"_s, "import QtQuick\nRectangle { objectName: 'fakeToday'\n"
                                      "    required property QtObject model\n"
                                      "    signal openSettingsRequested }\n"));
        QVERIFY(write(u"Sheet.qml"_s, "import QtQuick\nRectangle { objectName: 'fakeSheet'\n"
                                      "    signal closeRequested\n"
                                      "    signal openSettingsRequested\n"
                                      "    signal loadThreadRequested }\n"));
        // Pairs the new QML file with the empty screen's model factory, as this test needs no
        // particular model.
        OrluneScreens::registerScreen(OrluneTab::today,
                                      {QUrl::fromLocalFile(dir.filePath(u"Today.qml"_s)),
                                       OrluneScreens::emptyScreen().createModel});
        OrluneScreens::setConnectSheet(QUrl::fromLocalFile(dir.filePath(u"Sheet.qml"_s)));
        // init does not reset the connect sheet, so it is cleared here on every return. Today's
        // screen needs no such guard, because init registers it again.
        const auto unregister = qScopeGuard([] { OrluneScreens::setConnectSheet({}); });
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        // The registry has changed since init made its controller, so a new one replaces it before
        // the first present.
        controller_ = std::make_unique<ThreadWindowController>([this] { ++settingsOpened_; },
                                                               capture_.function());
        QVERIFY(present());

        QQuickItem* today = item(u"fakeToday"_s);
        QVERIFY(today);
        QCOMPARE(today->height(), window()->height() - 48.0);
        // Raises the screen's signal by name, as its own QML would. The call returns false if the
        // screen has no such signal.
        QVERIFY(QMetaObject::invokeMethod(today, "openSettingsRequested"));
        QCOMPARE(settingsOpened_, 1);
        click(u"tabRead"_s);
        QTRY_VERIFY(!item(u"fakeToday"_s));
        QVERIFY(item(u"emptyScreen"_s));

        controller_->presentConnect();
        QQuickItem* sheet = item(u"fakeSheet"_s);
        QVERIFY(sheet);
        QVERIFY(!item(u"emptyConnectSheet"_s));
        // The sheet's requests take three routes: settings calls the controller's callback,
        // loading the thread sends the refresh notification, and closing clears showConnect.
        QVERIFY(QMetaObject::invokeMethod(sheet, "openSettingsRequested"));
        QCOMPARE(settingsOpened_, 2);
        QVERIFY(QMetaObject::invokeMethod(sheet, "loadThreadRequested"));
        QCOMPARE(refresh.count(), 1);
        QVERIFY(QMetaObject::invokeMethod(sheet, "closeRequested"));
        QVERIFY(!app()->showConnect());
    }

    // The real endpoint: the note reaches the stand-in service and its reply shows.
    void captureReachesTheService() {
        DevService service;
        QVERIFY(service.isRunning());
        MemorySecretStore secrets;
        // The backend is set by pointer to a local, so it has to be taken back at the end of the
        // test.
        OrluneAuthStore::setBackend(&secrets);
        OrluneAuthStore::save({.token = service.token(),
                               .email = u"juno.whitlock@example.net"_s,
                               .username = u"juno"_s,
                               .hasAppAccess = true});
        ServiceOrigin::set(service.origin());
        // Made without a capture function, unlike in init, and only after the account and the
        // origin are in place.
        controller_ = std::make_unique<ThreadWindowController>([] {});

        QVERIFY(present());
        click(u"captureButton"_s);
        type(u"  bring the spare headlamp  "_s);
        pressSendShortcut();
        // The answer comes from a running service and not from the scripted capture, so this wait
        // uses real time.
        QTRY_VERIFY_WITH_TIMEOUT(!app()->captureSending(), 20000);
        QCOMPARE(text(item(u"captureStatus"_s)),
                 u"caught it. orlune will fold this into tonight's read."_s);

        const QJsonArray requests = service.requests();
        QCOMPARE(requests.size(), 1);
        const QJsonObject request = requests.first().toObject();
        QCOMPARE(request.value("method"_L1).toString(), u"POST"_s);
        QCOMPARE(request.value("path"_L1).toString(), u"/api/capture"_s);
        // The record holds the request body as a string, which is itself JSON and has to be parsed
        // a second time.
        const QJsonObject body =
            QJsonDocument::fromJson(request.value("body"_L1).toString().toUtf8()).object();
        // The note was typed with two spaces on either side and is sent without them.
        QCOMPARE(body.value("content"_L1).toString(), u"bring the spare headlamp"_s);
        QCOMPARE(body.value("source"_L1).toString(), u"mac"_s);
        // The time differs on each run, so only its shape is checked: exactly three digits of
        // milliseconds and a closing Z for UTC.
        static const QRegularExpression utcWithMs(
            u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s);
        QVERIFY(utcWithMs.match(body.value("local_time"_L1).toString()).hasMatch());
        QVERIFY(item(u"captureCard"_s));
        clock_.advance(OrluneAppViewModel::captureCloseDelay);
        QTRY_VERIFY(!item(u"captureCard"_s));

        // The controller goes before the backend is cleared and the local store and service are
        // destroyed. The reset in cleanup then has nothing left to do.
        controller_.reset();
        OrluneAuthStore::setBackend(nullptr);
    }
};

QTEST_MAIN(ThreadWindowTest)
#include "tst_threadwindow.moc"
