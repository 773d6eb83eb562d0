#include "Alerts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Watches every message box: whether it was raised at all, and ever raised while still hidden.
class RaiseWatcher : public QObject {
public:
    int raisedShown = 0;
    int raisedHidden = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ZOrderChange) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                ++(box->isVisible() ? raisedShown : raisedHidden);
            }
        }
        return false;
    }
};

} // namespace

class AlertsTest : public QObject {
    Q_OBJECT

private slots:
    // Another window has the keyboard when the alert comes; the alert must come up in front of it,
    // centred at the size it shows at, and take the keyboard, and it stays until OK is clicked.
    void warningComesToTheFrontAndWaitsForOk() {
        QWidget other;
        other.setWindowTitle(u"another window"_s);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));

        RaiseWatcher watcher;
        qApp->installEventFilter(&watcher);
        QPointer<QMessageBox> seen;
        QWidget* activeWhenSeen = nullptr;
        QString text;
        QString details;
        QRect frame;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || QApplication::activeWindow() != box) {
                return;
            }
            poll.stop();
            seen = box;
            activeWhenSeen = QApplication::activeWindow();
            text = box->text();
            details = box->informativeText();
            frame = box->frameGeometry();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        });
        poll.start();
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [] {
            // Closes an alert that never became the active window, so the test can report it.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        giveUp.start(10000);

        MessageBoxAlerts().showWarning(u"iMessage sync failed"_s, u"database is locked"_s);
        qApp->removeEventFilter(&watcher);

        QVERIFY2(activeWhenSeen, "the alert never became the active window");
        QCOMPARE(text, u"iMessage sync failed"_s);
        QCOMPARE(details, u"database is locked"_s);
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        QVERIFY2((frame.center() - centre).manhattanLength() <= 1,
                 qPrintable(u"alert at %1,%2 %3x%4"_s.arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())));
        QCOMPARE(watcher.raisedHidden, 0);
        QVERIFY(watcher.raisedShown > 0);
        QVERIFY(seen.isNull());
    }

    // The message is often the companion's output: markup in it, or in the title, shows as
    // written, and the image it names is never loaded.
    void textsShowAsWritten() {
        const QString title = u"<b>iMessage</b> sync failed"_s;
        const QString message = u"<img src=\"/tmp/x.png\"> &lt;locked&gt; &amp; <i>again</i>"_s;
        QList<std::pair<QString, Qt::TextFormat>> labels;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) {
                return;
            }
            poll.stop();
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty()) {
                    labels.append({label->text(), label->textFormat()});
                }
            }
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        QTimer::singleShot(10000, this, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });

        MessageBoxAlerts().showWarning(title, message);

        QCOMPARE(labels.size(), 2);
        QVERIFY(labels.contains(std::pair(title, Qt::PlainText)));
        QVERIFY(labels.contains(std::pair(message, Qt::PlainText)));
    }
};

QTEST_MAIN(AlertsTest)
#include "tst_alerts.moc"
