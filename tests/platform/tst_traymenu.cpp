#include "TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QList<MenuEntry> entries(const QString& tag, int* triggered = nullptr) {
    return {
        {.title = tag + u" header"_s},
        {.separator = true},
        {.title = tag + u" action"_s,
         .enabled = true,
         .shortcut = QKeySequence(u"Ctrl+T"_s),
         .trigger =
             [triggered] {
                 if (triggered) {
                     ++*triggered;
                 }
             }},
    };
}

QStringList titles(const QMenu* menu) {
    QStringList result;
    for (const QAction* action : menu->actions()) {
        result << (action->isSeparator() ? u"---"_s : action->text());
    }
    return result;
}

} // namespace

class TrayMenuTest : public QObject {
    Q_OBJECT

private slots:
    void fillsItemsInOrder() {
        TrayMenu tray;
        int triggered = 0;
        tray.setEntries(entries(u"a"_s, &triggered));
        const QList<QAction*> actions = tray.menu()->actions();
        QCOMPARE(titles(tray.menu()), (QStringList{u"a header"_s, u"---"_s, u"a action"_s}));
        QVERIFY(!actions[0]->isEnabled());
        QVERIFY(actions[2]->isEnabled());
        QCOMPARE(actions[2]->shortcut(), QKeySequence(u"Ctrl+T"_s));
        actions[0]->trigger();
        actions[2]->trigger();
        QCOMPARE(triggered, 1);
    }

    // The tray keeps the same QMenu; rebuilding it thousands of times leaves nothing behind.
    void rebuildsDoNotAccumulate() {
        TrayMenu tray;
        QMenu* const menu = tray.menu();
        tray.setEntries(entries(u"first"_s));
        const qsizetype children = menu->children().size();
        const qsizetype connections = tray.children().size();
        for (int i = 0; i < 5000; ++i) {
            tray.setEntries(entries(QString::number(i)));
        }
        QCOMPARE(tray.menu(), menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->children().size(), children);
        QCOMPARE(tray.children().size(), connections);
        QCOMPARE(titles(menu).first(), u"4999 header"_s);
    }

    // A refresh that finds the menu as it was leaves its items alone, yet their actions are the
    // newest; any visible change refills it.
    void unchangedMenuKeepsItsItems() {
        TrayMenu tray;
        int first = 0;
        int second = 0;
        tray.setEntries(entries(u"same"_s, &first));
        const QList<QAction*> before = tray.menu()->actions();
        tray.setEntries(entries(u"same"_s, &second));
        QCOMPARE(tray.menu()->actions(), before);
        before.at(2)->trigger();
        QCOMPARE(first, 0);
        QCOMPARE(second, 1);

        QList<MenuEntry> disabled = entries(u"same"_s, &second);
        disabled[2].enabled = false;
        tray.setEntries(disabled);
        QCOMPARE(tray.menu()->actions().size(), 3);
        QVERIFY(!tray.menu()->actions().at(2)->isEnabled());
    }

    // An open menu keeps what the user is looking at; the newest contents follow once it closes,
    // after the click that closed it has reached its action.
    void openMenuKeepsItsItemsUntilClosed() {
        TrayMenu tray;
        int triggered = 0;
        tray.setEntries(entries(u"old"_s, &triggered));
        emit tray.menu()->aboutToShow();
        tray.setEntries(entries(u"newer"_s));
        tray.setEntries(entries(u"newest"_s));
        QCOMPARE(titles(tray.menu()).first(), u"old header"_s);
        QAction* clicked = tray.menu()->actions().at(2);
        emit tray.menu()->aboutToHide();
        clicked->trigger();
        QCOMPARE(triggered, 1);
        QTRY_COMPARE(titles(tray.menu()).first(), u"newest header"_s);
    }
};

QTEST_MAIN(TrayMenuTest)
#include "tst_traymenu.moc"
