// The app's main window, started the way the tray app starts it, exiting at its first frame.
#include "FirstFrame.h"
#include "ThreadWindowController.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ThreadWindowController controller([] {}, [](const QString&, auto) {});
    controller.presentThread();
    FirstFrame::reportOn(controller.window());
    return QGuiApplication::exec();
}
