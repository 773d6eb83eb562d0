#include "Alerts.h"

#include "WindowPresenter.h"

#include <QLabel>
#include <QMessageBox>

void MessageBoxAlerts::showWarning(const QString& title, const QString& message) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Orlune"), title, QMessageBox::Ok);
    box.setInformativeText(message);
    // The message is often the companion's own output: shown as written, never as markup. The
    // box's format covers only its main line, so each of its labels is set.
    box.setTextFormat(Qt::PlainText);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(Qt::ApplicationModal);
    // In front before it runs, or the alert could open behind the window the user is in.
    WindowPresenter::present(&box);
    box.exec();
}
