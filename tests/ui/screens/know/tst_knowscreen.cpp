/*
 * Drives the Know tab through its QML scene: simulated clicks and keys go in, and the text,
 * enabled state and presence of the visible items are read back beside the calls the scripted
 * client recorded. The factory given to the screen in init() returns the test's own client, so a
 * test decides when each held completion is answered and with what. Items are looked up by name
 * afresh for every check, so no pointer is kept across an answer. Tests that need sections start
 * with openWith(), which leaves one "fetch" in the call list that later counts include.
 */
#include "KnowFixtures.h"
#include "KnowScreen.h"
#include "MainWindowTest.h"
#include "NativeKnowView.h"
#include "QuickItems.h"
#include "ScriptedKnowClient.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace KnowFixtures;

namespace {

// Every visible item named `name` below `root`, in drawing order.
void collect(QQuickItem* root, const QString& name, QList<QQuickItem*>& found) {
    // Visibility in Qt Quick is inherited, so stopping at a hidden item loses nothing shown below
    // it. An item lying outside the window still counts as visible, which is why click() checks
    // bounds itself.
    if (!root || !root->isVisible()) {
        return;
    }
    if (root->objectName() == name) {
        found << root;
    }
    // The descent goes on below a match too, so nested items of the same name are all found,
    // parent before child.
    for (QQuickItem* child : root->childItems()) {
        collect(child, name, found);
    }
}

} // namespace

// The Know tab in the real main window, driven as a user drives it: clicks at items' centres and
// key presses, against a scripted service.
class KnowScreenTest : public MainWindowTest {
    Q_OBJECT

private:
    std::shared_ptr<ScriptedKnowClient> client_;

    QList<QQuickItem*> shownItems(const QString& name) {
        QList<QQuickItem*> found;
        collect(window_->contentItem(), name, found);
        return found;
    }

    // Gives null when fewer than `at` + 1 items are shown. Callers that dereference the result at
    // once rely on an earlier step having shown the item.
    QQuickItem* item(const QString& name, qsizetype at = 0) {
        const QList<QQuickItem*> found = shownItems(name);
        return at < found.size() ? found[at] : nullptr;
    }

    bool shown(const QString& name) { return item(name) != nullptr; }

    QStringList texts(const QString& name) {
        QStringList found;
        for (QQuickItem* each : shownItems(name)) {
            found << each->property("text").toString();
        }
        return found;
    }

    // A click at the centre of the `at`th shown item of that name, which must lie in the window.
    void click(const QString& name, qsizetype at = 0) {
        QQuickItem* target = item(name, at);
        // A failed check returns from click() before the null target is used; it does not by
        // itself end the calling test.
        QVERIFY2(target, qPrintable(u"not shown: "_s + name));
        const QPoint centre =
            target->mapToScene(QPointF(target->width(), target->height()) / 2).toPoint();
        QVERIFY2(QRect(QPoint(), window_->size()).contains(centre),
                 qPrintable(u"outside the window: "_s + name));
        // The event goes to the window, not to the item, so normal hit testing applies and a
        // disabled button can be clicked to prove that nothing happens.
        QTest::mouseClick(window_, Qt::LeftButton, {}, centre);
    }

    QString fieldText() { return item(u"intentFieldInput"_s)->property("text").toString(); }

