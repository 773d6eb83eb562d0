#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// What a later launch sends the running app: its arguments as a count and, for each, a byte
// length and UTF-16 text, all big-endian (the layout QDataStream gives a QStringList, so launches
// of two versions of the app still understand each other).
namespace LaunchMessage {

// Far more than any launch's arguments; the reader refuses a message past either.
constexpr qsizetype maxBytes = 1 << 20;
constexpr quint32 maxArguments = 4096;

QByteArray encode(const QStringList& arguments);

// Reads one message as its bytes arrive and stops at its end or at its first fault, so it never
// holds more than `maxBytes` whatever a peer sends.
class Reader {
public:
    enum class State { reading, complete, tooManyArguments, tooLong, malformed };

    // Takes bytes up to the message's end or its first fault and returns how many it took.
    qsizetype feed(QByteArrayView bytes);

    State state() const { return state_; }
    // The bytes taken so far.
    qsizetype size() const { return size_; }
    // Once complete.
    const QStringList& arguments() const { return arguments_; }

private:
    void takeHeader(quint32 value);
    void addArgument(QString argument);

    State state_ = State::reading;
    qsizetype size_ = 0;
    QStringList arguments_;
    quint32 count_ = 0;
    bool haveCount_ = false;
    // A count or length being read, and how many of its four bytes are in.
    quint32 header_ = 0;
    int headerBytes_ = 0;
    // The argument being read: the bytes it still lacks, and half a UTF-16 unit.
    qsizetype remaining_ = -1;
    QString current_;
    int highByte_ = -1;
};

} // namespace LaunchMessage
