/*
 * Packs a list of arguments into bytes and unpacks it from pieces of any size. The layout is a
 * 32-bit count, then for each argument its length in bytes and its UTF-16 text, all big-endian, as
 * QDataStream writes a string list. The reader keeps its position in its fields between calls:
 * feed collects headers and text, takeHeader decides what a header announces, and addArgument ends
 * the message at the promised count.
 */
#include "LaunchMessage.h"

#include <QtEndian>
#include <utility>

namespace LaunchMessage {

namespace {

// The length QDataStream writes for a null string.
constexpr quint32 nullLength = 0xffffffff;

void appendHeader(QByteArray& out, quint32 value) {
    const quint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

} // namespace

QByteArray encode(const QStringList& arguments) {
    QByteArray out;
    appendHeader(out, quint32(arguments.size()));
    for (const QString& argument : arguments) {
        // Two bytes per UTF-16 unit: "ab" gives length 4, then 00 61 00 62. A null string gets the
        // marker and no text.
        appendHeader(out, argument.isNull() ? nullLength : quint32(argument.size() * 2));
        for (const QChar unit : argument) {
            const char16_t big = qToBigEndian(unit.unicode());
            out.append(reinterpret_cast<const char*>(&big), sizeof big);
        }
    }
    return out;
}

qsizetype Reader::feed(QByteArrayView bytes) {
    qsizetype taken = 0;
    while (state_ == State::reading && taken < bytes.size()) {
        // A negative value means a header is due; otherwise this many text bytes are outstanding.
        if (remaining_ < 0) {
            // A header that would not fit ends the message here, before its bytes are read.
            if (headerBytes_ == 0 && size_ + 4 > maxBytes) {
                state_ = State::tooLong;
                break;
            }
            header_ = header_ << 8 | quint8(bytes[taken]);
            ++taken;
            ++size_;
            if (++headerBytes_ == 4) {
                const quint32 value = header_;
                header_ = 0;
                headerBytes_ = 0;
                takeHeader(value);
            }
            continue;
        }
        const qsizetype part = qMin(remaining_, bytes.size() - taken);
        for (qsizetype i = taken; i < taken + part; ++i) {
            const quint8 byte = quint8(bytes[i]);
            // A character can be split between two calls, so its first byte waits here; -1 means
            // none is waiting.
            if (highByte_ < 0) {
                highByte_ = byte;
            } else {
                current_.append(QChar(char16_t(highByte_ << 8 | byte)));
                highByte_ = -1;
            }
        }
        taken += part;
        size_ += part;
        remaining_ -= part;
        if (remaining_ == 0) {
            remaining_ = -1;
            addArgument(std::exchange(current_, QString()));
        }
    }
    // Less than the input when the message ended early; the rest is left to the caller.
    return taken;
}

void Reader::takeHeader(quint32 value) {
    if (!haveCount_) {
        if (value > maxArguments) {
            state_ = State::tooManyArguments;
            return;
        }
        haveCount_ = true;
        count_ = value;
        if (count_ == 0) {
            state_ = State::complete;
        }
    } else if (value == nullLength) {
        // Tested before the parity check, since the marker is odd and would count as malformed.
        addArgument(QString());
    } else if (value == 0) {
        addArgument(QStringLiteral(""));
    } else if (value % 2 != 0) {
        state_ = State::malformed;
    } else if (size_ + qsizetype(value) > maxBytes) {
        state_ = State::tooLong;
    } else {
        remaining_ = value;
    }
}

void Reader::addArgument(QString argument) {
    arguments_ << std::move(argument);
    if (quint32(arguments_.size()) == count_) {
        state_ = State::complete;
    }
}

} // namespace LaunchMessage
