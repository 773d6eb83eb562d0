#include "Alerts.h"

#include <QMessageBox>

void MessageBoxAlerts::showWarning(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orlune"), title, QMessageBox::Ok);
    box.setInformativeText(message);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    // Raised and activated once shown: before that there is no window to bring forward, and the
    // alert could open behind the window the user is in.
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}
