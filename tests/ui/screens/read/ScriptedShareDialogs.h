#pragma once

#include "ShareDialogs.h"

#include <QList>
#include <QPointer>
#include <QWindow>
#include <utility>

// Share dialogs that show nothing: they keep each question for the test to answer, whenever it
// likes, and each message they were asked to tell.
class ScriptedShareDialogs final : public ShareDialogs {
public:
    struct Question {
        QPointer<QWindow> window;
        QString suggestedPath;
        std::function<void(const QString& path)> chosen;
    };

    QList<Question> questions;
    QList<std::pair<QPointer<QWindow>, QString>> told;

    void askSavePath(QWindow* window, const QString& suggestedPath,
                     std::function<void(const QString& path)> chosen) override {
        questions << Question{window, suggestedPath, std::move(chosen)};
    }

    void tell(QWindow* window, const QString& message) override {
        told << std::pair{window, message};
    }

    // The user picks `path` in the oldest dialog still open.
    void choose(const QString& path) { questions.takeFirst().chosen(path); }
};
