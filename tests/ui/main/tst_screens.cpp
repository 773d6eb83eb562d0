/*
 * Checks how the screen registered for a tab is built around a view-model, and how the hand-driven
 * clock runs the work scheduled on it. Before each test, init makes one clock current and
 * registers the same small QML file for every tab, with a factory that records the clock it is
 * given and numbers the models it makes. A test can then read from the window which model a screen
 * received. The fatal case runs in a second process: one test starts this executable again for a
 * single slot, which an environment variable switches on.
 */
#include "ManualScreenClock.h"
#include "OrluneScreens.h"
#include "QuickItems.h"
#include "TestHome.h"
#include "ThreadWindowController.h"

#include <QGuiApplication>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

class ScreensTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    // Holds Screen.qml, written once in initTestCase and loaded by the screens of all tabs.
    QTemporaryDir dir_;
    ManualScreenClock clock_;
    QList<ScreenClock*> clocksSeen_;
    // Models made so far in the current test. The number ends each model's name, so Today-1 and
    // Today-3 are two models of one tab.
    int created_ = 0;

    // A screen whose QML shows which view-model it was handed.
    OrluneScreens::Screen fakeScreen(const QString& tab) {
        return {QUrl::fromLocalFile(dir_.filePath(u"Screen.qml"_s)),
                [this, tab](ScreenClock& clock, QObject* parent) {
                    clocksSeen_ << &clock;
                    // The model's only owner is the parent passed in, so it lives no longer than
                    // that parent.
                    auto* model = new QObject(parent);
                    model->setObjectName(u"%1-%2"_s.arg(tab).arg(++created_));
                    return model;
                }};
    }

