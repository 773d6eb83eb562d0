#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

// A command's output decoded as UTF-8 piece by piece as it is read, with the outcome of decoding
// it whole: how the bytes were split into pieces never changes the text. The text is empty when
// the output is not UTF-8; a cut-off last character (a command killed mid-write) is dropped, and
// so is a byte order mark that opens the output.
class OutputText {
public:
    static QString decode(QByteArrayView bytes);

    void append(QByteArrayView bytes);
    // The text of everything appended; call once, after the last piece.
    QString finish();

private:
    // Stateful, so that a character split between two pieces is put together again.
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom};
    QString text_;
    QByteArray tail_; // the last bytes appended, enough to judge an unfinished last character
};
