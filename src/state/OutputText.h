#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// A command's output decoded as UTF-8 piece by piece as it is read, with the outcome of decoding
// it whole: how the bytes were split into pieces never changes the text. The text is empty when
// the output is not UTF-8; a cut-off last character (a command killed mid-write) is dropped, and
// so is a byte order mark that opens the output.
//
// Only the first `keptBytes` of the output are kept; the rest is taken and dropped unread, and
// the text then ends with a line saying so. The cut never splits a character.
class OutputText {
public:
    // What the app keeps of one stream: far more than any message a person reads, while a
    // command that prints without end cannot fill memory.
    static constexpr qsizetype defaultKeptBytes = qsizetype(1) << 20;
    static const QString cutLine;

    explicit OutputText(qsizetype keptBytes = defaultKeptBytes) : keptBytes_(keptBytes) {}

    static QString decode(QByteArrayView bytes);

    void append(QByteArrayView bytes);
    // The text of everything appended; call once, after the last piece.
    QString finish();

private:
    // Stateful, so that a character split between two pieces is put together again.
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    QString text_;
    QByteArray tail_; // the last bytes appended, enough to judge an unfinished last character
    qsizetype keptBytes_;
    qsizetype taken_ = 0;
    bool cut_ = false;
};