private slots:
    void initTestCase() {
        // Qt wants the graphics API chosen before the first QQuickWindow exists, so this cannot
        // wait for a test.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFile file(dir_.filePath(u"Screen.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The model is a required property, so the screen cannot be created without one. The
        // conditional keeps the name empty when the model is null.
        file.write("import QtQuick\n"
                   "Rectangle { objectName: 'fakeScreen'; color: 'black'\n"
                   "    required property QtObject model\n"
                   "    property string modelName: model ? model.objectName : '' }\n");
    }

    void init() {
        home_.emplace();
        created_ = 0;
        clocksSeen_.clear();
        ScreenClock::setCurrent(&clock_);
        for (const OrluneTab tab : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(tab, fakeScreen(OrluneTabs::label(tab)));
        }
    }

    void cleanup() {
        ScreenClock::setCurrent(nullptr);
        home_.reset();
    }

    // Every selection builds the screen afresh around a new view-model, made with the
    // registry's clock; the previous view-model goes away with its screen.
    void eachSelectionHandsTheScreenANewModel() {
        ThreadWindowController controller([] {});
        controller.presentThread();
        QQuickWindow* window = controller.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Looks the screen up afresh on each call, because a selection replaces the item. No
        // screen gives an empty name, so a retrying comparison just tries again.
        const auto screenModelName = [window] {
            QQuickItem* screen = findItem(window->contentItem(), u"fakeScreen"_s);
            return screen ? screen->property("modelName").toString() : QString();
        };
        QCOMPARE(screenModelName(), u"Today-1"_s);
        QPointer<QObject> today = controller.model()->screenModel();
        QCOMPARE(today->objectName(), u"Today-1"_s);

        const auto clickTab = [window](const QString& label) {
            QQuickItem* tab = findItem(window->contentItem(), u"tab"_s + label);
            QVERIFY(tab);
            const QPointF centre = tab->mapToScene(QPointF(tab->width(), tab->height()) / 2);
            QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        };
        clickTab(u"Read"_s);
        QTRY_COMPARE(screenModelName(), u"Read-2"_s);
        QCOMPARE(controller.model()->screenModel()->objectName(), u"Read-2"_s);
        // The guarded pointer turns null when the model is deleted, which may take a few turns of
        // the event loop.
        QTRY_VERIFY(today.isNull());

        // Going back does not bring the first model back: the names run Today-1, Read-2, Today-3.
        clickTab(u"Today"_s);
        QTRY_COMPARE(screenModelName(), u"Today-3"_s);
        QCOMPARE(clocksSeen_.size(), 3);
        for (ScreenClock* clock : clocksSeen_) {
            QCOMPARE(clock, static_cast<ScreenClock*>(&clock_));
        }
    }

    // Run in a child process by unregisteredScreenIsFatal.
    void unregisteredChild() {
        // In an ordinary run the slot skips itself, since the fatal message would end the whole
        // test program.
        if (!qEnvironmentVariableIsSet("ORLUNE_UNREGISTERED_CHILD")) {
            QSKIP("runs only as the child of unregisteredScreenIsFatal");
        }
        OrluneScreens::unregisterScreen(OrluneTab::know);
        ThreadWindowController controller([] {});
        controller.presentThread();
        controller.model()->selectTab(OrluneTabs::raw(OrluneTab::know));
        // Reached only if the selection returns. The child then fails too, but without the message
        // its parent looks for.
        QFAIL("the window showed a tab without a screen");
    }

    // A tab nobody registered a screen for stops a debug build at once, naming the tab.
    void unregisteredScreenIsFatal() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORLUNE_UNREGISTERED_CHILD"_s, u"1"_s);
        child.setProcessEnvironment(environment);
        // The test logger reports the fatal message on standard output.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the slot makes Qt Test run just that one, still with init and cleanup around it.
        child.start(QCoreApplication::applicationFilePath(), {u"unregisteredChild"_s});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
        QVERIFY2(child.readAll().contains("no screen is registered for the Know tab"),
                 "the child did not name the missing screen");
    }

    void manualClockRunsDueWorkInOrder_data() {
        QTest::addColumn<QStringList>("schedule"); // "label@delay", or "label@delay<parent"
        QTest::addColumn<int>("advanceMs");
        QTest::addColumn<QStringList>("fired"); // "label@time"
        QTest::addColumn<int>("pending");

        QTest::newRow("earliest first, ties in scheduling order")
            << QStringList{u"a@300"_s, u"b@100"_s, u"c@100"_s} << 300
            << QStringList{u"b@100"_s, u"c@100"_s, u"a@300"_s} << 0;
        QTest::newRow("not yet due") << QStringList{u"a@500"_s} << 499 << QStringList{} << 1;
        // The delay of d counts from the moment a runs: 100 + 100 = 200, inside the step of 250.
        // In the next row 100 + 200 = 300 lies beyond it, so d stays pending.
        QTest::newRow("work scheduled by work, due within the step")
            << QStringList{u"a@100"_s, u"d@100<a"_s} << 250 << QStringList{u"a@100"_s, u"d@200"_s}
            << 0;
        QTest::newRow("work scheduled by work, due after the step")
            << QStringList{u"a@100"_s, u"d@200<a"_s} << 250 << QStringList{u"a@100"_s} << 1;
        QTest::newRow("no delay runs on the next advance")
            << QStringList{u"a@0"_s} << 0 << QStringList{u"a@0"_s} << 0;
    }

    void manualClockRunsDueWorkInOrder() {
        QFETCH(QStringList, schedule);
        QFETCH(int, advanceMs);
        QFETCH(QStringList, fired);
        QFETCH(int, pending);

        ManualScreenClock clock;
        QObject context;
        QStringList ran;
        // Schedules every entry whose parent is `parent` (none: the top level).
        std::function<void(const QString&)> scheduleChildren = [&](const QString& parent) {
            for (const QString& entry : schedule) {
                const QStringList parts = entry.split(u'<');
                // "d@100<a" splits into "d@100" and the parent "a". An entry without "<" has one
                // part and belongs to the empty parent, the top level.
                if ((parts.size() > 1 ? parts[1] : QString()) != parent) {
                    continue;
                }
                const QString label = parts[0].section(u'@', 0, 0);
                const int delay = parts[0].section(u'@', 1).toInt();
                // The label is copied because the loop's variable is gone when the work runs. The
                // other captures are references to locals that outlive the advance.
                clock.after(std::chrono::milliseconds(delay), &context, [&, label] {
                    ran << u"%1@%2"_s.arg(label).arg(clock.monotonicMs());
                    scheduleChildren(label);
                });
            }
        };
        scheduleChildren({});
        const QDateTime start = clock.now();
        clock.advance(std::chrono::milliseconds(advanceMs));
        QCOMPARE(ran, fired);
        QCOMPARE(clock.pending(), pending);
        // The clock ends at the full step, not at the last work run: with a step of 250 and work
        // at 100, it reads 250.
        QCOMPARE(clock.monotonicMs(), qint64(advanceMs));
        QCOMPARE(start.msecsTo(clock.now()), qint64(advanceMs));
    }

    // Work whose context is gone never runs: a screen destroyed by a tab switch is not called.
    void manualClockDropsWorkOfDestroyedContexts() {
        ManualScreenClock clock;
        int ran = 0;
        {
            // The inner scope destroys the context while its work is still waiting.
            QObject gone;
            clock.after(std::chrono::milliseconds(10), &gone, [&ran] { ++ran; });
            QCOMPARE(clock.pending(), 1);
            QCOMPARE(clock.nextDueInMs(), 10);
        }
        QCOMPARE(clock.pending(), 0);
        QCOMPARE(clock.nextDueInMs(), -1);
        clock.advance(std::chrono::milliseconds(100));
        QCOMPARE(ran, 0);
    }
};

QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
