// The status item against real tray hosts that start after the app: a stand-in
// StatusNotifierItem host (scripts/lib/sni-host) on a private session bus, and an XEmbed tray that
// this process claims on the X display. Qt settles once per process which tray protocol it uses, so
// each kind of host gets a process of its own, chosen by ORLUNE_TRAY_HOST (sni or xembed).
#include "TrayHostWatcher.h"
#include "TrayPresence.h"
#include "TrayStatusItem.h"
#include "WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

QIcon orb() {
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setBrush(Qt::darkCyan);
    painter.drawEllipse(2, 2, 18, 18);
    return QIcon(pixmap);
}

// One menu of the app. Generations differ in their texts and in whether "Sign Out" is there, and
// each action records the generation it was built for.
QList<MenuEntry> menuOf(int generation, QList<int>* clicked) {
    QList<MenuEntry> entries{
        {.title = u"Orlune"_s},
        {.title = u"Last sync %1m ago"_s.arg(generation)},
        {.separator = true},
        {.title = u"Sync iMessage Now"_s,
         .enabled = true,
         .trigger = [clicked, generation] { clicked->append(generation); }},
    };
    if (generation % 2 == 1) {
        entries.append({.title = u"Sign Out"_s, .enabled = true, .trigger = [] {}});
    }
    entries.append({.separator = true});
    entries.append({.title = u"Quit Orlune"_s, .enabled = true, .trigger = [] {}});
    return entries;
}

QStringList labelsOf(const QJsonArray& menu) {
    QStringList labels;
    for (const QJsonValue& entry : menu) {
        const QJsonObject item = entry.toObject();
        if (item["visible"_L1].toBool()) {
            labels << (item["separator"_L1].toBool() ? u"---"_s : item["label"_L1].toString());
        }
    }
    return labels;
}

QStringList labelsOf(int generation) {
    QStringList labels{u"Orlune"_s, u"Last sync %1m ago"_s.arg(generation), u"---"_s,
                       u"Sync iMessage Now"_s};
    if (generation % 2 == 1) {
        labels << u"Sign Out"_s;
    }
    return labels << u"---"_s << u"Quit Orlune"_s;
}

// The item, the watcher and a plain window standing in for the status window.
struct Shell {
    TrayStatusItem item;
    TrayHostWatcher hosts;
    TrayPresence presence{&item, &hosts, [] {
                              auto* window = new QWidget;
                              window->setWindowTitle(u"status window"_s);
                              return window;
                          }};

    Shell() { item.setLook(orb(), u"Orlune — syncing"_s); }
    bool windowShown() const { return presence.window() && presence.window()->isVisible(); }
};

} // namespace

class StatusNotifierHostTest : public QObject {
    Q_OBJECT

    QProcess host_;
    QList<int> clicked_;
    Shell* shell_ = nullptr;
    QString itemName_;
    int generation_ = 0;

    // Asks the stand-in host, which calls back into this process: the wait keeps the event loop
    // running so that the app can answer.
    QJsonValue ask(const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(u"org.kde.StatusNotifierWatcher"_s, u"/TrayHost"_s,
                                           u"org.orlune.test.TrayHost"_s, method);
        call.setArguments(arguments);
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(pending.isFinished(), 10000); }();
        const QDBusMessage reply = pending.reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qWarning() << method << reply.errorMessage();
            return {};
        }
        if (reply.arguments().isEmpty()) {
            return {};
        }
        const QString json = reply.arguments().at(0).toString();
        return QJsonDocument::fromJson(u"[%1]"_s.arg(json).toUtf8()).array().at(0);
    }
    QStringList hostMenu() { return labelsOf(ask(u"Menu"_s, {itemName_}).toArray()); }
    QStringList fetchMenu() { return labelsOf(ask(u"FetchMenu"_s, {itemName_}).toArray()); }
    QStringList openMenu() { return labelsOf(ask(u"OpenMenu"_s, {itemName_}).toArray()); }

