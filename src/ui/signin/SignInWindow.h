#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class SignInFlow;

// The small sign-in window: a dark, fixed-size column that draws a SignInFlow and hands it what
// the user types and presses. It keeps no state of its own, so it can be destroyed while closed
// and built again from the flow. Closing it only hides it.
class SignInWindow : public QWidget {
    Q_OBJECT

public:
    explicit SignInWindow(SignInFlow* flow, QWidget* parent = nullptr);

private:
    void render();
    void codeSent();
    QLineEdit* field(const QString& name, const QString& placeholder, const QString& spoken);

    SignInFlow* flow_;
    QLabel* subtitleLabel_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* primaryButton_ = nullptr;
    QPushButton* appleButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QLabel* waitlistLabel_ = nullptr;
    QWidget* divider_ = nullptr;
    // The flow's error as the label shows it, fitted once per message.
    QString shownError_;
};
