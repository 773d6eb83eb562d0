#include "MainWindowTest.h"
#include "NativeThreadView.h"
#include "QuickItems.h"
#include "ReadFixtures.h"
#include "ReadScreen.h"
#include "ScriptedReadClient.h"
#include "ScriptedShareDialogs.h"
#include "SharePicture.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using ReadFixtures::card;
using Deck = ReadClient::Deck;

// The Read tab in the real main window, driven as a user drives it: clicks at items' centres and
// key presses, against a scripted service.
class ReadScreenTest : public MainWindowTest {
    Q_OBJECT

private:
    std::shared_ptr<ScriptedReadClient> client_;
    std::shared_ptr<ScriptedShareDialogs> dialogs_;

    QQuickItem* item(const QString& name) {
        QQuickItem* shownItem = findItem(window_->contentItem(), name, true);
        return shownItem ? shownItem : findItem(window_->contentItem(), name);
    }

    // True when the item exists and is visible with all its parents.
    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(u"not shown: "_s + name));
        const QPointF centre = target->mapToScene(QPointF(target->width(), target->height()) / 2);
        QTest::mouseClick(window_, Qt::LeftButton, {}, centre.toPoint());
    }

    // True when a visible text item at or below `root` reads `text`.
    static bool showsText(QQuickItem* root, const QString& text) {
        if (!root || !root->isVisible()) {
            return false;
        }
        if (root->property("text").toString() == text && root->inherits("QQuickText")) {
            return true;
        }
        const QList<QQuickItem*> children = root->childItems();
        return std::any_of(children.begin(), children.end(),
                           [&](QQuickItem* child) { return showsText(child, text); });
    }

    // Answers the Read tab's load with two weave cards; the first has a receipt and a connector
    // trace.
    void answerDeck() {
        QTRY_COMPARE(client_->fetches.size(), 1);
        const QJsonObject receipt{{u"text"_s, u"the studio can wait"_s},
                                  {u"claim_support"_s, u"strong"_s}};
        ScriptedReadClient::succeed(
            client_->fetches,
            Deck{{card(u"w1"_s,
                       {{u"body"_s, u"the studio goes first"_s},
                        {u"sheet"_s,
                         QJsonObject{{u"receipts"_s, QJsonArray{receipt}},
                                     {u"meta"_s, QJsonObject{{u"trace_node_id"_s, u"n1"_s}}}}}}),
                  card(u"w2"_s)},
                 false,
                 false});
        QTRY_VERIFY(shown(u"weaveCard"_s));
    }

    // Opens the first card's share menu and chooses "Save image…".
    void askToSaveTheFirstCard() {
        click(u"tabRead"_s);
        answerDeck();
        click(u"shareCard"_s);
        QTRY_VERIFY(shown(u"shareMenu"_s));
        click(u"shareSave"_s);
        QTRY_VERIFY(!shown(u"shareMenu"_s));
    }

    NativeThreadView* view() {
        return qobject_cast<NativeThreadView*>(controller_->model()->screenModel());
    }

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        client_ = std::make_shared<ScriptedReadClient>();
        dialogs_ = std::make_shared<ScriptedShareDialogs>();
        openWindow(OrluneTab::read, ReadScreen::screen([this] { return client_; }, dialogs_));
    }

    void cleanup() { closeWindow(); }

    void answersEveryCardByMouseAndKeyboard() {
        click(u"tabRead"_s);
        QTRY_VERIFY(shown(u"spinner"_s));
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, u"fetch"_s}));
        ScriptedReadClient::succeed(
            client_->fetches,
            Deck{{card(u"anchor"_s,
                       {{u"body"_s, u"what I live by"_s}, {u"compass_hint"_s, u"still you?"_s}}),
                  card(u"w"_s, {{u"body"_s, u"the studio goes first"_s},
                                {u"read_prompt"_s, u"is the studio the first to go?"_s}}),
                  card(u"w2"_s)},
                 false,
                 false});
        QTRY_VERIFY(shown(u"anchorCard"_s));
        QVERIFY(!shown(u"previousCard"_s) || !item(u"previousCard"_s)->isEnabled());

        // The glyph buttons carry names a screen reader can say.
        for (const auto& [name, spoken] : {std::pair{u"previousCard"_s, u"Previous card"_s},
                                           {u"nextCard"_s, u"Next card"_s},
                                           {u"refresh"_s, u"Refresh"_s}}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item(name));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), spoken);
        }

        // A drafted compass lands in the field, the user edits it and sends it.
        click(u"draftCompass"_s);
        QCOMPARE(client_->calls.last(), u"propose"_s);
        ScriptedReadClient::succeed(client_->proposals, u"be there"_s);
        QTRY_COMPARE(item(u"replyFieldInput"_s)->property("text").toString(), u"be there"_s);
        // A click in the field's side padding, not on its text, still gives it the keyboard.
        QQuickItem* reply = item(u"replyField"_s);
        QTest::mouseClick(window_, Qt::LeftButton, {},
                          reply->mapToScene(QPointF(2, reply->height() / 2)).toPoint());
        QTest::keyClick(window_, Qt::Key_End);
        type(u" for Teo"_s);
        // While the field has the keyboard the arrows stay in it.
        QTest::keyClick(window_, Qt::Key_Right);
        QCOMPARE(view()->index(), 0);
        click(u"sendReply"_s);
        QCOMPARE(client_->calls.last(), u"reply anchor be there for Teo"_s);
        ScriptedReadClient::succeed(client_->replies, std::monostate());
        QTRY_VERIFY(shown(u"replyStatus"_s));

        // Out of the field, the arrows move through the deck: a click on the card's body takes
        // the keyboard back from the field.
        QVERIFY(!client_->fetches.isEmpty());
        ScriptedReadClient::succeed(client_->fetches, Deck{view()->moments(), false, false});
        QTRY_VERIFY(shown(u"replyField"_s));
        click(u"replyField"_s);
        QCOMPARE(window_->activeFocusItem(), item(u"replyFieldInput"_s));
        QQuickItem* anchor = item(u"anchorCard"_s);
        QTest::mouseClick(window_, Qt::LeftButton, {},
                          anchor->mapToScene(QPointF(anchor->width() / 2, 6)).toPoint());
        QVERIFY(window_->activeFocusItem() != item(u"replyFieldInput"_s));
        QTest::keyClick(window_, Qt::Key_Right);
        QTRY_VERIFY(shown(u"readCheckDock"_s));
        QCOMPARE(item(u"readCheckHeader"_s)->property("text").toString(),
                 u"is the studio the first to go?"_s);
        QTest::keyClick(window_, Qt::Key_Left);
        QTRY_VERIFY(shown(u"anchorCard"_s));
        click(u"nextCard"_s);
        QTRY_VERIFY(shown(u"weaveCard"_s));

        // "not quite", then the correction, sent with Return.
        click(u"notQuite"_s);
        QTRY_VERIFY(shown(u"correctionField"_s));
        click(u"correctionField"_s);
        type(u"not thursdays"_s);
        QTest::keyClick(window_, Qt::Key_Return);
        QCOMPARE(client_->calls.last(), u"read w correct not thursdays"_s);
        ScriptedReadClient::succeed(
            client_->readChecks,
            QList<ThreadMoment>{
                card(u"anchor"_s),
                card(u"w"_s, {{u"read_checked"_s, true}, {u"commit_prompt"_s, u"one move?"_s}}),
                card(u"w2"_s)});
        QTRY_VERIFY(shown(u"commitmentDock"_s));

        click(u"commitField"_s);
        type(u"keep thursday"_s);
        QTest::keyClick(window_, Qt::Key_Return);
        QCOMPARE(client_->calls.last(), u"commit w keep thursday"_s);

        click(u"refresh"_s);
        QCOMPARE(client_->calls.last(), u"refresh"_s);
    }

    // The sheet owns the keyboard: focus on "Done", nothing reaches the deck, Escape closes it
    // and the keyboard goes back to "See proof".
    // The share menu by keys alone: Space on "Share" opens it with the keyboard on its first
    // item, Tab goes round its items, Escape closes it and gives the keyboard back to "Share";
    // opened again, it is whole again.
    void shareMenuByKeyboard() {
        click(u"tabRead"_s);
        answerDeck();
        QQuickItem* share = item(u"shareCard"_s);
        for (int step = 0; step < 20 && window_->activeFocusItem() != share; ++step) {
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        QCOMPARE(window_->activeFocusItem(), share);
        for (int round = 0; round < 2; ++round) {
            QTest::keyClick(window_, Qt::Key_Space);
            QTRY_VERIFY(shown(u"shareMenu"_s));
            // Just under the button.
            const QRectF button = share->mapRectToScene(share->boundingRect());
            QQuickItem* menu = item(u"shareMenu"_s);
            const QRectF opened = menu->mapRectToScene(menu->boundingRect());
            QVERIFY2(opened.top() >= button.bottom() && opened.top() <= button.bottom() + 16 &&
                         opened.left() <= button.left() + 1 && opened.right() > button.left(),
                     qPrintable(u"menu at %1, %2"_s.arg(opened.left()).arg(opened.top())));
            QTRY_COMPARE(window_->activeFocusItem(), item(u"shareSave"_s));
            QTest::keyClick(window_, Qt::Key_Tab);
            QCOMPARE(window_->activeFocusItem(), item(u"shareCopyImage"_s));
            QTest::keyClick(window_, Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(window_->activeFocusItem(), item(u"shareSave"_s));
            QTest::keyClick(window_, Qt::Key_Escape);
            QTRY_VERIFY(!shown(u"shareMenu"_s));
            QTRY_COMPARE(window_->activeFocusItem(), share);
        }
        QVERIFY(dialogs_->questions.isEmpty());
    }

    void receiptsSheetByMouseAndKeyboard() {
        click(u"tabRead"_s);
        answerDeck();
        click(u"seeProof"_s);
        QTRY_VERIFY(shown(u"receiptsSheet"_s));
        QCOMPARE(client_->calls.last(), u"trace n1"_s);
        QVERIFY(showsText(item(u"receiptsSheet"_s), u"Best proof"_s));
        QVERIFY(showsText(item(u"receiptsSheet"_s), u"Tracing connector sources…"_s));
        ScriptedReadClient::fail(client_->traces, u"HTTP 500"_s);
        QTRY_VERIFY(showsText(item(u"receiptsSheet"_s),
                              u"Could not load connector receipts. Try again."_s));

        for (const int key : {Qt::Key_Right, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Right}) {
            QTest::keyClick(window_, Qt::Key(key));
        }
        // Nor does the window's shortcut for another tab.
        QTest::keyClick(window_, Qt::Key_1, Qt::ControlModifier);
        QVERIFY(view());
        QCOMPARE(view()->index(), 0);
        QVERIFY(shown(u"receiptsSheet"_s));
        // The keyboard is still on "Done".
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(!shown(u"receiptsSheet"_s));

        // Back on "See proof": Space opens the sheet again, which asks for the trace again.
        QTest::keyClick(window_, Qt::Key_Space);
        QTRY_VERIFY(shown(u"receiptsSheet"_s));
        QCOMPARE(client_->calls.count(u"trace n1"_s), 2);
        QTest::keyClick(window_, Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"receiptsSheet"_s));

        // A click beside the panel closes it too; one on the panel does not.
        QTest::keyClick(window_, Qt::Key_Return);
        QTRY_VERIFY(shown(u"receiptsSheet"_s));
        QQuickItem* panel = item(u"receiptsSheet"_s);
        const QPointF inside = panel->mapToScene(QPointF(panel->width() / 2, panel->height() - 4));
        QTest::mouseClick(window_, Qt::LeftButton, {}, inside.toPoint());
        QVERIFY(shown(u"receiptsSheet"_s));
        const QPointF beside = panel->mapToScene(QPointF(-10, -10));
        QTest::mouseClick(window_, Qt::LeftButton, {}, beside.toPoint());
        QTRY_VERIFY(!shown(u"receiptsSheet"_s));
        QCOMPARE(view()->index(), 0);
    }

    // The sheet's body scrolls from the keyboard while "Done" holds it. `at`: where the body ends
    // up, 0 at the top, 1 at the bottom, -1 between, at least half a page down for a page.
    void receiptsSheetScrollsWithKeys_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("at");
        QTest::addColumn<double>("atLeastPages");

        QTest::newRow("down") << QList<int>{Qt::Key_Down} << -1 << 0.0;
        QTest::newRow("page down") << QList<int>{Qt::Key_PageDown} << -1 << 0.5;
        QTest::newRow("end") << QList<int>{Qt::Key_End} << 1 << 0.0;
        QTest::newRow("end, home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << 0.0;
        QTest::newRow("page down, page up")
            << QList<int>{Qt::Key_PageDown, Qt::Key_PageUp} << 0 << 0.0;
        QTest::newRow("up at the top") << QList<int>{Qt::Key_Up} << 0 << 0.0;
        QTest::newRow("down past the end") << QList<int>{Qt::Key_End, Qt::Key_Down} << 1 << 0.0;
    }

    void receiptsSheetScrollsWithKeys() {
        QFETCH(QList<int>, keys);
        QFETCH(int, at);
        QFETCH(double, atLeastPages);

        click(u"tabRead"_s);
        QTRY_COMPARE(client_->fetches.size(), 1);
        QJsonArray receipts;
        for (int i = 0; i < 30; ++i) {
            receipts.append(QJsonObject{{u"text"_s, u"receipt %1"_s.arg(i)},
                                        {u"claim_support"_s, u"strong"_s}});
        }
        ScriptedReadClient::succeed(
            client_->fetches,
            Deck{{card(u"w1"_s, {{u"sheet"_s, QJsonObject{{u"receipts"_s, receipts}}}})},
                 false,
                 false});
        QTRY_VERIFY(shown(u"weaveCard"_s));
        click(u"seeProof"_s);
        QTRY_VERIFY(shown(u"receiptsSheet"_s));
        QCOMPARE(window_->activeFocusItem()->objectName(), u"sheetDone"_s);
        QQuickItem* body = item(u"sheetBody"_s);
        const qreal bottom = body->property("contentHeight").toReal() - body->height();
        QVERIFY(bottom > body->height());

        for (const int key : keys) {
            QTest::keyClick(window_, Qt::Key(key));
        }
        const qreal y = body->property("contentY").toReal();
        if (at == 0) {
            QCOMPARE(y, 0.0);
        } else if (at == 1) {
            QCOMPARE(y, bottom);
        } else {
            QVERIFY(y > 0 && y < bottom);
            QVERIFY(y >= atLeastPages * body->height());
        }
        QVERIFY(shown(u"receiptsSheet"_s));
        QCOMPARE(view()->index(), 0);
    }

    // A new account: the questions come one at a time; a double click sends one answer; the
    // keyboard stays on the card; the last answer leaves the deck as it was.
    void onboardingByMouseAndKeyboard() {
        click(u"tabRead"_s);
        QTRY_COMPARE(client_->onboardings.size(), 1);
        ScriptedReadClient::succeed(
            client_->onboardings,
            ThreadOnboardingStatus::parse({{u"complete"_s, false},
                                           {u"question"_s, u"what matters most?"_s},
                                           {u"progress"_s, 0},
                                           {u"total"_s, 2}}));
        answerDeck();
        QTRY_VERIFY(shown(u"onboardingCard"_s));
        QCOMPARE(item(u"onboardingCounter"_s)->property("text").toString(), u"1 / 2"_s);

        // The card took the keyboard: typing lands in the answer, the arrows stay there.
        type(u"my kids"_s);
        QTest::keyClick(window_, Qt::Key_Right);
        QCOMPARE(view()->index(), 0);
        // A click on the dimmed area does nothing.
        QTest::mouseClick(window_, Qt::LeftButton, {},
                          item(u"onboardingCard"_s)->mapToScene(QPointF(-20, -20)).toPoint());
        QVERIFY(shown(u"onboardingCard"_s));

        // Tab goes editor → Skip → Continue and round again, never to the deck.
        QTest::keyClick(window_, Qt::Key_Tab);
        QTest::keyClick(window_, Qt::Key_Tab);
        QTest::keyClick(window_, Qt::Key_Tab);
        type(u" and work"_s);
        QTest::keyClick(window_, Qt::Key_Backtab);
        QTest::keyClick(window_, Qt::Key_Space);
        QCOMPARE(client_->calls.last(), u"answer my kids and work"_s);

        // A second press while the answer is on its way sends nothing.
        click(u"onboardingContinue"_s);
        QTest::mouseDClick(window_, Qt::LeftButton, {},
                           item(u"onboardingContinue"_s)->mapToScene(QPointF(10, 10)).toPoint());
        QCOMPARE(client_->answers.size(), 1);
        // The editor takes no typing while the answer is on its way.
        QQuickItem* answer = item(u"onboardingAnswerInput"_s);
        QTest::mouseClick(window_, Qt::LeftButton, {},
                          answer->mapToScene(QPointF(answer->width() - 4, 4)).toPoint());
        QCOMPARE(window_->activeFocusItem(), answer);
        type(u" meanwhile"_s);
        QCOMPARE(answer->property("text").toString(), u"my kids and work"_s);
        ScriptedReadClient::succeed(
            client_->answers, ThreadOnboardingStatus::parse({{u"complete"_s, false},
                                                             {u"question"_s, u"and this week?"_s},
                                                             {u"progress"_s, 1},
                                                             {u"total"_s, 2}}));
        QTRY_COMPARE(item(u"onboardingQuestion"_s)->property("text").toString(),
                     u"and this week?"_s);
        QCOMPARE(item(u"onboardingAnswer"_s)->property("text").toString(), QString());
        QCOMPARE(item(u"onboardingCounter"_s)->property("text").toString(), u"2 / 2"_s);

        click(u"onboardingSkip"_s);
        QCOMPARE(client_->calls.last(), u"skip "_s);
        const QStringList before = client_->calls;
        ScriptedReadClient::succeed(client_->answers, ThreadOnboardingStatus());
        QTRY_VERIFY(!shown(u"onboardingCard"_s));
        QCOMPARE(client_->calls, before);
        QTest::keyClick(window_, Qt::Key_Right);
        QCOMPARE(view()->index(), 1);
    }

    // Opened by its shortcut, the screen answers the arrows at once: the keyboard is handed to
    // it, not left to whichever layer happened to settle last while it was built.
    void arrowsMoveTheDeckOnceOpenedByShortcut() {
        QTest::keyClick(window_, Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE(client_->fetches.size(), 1);
        ScriptedReadClient::succeed(client_->fetches,
                                    Deck{{card(u"w1"_s), card(u"w2"_s)}, false, false});
        QTRY_VERIFY(shown(u"weaveCard"_s));
        QTest::keyClick(window_, Qt::Key_Right);
        QCOMPARE(view()->index(), 1);
    }

    // Tab onto a control of a card taller than the area scrolls the control into view.
    void tabScrollsATallCardToItsControls() {
        click(u"tabRead"_s);
        QTRY_COMPARE(client_->fetches.size(), 1);
        const QString body = QStringList(300, u"the studio goes first"_s).join(u' ');
        const QJsonObject sheet{
            {u"receipts"_s, QJsonArray{QJsonObject{{u"text"_s, u"the studio can wait"_s}}}}};
        ScriptedReadClient::succeed(
            client_->fetches,
            Deck{{card(u"w1"_s, {{u"body"_s, body}, {u"sheet"_s, sheet}})}, false, false});
        QTRY_VERIFY(shown(u"weaveCard"_s));
        QQuickItem* area = item(u"content"_s);
        QQuickItem* proof = item(u"seeProof"_s);
        QVERIFY(item(u"weaveCard"_s)->height() > area->height());
        for (int step = 0; step < 20 && window_->activeFocusItem() != proof; ++step) {
            QTest::keyClick(window_, Qt::Key_Tab);
        }
        QCOMPARE(window_->activeFocusItem(), proof);
        const QRectF seen = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
        QTRY_VERIFY(
            seen.contains(proof->mapRectToScene(QRectF(0, 0, proof->width(), proof->height()))));
    }

    // What the dialog was opened for is written whatever became of the screen meanwhile: a new
    // deck, or another tab, which destroys the screen. A failure that the screen is no longer there
    // to show is told over the window.
    void saveImageWritesTheCardItWasOpenedFor_data() {
        QTest::addColumn<bool>("switchTab");
        QTest::addColumn<bool>("writable");
        QTest::newRow("a new deck meanwhile") << false << true;
        QTest::newRow("another tab meanwhile") << true << true;
        QTest::newRow("another tab, then a failed write") << true << false;
    }

    void saveImageWritesTheCardItWasOpenedFor() {
        QFETCH(bool, switchTab);
        QFETCH(bool, writable);
        askToSaveTheFirstCard();
        QCOMPARE(dialogs_->questions.size(), 1);
        QVERIFY(dialogs_->questions[0].window == window_);

        const QPointer<NativeThreadView> screen = view();
        if (switchTab) {
            // The scripted dialog leaves the window free, so a click switches the tab here as any
            // route could while the real one is up.
            click(u"tabToday"_s);
            QTRY_VERIFY(!screen);
        } else {
            click(u"refresh"_s);
            ScriptedReadClient::succeed(
                client_->fetches,
                Deck{{card(u"w3"_s, {{u"body"_s, u"another week"_s}})}, false, false});
            QTRY_COMPARE(view()->moments().first().id(), u"w3"_s);
        }

        QTemporaryDir dir;
        const QString path = dir.filePath(writable ? u"card.png"_s : u"missing/card.png"_s);
        dialogs_->choose(path);
        if (!writable) {
            QTRY_COMPARE(dialogs_->told.size(), 1);
            QVERIFY(dialogs_->told[0].first == window_);
            QVERIFY2(dialogs_->told[0].second.startsWith(u"could not save the image: "_s),
                     qPrintable(dialogs_->told[0].second));
            return;
        }
        QTRY_VERIFY(QFileInfo::exists(path));
        const QImage expected =
            SharePicture::render(SharePicture::Content{u"the studio goes first"_s, {}, {}});
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_ARGB32),
                 expected.convertToFormat(QImage::Format_ARGB32));
        if (!switchTab) {
            QTRY_COMPARE(view()->share()->status(), u"image saved"_s);
        }
        QVERIFY(dialogs_->told.isEmpty());
    }

    // The desktop's own dialog is modal to the main window: while it is up, a click on a tab
    // does nothing.
    void saveDialogIsModalToTheWindow() {
        closeWindow();
        openWindow(OrluneTab::read, ReadScreen::screen([this] { return client_; }));
        askToSaveTheFirstCard();
        QFileDialog* dialog = nullptr;
        const auto findDialog = [&dialog] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible()) {
                    dialog = found;
                }
            }
            return dialog != nullptr;
        };
        QTRY_VERIFY(findDialog());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(dialog->windowHandle()->transientParent() == window_);

        click(u"tabToday"_s);
        QCOMPARE(controller_->model()->activeTab(), OrluneTab::read);

        // The user types where to save and presses Return.
        QTemporaryDir dir;
        QSignalSpy saved(view()->share(), &ShareMenu::saved);
        auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, dir.filePath(u"card.png"_s));
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved.first(), (QVariantList{dir.filePath(u"card.png"_s), QString()}));
        QCOMPARE(view()->share()->status(), u"image saved"_s);
    }

    void emptyStateLoadsOnClick() {
        click(u"tabRead"_s);
        QTRY_COMPARE(client_->fetches.size(), 1);
        ScriptedReadClient::succeed(client_->fetches, Deck{});
        QTRY_VERIFY(shown(u"emptyState"_s));
        QVERIFY(!shown(u"readTopBar"_s));
        click(u"loadThread"_s);
        QCOMPARE(client_->calls.last(), u"refresh"_s);
        QTRY_VERIFY(!item(u"loadThread"_s)->isEnabled());
    }
};

QTEST_MAIN(ReadScreenTest)
#include "tst_readscreen.moc"