    // Opens the Know tab and answers its fetch with `payload`.
    void openWith(const KnowsPayload& payload) {
        click(u"tabKnow"_s);
        // The spinner shows that the fetch is under way, so a completion is waiting for succeed()
        // to take.
        QTRY_VERIFY(shown(u"knowSpinner"_s));
        QCOMPARE(client_->calls, QStringList{u"fetch"_s});
        ScriptedKnowClient::succeed(client_->fetches, payload);
        QTRY_VERIFY(shown(u"knowSections"_s));
    }

private slots:
    // Qt requires the graphics API to be chosen before the first QQuickWindow exists, so this
    // cannot move into a test. The software renderer needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        client_ = std::make_shared<ScriptedKnowClient>();
        openWindow(OrluneTab::know, KnowScreen::screen([this] { return client_; }));
    }

    void cleanup() { closeWindow(); }

    void correctsEverySectionByMouseAndKeyboard() {
        // The first belief's id is given as digits because a double would round 9007199254740993
        // to 9007199254740992.
        openWith(knows({u"crypto price alerts"_s},
                       {veto(u"crypto price alerts"_s, u"wrong"_s),
                        veto(u"gym reminders"_s, u"not_important"_s),
                        veto(u"the 6:40 train"_s, u"wrong"_s)},
                       {belief(u"9007199254740993"_s, u"Teo is your brother"_s, u"first week!"_s),
                        belief(102, u"wheel night"_s, u"wheel night"_s)},
                       {{u"intent"_s, u"old plan"_s},
                        {u"training"_s, QJsonObject{{u"wrong_or_faded"_s, 3}}}}));
        QCOMPARE(fieldText(), u"old plan"_s);
        QCOMPARE(texts(u"fadeLabel"_s), QStringList{u"crypto price alerts"_s});
        // The veto that repeats a fade label has no row of its own.
        QCOMPARE(texts(u"vetoLabel"_s), (QStringList{u"gym reminders"_s, u"the 6:40 train"_s}));
        QCOMPARE(texts(u"vetoBadge"_s), (QStringList{u"faded"_s, u"wrong"_s}));
        QCOMPARE(texts(u"beliefExcerpt"_s), QStringList{u"first week!"_s});
        QCOMPARE(texts(u"sourceValue"_s),
                 (QStringList{u"not connected yet"_s, u"not connected yet"_s, u"empty"_s}));
        QCOMPARE(texts(u"correctionsLine"_s),
                 QStringList{u"3 corrections logged. orlune learns from every one."_s});

        // A blank intent cannot be saved, and Return never saves.
        click(u"intentField"_s);
        // Selecting everything first makes the blanks replace "old plan" instead of following it.
        QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
        type(u"   "_s);
        QTRY_VERIFY(!item(u"saveIntent"_s)->isEnabled());
        click(u"saveIntent"_s);
        QTest::keyClick(window_, Qt::Key_Return);
        // The one call is still the opening fetch: neither the click on the disabled button nor
        // Return sent anything.
        QCOMPARE(client_->calls.size(), 1);

        type(u"more clay"_s);
        QTest::keyClick(window_, Qt::Key_Return);
        QCOMPARE(client_->calls.size(), 1);
        QTRY_VERIFY(item(u"saveIntent"_s)->isEnabled());
        click(u"saveIntent"_s);
        // The second click comes while the first save is unanswered, so exactly one set_intent may
        // follow the fetch.
        click(u"saveIntent"_s);
        QCOMPARE(client_->calls.mid(1), QStringList{u"set_intent {\"intent\":\"more clay\"}"_s});
        QTRY_VERIFY(!item(u"intentField"_s)->isEnabled());

        // The service's own wording replaces what was typed.
        ScriptedKnowClient::succeed(
            client_->updates,
            knows({u"crypto price alerts"_s}, {},
                  {belief(u"9007199254740993"_s, u"Teo"_s), belief(102, u"wheel night"_s)},
                  {{u"intent"_s, u"more clay, less email"_s}}));
        QTRY_COMPARE(fieldText(), u"more clay, less email"_s);
        QVERIFY(item(u"intentField"_s)->isEnabled());
        QCOMPARE(texts(u"knowStatus"_s), QStringList{u"intent saved"_s});
        QVERIFY(!shown(u"vetoRow"_s));
        // The status is cleared once 1600 ms have passed on the test's clock, with no real
        // waiting.
        clock_.advance(std::chrono::milliseconds(1600));
        QTRY_VERIFY(!shown(u"knowStatus"_s));

        // The belief's id goes out with every digit.
        click(u"forgetBelief"_s, 0);
        QCOMPARE(client_->calls.last(), u"forget_belief {\"node_id\":9007199254740993}"_s);
        ScriptedKnowClient::succeed(
            client_->updates, knows({u"crypto price alerts"_s}, {}, {belief(102, u"wheel night"_s)},
                                    {{u"intent"_s, u"more clay, less email"_s}}));
        QTRY_COMPARE(shownItems(u"beliefCard"_s).size(), 1);

        click(u"forgetLabel"_s);
        QCOMPARE(client_->calls.last(),
                 u"forget_taste_label {\"label\":\"crypto price alerts\"}"_s);
        ScriptedKnowClient::fail(client_->updates, u"no such label"_s);
        QTRY_COMPARE(texts(u"knowStatus"_s), QStringList{u"no such label"_s});
        // The label is still listed because rows follow the payload, which a refused correction
        // leaves alone.
        QCOMPARE(texts(u"fadeLabel"_s), QStringList{u"crypto price alerts"_s});
    }

    void emptyPayloadShowsNoFadeOrBeliefSection() {
        // A default payload still counts as loaded: openWith() waits for the sections to appear,
        // and only the parts without data are left out.
        openWith(KnowsPayload());
        QVERIFY(!shown(u"fadeSection"_s));
        QVERIFY(!shown(u"beliefsSection"_s));
        QVERIFY(!shown(u"correctionsLine"_s));
        QVERIFY(!item(u"saveIntent"_s)->isEnabled());
    }

    void failedFirstFetchSaysSo() {
        click(u"tabKnow"_s);
        QTRY_VERIFY(shown(u"knowSpinner"_s));
        ScriptedKnowClient::fail(client_->fetches, u"resting"_s);
        QTRY_VERIFY(shown(u"knowFailure"_s));
        QCOMPARE(texts(u"knowFailure"_s), QStringList{u"resting"_s});
        QVERIFY(!shown(u"knowSpinner"_s));
    }
};

// The window needs a GUI application, which the guiless variant of this macro would not create.
QTEST_MAIN(KnowScreenTest)
#include "tst_knowscreen.moc"
