// A minimal tray program: an icon with a menu, leaving once the item is set up; with --idle
// staying until it is stopped; with --window also showing a small sign-in form (a window titled
// "Orlune" of the app's sign-in window's size) and staying.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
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
    const bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    QWidget form;
    if (window) {
        form.setWindowTitle(QStringLiteral("Orlune"));
        form.setFixedSize(400, 460);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(new QLabel(QStringLiteral("Sign in")));
        layout->addWidget(new QLineEdit);
        layout->addWidget(new QPushButton(QStringLiteral("Continue")));
        form.show();
    }
    if (!window && (argc < 2 || std::strcmp(argv[1], "--idle") != 0)) {
        // Leave at the same point as the app does: once the first event-loop turn has run.
        QTimer::singleShot(0, [] { QTimer::singleShot(0, [] { std::_Exit(0); }); });
    }
    return QApplication::exec();
}
