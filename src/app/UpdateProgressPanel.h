#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

// A small floating window that follows update-progress.json while the companion installs an
// update. show() and hide() may be called from any thread; they run on the main thread in order.
class UpdateProgressPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int pollIntervalMs = 150;

    explicit UpdateProgressPanel(QObject* parent = nullptr);
    ~UpdateProgressPanel() override;

    void show(const QString& title = QStringLiteral("Installing Orlune"));
    void hide();

    // For tests and accessibility: what the panel shows now.
    bool isShown() const { return panel_ != nullptr; }
    QWidget* window() const { return panel_; }
    QString statusText() const { return statusText_; }
    double percent() const { return percent_; }

    // Reads the progress file once and updates the label and bar.
    void refreshFromDisk();

private:
    void showNow(const QString& title);
    void hideNow();
    void setStatusText(const QString& text);

    QPointer<QWidget> panel_;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    QString statusText_;
    double percent_ = 0;
};
