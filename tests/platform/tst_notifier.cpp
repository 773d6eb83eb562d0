// Runs on a private session bus with a notification server that logs what it receives.
#include "FreedesktopNotifier.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// (title, body) of every Notify call in the server's log.
QList<QStringList> loggedNotifications() {
    QFile log(qEnvironmentVariable("ORLUNE_NOTIFICATION_LOG"));
    // A log that cannot be opened counts as no calls, so a QTRY_COMPARE on the size goes on
    // polling until the server has written something.
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Matches one quoted string. A backslash takes the next character with it, so "a \"b\" c" is a
    // single match, and its backslashes stay in the captured text.
    static const QRegularExpression quoted(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QList<QStringList> calls;
    for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
        if (!line.contains(u" Notify "_s)) {
            continue;
        }
        // The strings keep their order in the line. The icon at index 1 is left out of the result,
        // and value() gives an empty string where a line holds fewer than expected.
        QStringList strings;
        for (const QRegularExpressionMatch& match : quoted.globalMatch(line)) {
            strings << match.captured(1);
        }
        // app name, icon, title, body
        calls << QStringList{strings.value(0), strings.value(2), strings.value(3)};
    }
    return calls;
}

} // namespace

class NotifierTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // A skip in initTestCase skips every test of the class, even the one that uses no server.
        if (qEnvironmentVariableIsEmpty("ORLUNE_NOTIFICATION_LOG")) {
            QSKIP("needs the notification server of scripts/lib/with-notification-server");
        }
    }

    void sendsToTheNotificationServer() {
        QStringList fallbacks;
        FreedesktopNotifier notifier(
            [&fallbacks](const QString& title, const QString&) { fallbacks << title; });
        notifier.notify(u"iMessage sync finished"_s, u"Open Settings for per-source details."_s);
        notifier.notify(u"Update available"_s,
                        u"v1.5.0 is on npm. Choose Update from the ◎ menu."_s);
        // This count is absolute, so the test has to run before any other that sends to the
        // server. The next test counts from the size it finds.
        QTRY_COMPARE(loggedNotifications().size(), 2);
        const QList<QStringList> calls = loggedNotifications();
        QCOMPARE(calls[0], (QStringList{u"Orlune"_s, u"iMessage sync finished"_s,
                                        u"Open Settings for per-source details."_s}));
        QCOMPARE(calls[1].value(2), u"v1.5.0 is on npm. Choose Update from the ◎ menu."_s);
        // A fallback could still arrive after the server has logged the calls, so it gets 100 ms
        // to show up.
        QTest::qWait(100);
        QVERIFY(fallbacks.isEmpty());
    }

    // Bodies are plain text: a server that reads markup gets them escaped, one that does not gets
    // them as they are. Runs twice, against a server of each kind (ORLUNE_NOTIFICATION_CAPS).
    void bodiesAreShownAsWritten() {
        // An unset variable stands for a server that reads markup. Otherwise the list is split at
        // spaces, so only the whole word body-markup counts.
        const bool readsMarkup =
            !qEnvironmentVariableIsSet("ORLUNE_NOTIFICATION_CAPS") ||
            qEnvironmentVariable("ORLUNE_NOTIFICATION_CAPS").split(u' ').contains(u"body-markup"_s);
        const qsizetype before = loggedNotifications().size();
        FreedesktopNotifier notifier(nullptr);
        notifier.notify(u"Unknown <link>"_s, u"orlune-mcp://x?a=<b>1</b>&b=2"_s);
        notifier.notify(u"Second"_s, u"a & b"_s);
        QTRY_COMPARE(loggedNotifications().size(), before + 2);
        const QList<QStringList> calls = loggedNotifications().mid(before);
        // The title keeps its angle brackets with either server, as only bodies are escaped. Each
        // character is escaped once: a second pass would turn &lt; into &amp;lt;.
        QCOMPARE(calls[0],
                 (QStringList{u"Orlune"_s, u"Unknown <link>"_s,
                              readsMarkup ? u"orlune-mcp://x?a=&lt;b&gt;1&lt;/b&gt;&amp;b=2"_s
                                          : u"orlune-mcp://x?a=<b>1</b>&b=2"_s}));
        QCOMPARE(calls[1], (QStringList{u"Orlune"_s, u"Second"_s,
                                        readsMarkup ? u"a &amp; b"_s : u"a & b"_s}));
    }

    void fallsBackWithoutABus() {
        QStringList fallbacks;
        // A connection name that was never opened gives a disconnected QDBusConnection, whatever
        // bus the process has. The check below does not wait, so the fallback must have run by the
        // time notify returns.
        FreedesktopNotifier notifier(
            [&fallbacks](const QString& title, const QString& body) { fallbacks << title << body; },
            nullptr, QDBusConnection(u"not-connected"_s));
        notifier.notify(u"Signed out"_s, u"Sign in again from the menu to open Thread."_s);
        QCOMPARE(fallbacks,
                 (QStringList{u"Signed out"_s, u"Sign in again from the menu to open Thread."_s}));
    }
};

QTEST_GUILESS_MAIN(NotifierTest)
#include "tst_notifier.moc"