private slots:
    void init() { clicked_.clear(); }

    // No host at launch: the window shows and nothing is registered. When the host starts, the
    // item registers with its icon and menu already in place and the window goes.
    void lateHostGetsTheItem() {
        shell_ = new Shell;
        shell_->item.setMenu(menuOf(0, &clicked_));
        shell_->presence.start();
        QTRY_VERIFY(shell_->windowShown());
        QVERIFY(!shell_->item.isShown());

        host_.setProcessChannelMode(QProcess::ForwardedChannels);
        host_.start(u"/usr/bin/python3"_s,
                    {qEnvironmentVariable("ORLUNE_SOURCE_DIR") + u"/scripts/lib/sni-host"_s});
        QVERIFY(host_.waitForStarted());
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            u"org.kde.StatusNotifierWatcher"_s));

        QTRY_VERIFY(shell_->item.isShown());
        QTRY_VERIFY(!shell_->windowShown());
        QJsonArray items;
        QTRY_VERIFY((items = ask(u"Items"_s).toArray()).size() == 1);
        itemName_ = items.at(0).toString();

        QJsonObject item;
        QTRY_VERIFY(!(item = ask(u"Item"_s, {itemName_}).toObject())["atRegistration"_L1].isNull());
        for (const char* when : {"atRegistration", "now"}) {
            const QJsonObject look = item[QLatin1String(when)].toObject();
            const QJsonArray pixmaps = look["IconPixmap"_L1].toArray();
            QVERIFY2(!pixmaps.isEmpty(), when);
            QVERIFY2(pixmaps.at(0).toObject()["drawn"_L1].toBool(), when);
            QCOMPARE(look["ToolTip"_L1].toArray().at(2).toString(), u"Orlune — syncing"_s);
            QVERIFY(!look["Menu"_L1].toString().isEmpty());
        }
        QTRY_COMPARE(hostMenu(), labelsOf(0));
    }

    // A host keeps a copy of the menu that it refreshes on the menu's layout signal, and fetches
    // it afresh on opening. Both must show the newest menu, and a click must reach the newest
    // action. An open menu keeps its items until the host closes it; a host that never says so
    // gets the newest items when it opens the menu again.
    void menuAfterRebuilds_data() {
        QTest::addColumn<int>("rebuilds");
        QTest::addColumn<QString>("openedBefore");
        QTest::newRow("one rebuild") << 1 << QString();
        QTest::newRow("several rebuilds") << 6 << QString();
        QTest::newRow("rebuilt while open, then closed") << 3 << u"closed"_s;
        QTest::newRow("rebuilt while open, host never says closed") << 2 << u"reopened"_s;
    }
    void menuAfterRebuilds() {
        QFETCH(int, rebuilds);
        QFETCH(QString, openedBefore);
        QVERIFY2(shell_ && !itemName_.isEmpty(), "needs lateHostGetsTheItem");
        const int shownAtOpening = generation_;
        if (!openedBefore.isEmpty()) {
            QCOMPARE(openMenu(), labelsOf(shownAtOpening));
        }
        for (int i = 0; i < rebuilds; ++i) {
            shell_->item.setMenu(menuOf(++generation_, &clicked_));
        }
        if (openedBefore == "closed"_L1) {
            QCOMPARE(fetchMenu(), labelsOf(shownAtOpening));
            ask(u"CloseMenu"_s, {itemName_});
        } else if (openedBefore == "reopened"_L1) {
            QCOMPARE(openMenu(), labelsOf(generation_));
            ask(u"CloseMenu"_s, {itemName_});
        }
        QTRY_COMPARE(hostMenu(), labelsOf(generation_));
        QCOMPARE(openMenu(), labelsOf(generation_));
        ask(u"CloseMenu"_s, {itemName_});

        ask(u"Click"_s, {itemName_, u"Sync iMessage Now"_s});
        QTRY_COMPARE(clicked_, QList<int>{generation_});
    }

    void cleanupTestCase() {
        delete shell_;
        host_.terminate();
        host_.waitForFinished();
    }
};

