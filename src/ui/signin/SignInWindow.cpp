/*
 * Builds the sign-in window once and then redraws it from a SignInFlow, which holds the step, the
 * texts and the busy state. Typing and clicks go to the flow; its changed signal comes back to
 * render(), which shows, hides, fills and enables the same widgets for the email, code and
 * waitlist steps. The window itself remembers only the last error shown. Long error messages are
 * cut to a few lines first, because the window has a fixed size.
 */
#include "SignInWindow.h"

#include "SignInFlow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int windowWidth = 400;
constexpr int windowHeight = 460;
constexpr int sideMargin = 28;
constexpr int topMargin = 54;
constexpr int spacing = 12;
// 400 - 2 * 28 = 344 pixels, the width the layout leaves for its widgets. Error text is wrapped at
// this width too, so the margins and this value must change together.
constexpr int stackWidth = windowWidth - 2 * sideMargin;
// Limits both the text from fitToLines and the label's maximum height; raising only one would clip
// the message or leave lines unused.
constexpr int errorLines = 4;

// A dark, HUD-like window. Colours are white levels and the mint accent of the product.
const char* const windowStyle = R"(
#signInWindow {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #28282c, stop: 1 #1a1a1d);
}
#titleLabel { color: #ffffff; font-size: 28px; font-weight: 500; }
#subtitleLabel { color: rgb(140, 140, 140); font-size: 11px; }
#dividerLabel { color: rgb(115, 115, 115); font-size: 10px; font-weight: 500; }
#dividerLine { background: rgba(255, 255, 255, 0.14); }
QLineEdit {
    color: #ffffff;
    background: rgb(20, 20, 20);
    border: 1px solid rgba(255, 255, 255, 0.16);
    border-radius: 6px;
    padding: 0 9px;
    min-height: 30px;
    font-size: 14px;
    selection-background-color: rgba(127, 237, 199, 0.35);
}
QLineEdit:disabled { color: rgb(120, 120, 120); }
#errorLabel { color: rgb(255, 69, 58); font-size: 11px; }
#primaryButton {
    color: rgb(8, 38, 28);
    background: rgb(127, 237, 199);
    border: none;
    border-radius: 6px;
    min-height: 32px;
    font-size: 12px;
    font-weight: 600;
}
#primaryButton:hover { background: rgb(150, 242, 211); }
#primaryButton:pressed { background: rgb(104, 212, 176); }
#primaryButton:disabled { color: rgba(8, 38, 28, 0.6); background: rgba(127, 237, 199, 0.5); }
#appleButton {
    color: #ffffff;
    background: rgba(255, 255, 255, 0.12);
    border: 1px solid rgba(255, 255, 255, 0.10);
    border-radius: 6px;
    min-height: 32px;
    font-size: 12px;
    font-weight: 500;
}
#appleButton:hover { background: rgba(255, 255, 255, 0.18); }
#appleButton:disabled { color: rgba(255, 255, 255, 0.4); }
#backButton {
    color: rgb(140, 140, 140);
    background: transparent;
    border: none;
    padding: 0;
    font-size: 11px;
}
#backButton:hover { color: rgb(190, 190, 190); }
#waitlistLabel { color: rgb(179, 179, 179); font-size: 12px; }
)";

// The object name is what the style sheet's # selectors match, so renaming a label drops its
// styling. Plain text keeps a message containing "<b>" as typed instead of rendering it.
QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    result->setTextFormat(Qt::PlainText);
    return result;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setCursor(Qt::PointingHandCursor);
    return result;
}

// "OR" centred on a hairline the width of the stack.
QWidget* makeDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setObjectName(u"divider"_s);
    divider->setFixedSize(stackWidth, 20);
    auto* row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const auto line = [divider] {
        auto* hairline = new QWidget(divider);
        hairline->setObjectName(u"dividerLine"_s);
        // Makes the bare widget paint the style sheet's background, which is all there is to see
        // of the line.
        hairline->setAttribute(Qt::WA_StyledBackground);
        hairline->setFixedHeight(1);
        return hairline;
    };
    // Both lines have stretch 1 and the label 0, so the label keeps its own width and the lines
    // share the rest equally.
    row->addWidget(line(), 1, Qt::AlignVCenter);
    row->addWidget(label(u"dividerLabel"_s, u"OR"_s, divider), 0, Qt::AlignCenter);
    row->addWidget(line(), 1, Qt::AlignVCenter);
    return divider;
}

