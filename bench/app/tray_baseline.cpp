// A minimal tray program: an icon with a menu, leaving once the item is set up, or with --idle
// staying until it is stopped.
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter(&pixmap).drawEllipse(2, 2, 18, 18);
    QSystemTrayIcon tray{QIcon(pixmap)};
    QMenu menu;
    for (const char* title : {"Open", "Settings…", "Check for Updates", "Quit"}) {
        menu.addAction(QString::fromUtf8(title));
    }
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("baseline"));
    tray.show();
    if (argc < 2 || std::strcmp(argv[1], "--idle") != 0) {
        // Leave at the same point as the app does: once the first event-loop turn has run.
        QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { std::_Exit(0); }); });
    }
    return QApplication::exec();
}
