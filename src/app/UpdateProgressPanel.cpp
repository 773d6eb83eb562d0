/*
 * Builds a floating window with a status line and a bar, and refreshes both from the progress file
 * on a timer. Requests to show or hide are queued to this object's thread, where showNow and
 * hideNow create and destroy the widgets and timer together. The label and bar pointers are
 * therefore usable only while panel_ is set.
 */
#include "UpdateProgressPanel.h"

#include "UpdateInfo.h"
#include "WindowPresenter.h"

#include <QLabel>
#include <QProgressBar>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int barScale = 10; // the bar counts tenths of a percent so 57.5 shows as such

} // namespace

UpdateProgressPanel::UpdateProgressPanel(QObject* parent) : QObject(parent) {}

UpdateProgressPanel::~UpdateProgressPanel() {
    // The window has no parent widget, so QObject's child cleanup would not delete it.
    hideNow();
}

void UpdateProgressPanel::show(const QString& title) {
    // Queued even when the caller is already on this object's thread, so a show followed by a hide
    // keeps its order.
    QMetaObject::invokeMethod(
        this, [this, title] { showNow(title); }, Qt::QueuedConnection);
}

void UpdateProgressPanel::hide() {
    QMetaObject::invokeMethod(
        this, [this] { hideNow(); }, Qt::QueuedConnection);
}

void UpdateProgressPanel::showNow(const QString& title) {
    // A second show replaces the first window and timer instead of leaking them.
    hideNow();
    auto* panel = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                                           Qt::CustomizeWindowHint);
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    panel->setWindowTitle(title);
    panel->setAccessibleName(title);
    panel->setFixedSize(360, 110);

    statusLabel_ = new QLabel(panel);
    // The status is the companion's text.
    statusLabel_->setTextFormat(Qt::PlainText);
    // Offsets are from the bottom of the 110-pixel window: the label's top is at 110 - 58 - 20 =
    // 32 and the bar's at 62, leaving 10 pixels between them.
    statusLabel_->setGeometry(20, 110 - 58 - 20, 320, 20);
    QFont font = statusLabel_->font();
    font.setPointSize(13);
    statusLabel_->setFont(font);
    statusLabel_->setAccessibleName(QStringLiteral("Update status"));

    progressBar_ = new QProgressBar(panel);
    progressBar_->setGeometry(20, 110 - 28 - 20, 320, 20);
    progressBar_->setRange(0, 100 * barScale);
    progressBar_->setValue(0);
    progressBar_->setAccessibleName(QStringLiteral("Update progress"));

    panel_ = panel;
    percent_ = 0;
    progressBar_->setFormat(QStringLiteral("0 %"));
    // Must follow the label's geometry and font setup, since the elision measures both.
    setStatusText(QStringLiteral("Starting…"));

    WindowPresenter::present(panel);

    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(pollIntervalMs);
    connect(pollTimer_, &QTimer::timeout, this, &UpdateProgressPanel::refreshFromDisk);
    pollTimer_->start();
}

void UpdateProgressPanel::hideNow() {
    delete pollTimer_;
    pollTimer_ = nullptr;
    // Deletes the label and bar too, as its children, and the QPointer then reads as null; the two
    // raw pointers have to be cleared by hand.
    delete panel_;
    progressBar_ = nullptr;
    statusLabel_ = nullptr;
}

void UpdateProgressPanel::refreshFromDisk() {
    if (!panel_) {
        return;
    }
    const std::optional<UpdateProgress> progress = Updates::readUpdateProgress();
    // With no usable file the last shown values stay, so a gap in the file does not reset the bar.
    if (!progress) {
        return;
    }
    percent_ = qBound(0.0, progress->percent, 100.0);
    // For example, 33.33 percent becomes 333 of 1000 steps, while the text keeps the unrounded
    // value.
    progressBar_->setValue(qRound(percent_ * barScale));
    progressBar_->setFormat(QStringLiteral("%1 %").arg(percent_));
    setStatusText(progress->message);
}

void UpdateProgressPanel::setStatusText(const QString& text) {
    statusText_ = text;
    statusLabel_->setText(
        statusLabel_->fontMetrics().elidedText(text, Qt::ElideMiddle, statusLabel_->width()));
    // A tooltip reads anything that looks like markup as markup; this one is escaped text.
    statusLabel_->setToolTip(Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}