// At most `maxLines` lines of `text` as they wrap at `width`, the last one elided when text is
// left over. Only the start of the text is laid out, so a megabyte-long answer costs no more
// than a short one.
QString fitToLines(const QString& text, const QFont& font, int width, int maxLines) {
    // More characters than the lines can hold, even in the narrowest glyphs.
    constexpr qsizetype headLength = 2000;
    QString head = text.left(headLength);
    // Remembered now, because after the cut the layout alone cannot tell that text is missing.
    const bool cut = text.size() > headLength;
    // The pair goes first; replaced one by one, a "\r\n" would become two breaks. QTextLayout
    // breaks lines at LineSeparator, not at "\n".
    head.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    head.replace(u'\n', QChar::LineSeparator).replace(u'\r', QChar::LineSeparator);

    QTextLayout layout(head, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype lastStart = 0;
    qsizetype end = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width decides how much text the line takes, so its start and length may be read only
        // after this.
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
        lines.append(head.mid(lastStart, line.textLength()));
    }
    layout.endLayout();
    for (QString& line : lines) {
        // A line that ends at a break can carry the separator in its text; left in, it would add a
        // second break to the one join() puts there.
        while (line.endsWith(QChar::LineSeparator)) {
            line.chop(1);
        }
    }
    // Text is left over if it was cut at 2000 characters or if the layout stopped before the end
    // of `head`. With four lines allowed and five needed, the fourth is rebuilt from its own start
    // through the fifth and elided.
    if (!lines.isEmpty() && (cut || end < head.size())) {
        // The last line runs on into what did not fit, then ends in an ellipsis.
        QString rest = head.mid(lastStart);
        // A break inside the remainder becomes a space, since all of it has to run on as one line.
        rest.replace(QChar::LineSeparator, u' ');
        const QFontMetrics metrics(font);
        // The ellipsis is added before measuring, so it is there even when the remainder fits the
        // width, and its own width is counted.
        QString elided = metrics.elidedText(rest + u"\u2026"_s, Qt::ElideRight, width);
        if (!elided.endsWith(u'\u2026')) {
            elided.append(u'\u2026');
        }
        lines.last() = elided;
    }
    return lines.join(u'\n');
}

} // namespace