// Plays the XEmbed tray: owns the tray selection of screen 0, announces it as a new tray does,
// and records the dock requests that icons send.
class XEmbedTray : public QAbstractNativeEventFilter {
public:
    XEmbedTray() {
        connection_ = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        selection_ = atom("_NET_SYSTEM_TRAY_S0");
        opcode_ = atom("_NET_SYSTEM_TRAY_OPCODE");
        qApp->installNativeEventFilter(this);
    }
    ~XEmbedTray() override { qApp->removeNativeEventFilter(this); }

    void claim() {
        window_.winId();
        const auto window = static_cast<xcb_window_t>(window_.winId());
        xcb_set_selection_owner(connection_, window, selection_, XCB_CURRENT_TIME);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = screen->root;
        manager.type = atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window;
        xcb_send_event(connection_, false, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
    }

    QList<quint32> dockRequests;

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* client = static_cast<const xcb_client_message_event_t*>(message);
            // data32[1] is the opcode: 0 asks to dock the window in data32[2].
            if (client->type == opcode_ && client->data.data32[1] == 0) {
                dockRequests << client->data.data32[2];
            }
        }
        return false;
    }
    xcb_atom_t atom(const QByteArray& name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, false, name.size(), name.constData()),
            nullptr);
        const xcb_atom_t result = reply->atom;
        free(reply);
        return result;
    }

    xcb_connection_t* connection_;
    QWidget window_;
    xcb_atom_t selection_;
    xcb_atom_t opcode_;
};

class XEmbedHostTest : public QObject {
    Q_OBJECT

private slots:
    void lateHostGetsTheItem() {
        QCOMPARE(QGuiApplication::platformName(), u"xcb"_s);
        XEmbedTray tray;
        Shell shell;
        shell.presence.start();
        QTRY_VERIFY(shell.windowShown());
        QVERIFY(!shell.item.isShown());

        tray.claim();
        QTRY_VERIFY(shell.item.isShown());
        QTRY_VERIFY(!shell.windowShown());
        QTRY_VERIFY(!tray.dockRequests.isEmpty());
        // Launching again while in the tray shows no window.
        shell.presence.showWindowIfNoTray();
        QVERIFY(!shell.windowShown());
        // The embedded icon is a visible widget of ours, yet no window the user opened.
        const QList<QWidget*> shown = [] {
            QList<QWidget*> visible;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->isVisible()) {
                    visible << widget;
                }
            }
            return visible;
        }();
        QVERIFY(!shown.isEmpty());
        QVERIFY(std::all_of(shown.begin(), shown.end(), WindowSystem::isTrayIconWidget));
    }
};

// The session bus is a private one that this process starts, so that no host of the machine's
// own session is seen.
int main(int argc, char** argv) {
    const QByteArray kind = qgetenv("ORLUNE_TRAY_HOST");
    if (kind != "sni" && kind != "xembed") {
        std::fprintf(stderr, "set ORLUNE_TRAY_HOST to sni or xembed\n");
        return 2;
    }
    FILE* daemon = popen("exec dbus-daemon --session --nofork --print-pid=1 --print-address=1 "
                         "--address=unix:tmpdir=/tmp",
                         "r");
    // It prints its address and its pid, one a line, in an order of its own choosing.
    char lines[2][512] = {};
    if (!daemon || !std::fgets(lines[0], sizeof lines[0], daemon) ||
        !std::fgets(lines[1], sizeof lines[1], daemon)) {
        std::fprintf(stderr, "could not start a session bus\n");
        return 1;
    }
    const bool addressFirst = std::strchr(lines[0], ':') != nullptr;
    const QByteArray address = QByteArray(lines[addressFirst ? 0 : 1]).trimmed();
    const pid_t busPid = QByteArray(lines[addressFirst ? 1 : 0]).trimmed().toInt();
    if (busPid <= 0 || !address.contains(':')) {
        std::fprintf(stderr, "unexpected answer from dbus-daemon\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    int status = 0;
    {
        QApplication application(argc, argv);
        if (kind == "sni") {
            StatusNotifierHostTest test;
            status = QTest::qExec(&test, argc, argv);
        } else {
            XEmbedHostTest test;
            status = QTest::qExec(&test, argc, argv);
        }
    }
    ::kill(busPid, SIGTERM);
    pclose(daemon);
    return status;
}

#include "tst_trayhost.moc"
