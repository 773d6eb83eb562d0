#include "ShareMenu.h"

#include "BackgroundJobs.h"
#include "OrluneTokens.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

ShareMenu::ShareMenu(ScreenClock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

QString ShareMenu::suggestedName() {
    return u"orlune-this-week.png"_s;
}

void ShareMenu::show(const SharePicture::Content& content) {
    content_ = content;
    open_ = true;
    emit changed();
}

void ShareMenu::close() {
    if (open_) {
        open_ = false;
        emit changed();
    }
}

void ShareMenu::saveImage() {
    close();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    // The platform's own dialog (the desktop portal's where there is one), shown without a
    // nested event loop.
    auto* dialog = new QFileDialog(nullptr, tr("Save image"),
                                   QDir(folder).filePath(suggestedName()), tr("PNG image (*.png)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(u"png"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &ShareMenu::saveTo);
    dialog->open();
}

void ShareMenu::saveTo(const QString& path) {
    BackgroundJobs::run(
        this, BackgroundJobs::Priority::userInitiated,
        [content = content_, path]() -> QString {
            const QImage image = SharePicture::render(content);
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                return file.errorString();
            }
            if (!image.save(&file, "PNG")) {
                file.cancelWriting();
                return QStringLiteral("could not encode the picture");
            }
            return file.commit() ? QString() : file.errorString();
        },
        [self = QPointer(this), path](const QString& error) {
            if (!self) {
                return;
            }
            self->setStatus(error.isEmpty() ? u"image saved"_s
                                            : u"could not save the image: %1"_s.arg(error));
            emit self->saved(path, error);
        });
}

void ShareMenu::copyImage() {
    close();
    QGuiApplication::clipboard()->setImage(SharePicture::render(content_));
    setStatus(u"image copied"_s);
}

void ShareMenu::copyText() {
    close();
    QGuiApplication::clipboard()->setText(SharePicture::shareText(content_));
    setStatus(u"text copied"_s);
}

void ShareMenu::setStatus(const QString& status) {
    status_ = status;
    const quint64 count = ++statusCount_;
    emit changed();
    clock_.after(OrluneTokens::actionStatus, this, [this, count] {
        if (count == statusCount_) {
            status_.clear();
            emit changed();
        }
    });
}
