#include "ShareDialogs.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// A widget dialog over a Qt Quick window: no parent widget to be modal to, so the window is its
// transient parent, which a native dialog also takes as its owner.
void openModalTo(QDialog* dialog, QWindow* window) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (window) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(window);
    }
    dialog->open();
}

class DesktopShareDialogs final : public ShareDialogs {
public:
    void askSavePath(QWindow* window, const QString& suggestedPath,
                     std::function<void(const QString& path)> chosen) override {
        auto* dialog = new QFileDialog(
            nullptr, QCoreApplication::translate("ShareMenu", "Save image"), suggestedPath,
            QCoreApplication::translate("ShareMenu", "PNG image (*.png)"));
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(u"png"_s);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, std::move(chosen));
        openModalTo(dialog, window);
    }

    void tell(QWindow* window, const QString& message) override {
        auto* box = new QMessageBox(QMessageBox::Warning,
                                    QCoreApplication::translate("ShareMenu", "Save image"), message,
                                    QMessageBox::Ok);
        box->setTextFormat(Qt::PlainText);
        openModalTo(box, window);
    }
};

} // namespace

std::shared_ptr<ShareDialogs> ShareDialogs::desktop() {
    static const auto dialogs = std::make_shared<DesktopShareDialogs>();
    return dialogs;
}
