#include "Alerts.h"

#include <QMessageBox>

void MessageBoxAlerts::showWarning(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orlune"), title, QMessageBox::Ok);
    box.setInformativeText(message);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.raise();
    box.activateWindow();
    box.exec();
}
