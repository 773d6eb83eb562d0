#include "ShareMenu.h"

#include "BackgroundJobs.h"
#include "OrluneTokens.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString failureText(const QString& error) {
    return u"could not save the image: %1"_s.arg(error);
}

// Renders the picture and writes it to `path` whole, replacing any file there, off the GUI
// thread; `done` then gets the error (empty on success) on the GUI thread.
void writePicture(const SharePicture::Content& content, const QString& path,
                  std::function<void(const QString& error)> done) {
    BackgroundJobs::run(
        QCoreApplication::instance(), BackgroundJobs::Priority::userInitiated,
        [content, path]() -> QString {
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
        std::move(done));
}

} // namespace

ShareMenu::ShareMenu(ScreenClock& clock, std::shared_ptr<ShareDialogs> dialogs, QObject* parent)
    : QObject(parent), clock_(clock),
      dialogs_(dialogs ? std::move(dialogs) : ShareDialogs::desktop()) {}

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

void ShareMenu::saveImage(QWindow* window) {
    close();
    // A folder that does not exist would open the dialog wherever the app was started from.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    // Everything the answer needs is held by value or weakly: the screen, its deck and even the
    // window may be gone by the time the user picks a file.
    dialogs_->askSavePath(
        window, QDir(folder).filePath(suggestedName()),
        [self = QPointer(this), content = content_, dialogs = std::weak_ptr(dialogs_),
         owner = QPointer(window)](const QString& path) {
            writePicture(content, path, [self, dialogs, owner, path](const QString& error) {
                if (self) {
                    self->finishSave(path, error);
                } else if (const auto live = dialogs.lock(); live && !error.isEmpty()) {
                    live->tell(owner, failureText(error));
                }
            });
        });
}

void ShareMenu::finishSave(const QString& path, const QString& error) {
    setStatus(error.isEmpty() ? u"image saved"_s : failureText(error));
    emit saved(path, error);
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