// `flow` must not be null: it is connected to and read by render() before the constructor returns.
// CustomizeWindowHint limits the frame to the hints listed, a title and a close button, which
// suits the fixed size.
SignInWindow::SignInWindow(SignInFlow* flow, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      flow_(flow) {
    setObjectName(u"signInWindow"_s);
    setWindowTitle(u"Orlune"_s);
    setFixedSize(windowWidth, windowHeight);
    // A QWidget subclass does not paint its style sheet background without this, and the gradient
    // would be missing.
    setAttribute(Qt::WA_StyledBackground);
    // A tray app keeps running when its sign-in window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(QString::fromUtf8(windowStyle));

    auto* titleLabel = label(u"titleLabel"_s, u"orlune"_s, this);
    subtitleLabel_ = label(u"subtitleLabel"_s, {}, this);
    appleButton_ = button(u"appleButton"_s, u"Continue with Apple"_s, this);
    divider_ = makeDivider(this);
    emailField_ = field(u"emailField"_s, u"you@example.com"_s, u"Email address"_s);
    codeField_ = field(u"codeField"_s, u"000000"_s, u"Six-digit code"_s);

    errorLabel_ = label(u"errorLabel"_s, {}, this);
    // Named by its message, as a label is, so a screen reader reads what went wrong; the
    // description says which line it is.
    errorLabel_->setAccessibleDescription(u"Error"_s);
    errorLabel_->setWordWrap(true);
    // One line even when empty, so the button below does not jump when a message appears.
    errorLabel_->ensurePolished();
    // Polishing has applied the sheet's 11px font by now; measured earlier, the default font would
    // set the height. A line spacing of 14, for example, gives a label between 14 and 56 pixels
    // high.
    const int line = errorLabel_->fontMetrics().lineSpacing();
    errorLabel_->setMinimumHeight(line);
    errorLabel_->setMaximumHeight(errorLines * line);

    primaryButton_ = button(u"primaryButton"_s, {}, this);
    backButton_ = button(u"backButton"_s, u"Use a different email"_s, this);
    backButton_->setFlat(true);
    waitlistLabel_ = label(u"waitlistLabel"_s, {}, this);
    waitlistLabel_->setWordWrap(true);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(sideMargin, topMargin, sideMargin, sideMargin);
    stack->setSpacing(spacing);
    // This is the order from top to bottom. The casts give the list a single element type.
    for (QWidget* widget :
         {static_cast<QWidget*>(titleLabel), static_cast<QWidget*>(subtitleLabel_),
          static_cast<QWidget*>(appleButton_), divider_, static_cast<QWidget*>(emailField_),
          static_cast<QWidget*>(codeField_), static_cast<QWidget*>(errorLabel_),
          static_cast<QWidget*>(primaryButton_)}) {
        stack->addWidget(widget);
    }
    stack->addWidget(backButton_, 0, Qt::AlignLeft);
    stack->addWidget(waitlistLabel_);
    // Takes up the spare height, so the widgets stay together at the top however many a step
    // hides.
    stack->addStretch(1);

    // textChanged also fires when render() fills a field, but then it hands the flow the value it
    // already holds.
    connect(emailField_, &QLineEdit::textChanged, flow_, &SignInFlow::setEmail);
    connect(codeField_, &QLineEdit::textChanged, flow_, &SignInFlow::setCode);
    // Return in a field does what the primary button does.
    for (QLineEdit* edit : {emailField_, codeField_}) {
        connect(edit, &QLineEdit::returnPressed, flow_, &SignInFlow::primaryAction);
    }
    connect(primaryButton_, &QPushButton::clicked, flow_, &SignInFlow::primaryAction);
    connect(backButton_, &QPushButton::clicked, flow_, &SignInFlow::showEmailStep);
    // The handle is fetched at the click, because a widget has no native window until it has been
    // created for showing.
    connect(appleButton_, &QPushButton::clicked, this,
            [this] { flow_->startAppleSignIn(windowHandle()); });
    connect(flow_, &SignInFlow::changed, this, &SignInWindow::render);
    connect(flow_, &SignInFlow::codeSent, this, &SignInWindow::codeSent);
    // The flow signals only later changes, so the first state has to be drawn here.
    render();
}

QLineEdit* SignInWindow::field(const QString& name, const QString& placeholder,
                               const QString& spoken) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    // The placeholders are just sample input, so a screen reader is given a real name for the
    // field.
    edit->setAccessibleName(spoken);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    return edit;
}

// Sets everything from the flow's current state and not from what changed, so it can run at any
// time and any number of times.
void SignInWindow::render() {
    using Step = SignInFlow::Step;
    const Step step = flow_->step();
    const bool email = step == Step::Email;
    const bool code = step == Step::Code;
    subtitleLabel_->setText(flow_->subtitle());
    waitlistLabel_->setText(flow_->waitlistText());
    const bool appleOffered = flow_->appleOffered();
    appleButton_->setVisible(email && appleOffered);
    divider_->setVisible(appleOffered);
    emailField_->setVisible(email);
    codeField_->setVisible(code);
    backButton_->setVisible(code);
    waitlistLabel_->setVisible(step == Step::Waitlist);
    primaryButton_->setVisible(step != Step::Waitlist);
    primaryButton_->setText(flow_->primaryTitle());

    // The back button stays usable: an answer that arrives after going back still counts.
    for (QWidget* input :
         {static_cast<QWidget*>(primaryButton_), static_cast<QWidget*>(appleButton_),
          static_cast<QWidget*>(emailField_), static_cast<QWidget*>(codeField_)}) {
        // Locks the inputs while a request runs, so neither the values nor the request can be
        // changed or repeated from here.
        input->setEnabled(!flow_->busy());
    }
    // Set only when the flow differs (it cleared them), so the caret stays where the user is.
    if (emailField_->text() != flow_->email()) {
        emailField_->setText(flow_->email());
    }
    if (codeField_->text() != flow_->code()) {
        codeField_->setText(flow_->code());
    }
    // Compared with the full message, since the label may hold a shortened one that would never
    // match. Unchanged errors skip the text layout, and an empty error clears the label.
    if (flow_->error() != shownError_) {
        shownError_ = flow_->error();
        errorLabel_->setText(fitToLines(shownError_, errorLabel_->font(), stackWidth, errorLines));
    }
}

// Kept out of render(), which runs on every change of the flow and would keep pulling the focus
// back to this field.
void SignInWindow::codeSent() {
    codeField_->setFocus();
}
