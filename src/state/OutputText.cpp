#include "OutputText.h"

#include <algorithm>

namespace {

constexpr qsizetype longestCutOff = 3; // a four-byte character less its last byte

// How many bytes at the end of `bytes` begin a UTF-8 character that the output was cut off in:
// a lead byte and the continuation bytes it allows, fewer than it needs. Zero when the end is
// whole, or when those bytes could never begin a character.
qsizetype cutOffTail(QByteArrayView bytes) {
    for (qsizetype length = 1; length <= longestCutOff && length <= bytes.size(); ++length) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - length]);
        if (lead >= 0x80 && lead < 0xc0) {
            continue; // a continuation byte: the lead is further back
        }
        const qsizetype needed = lead >= 0xc2 && lead <= 0xdf   ? 2
                                 : lead >= 0xe0 && lead <= 0xef ? 3
                                 : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                                : 0;
        if (needed <= length) {
            return 0;
        }
        if (length >= 2) {
            // The second byte's range narrows for these leads (overlong forms, surrogates and
            // code points past U+10FFFF).
            const auto second = static_cast<unsigned char>(bytes[bytes.size() - length + 1]);
            const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
            if (second < low || second > high) {
                return 0;
            }
        }
        return length;
    }
    return 0;
}

} // namespace

const QString OutputText::cutLine = QStringLiteral("\u2026 (output cut)");

QString OutputText::decode(QByteArrayView bytes) {
    OutputText text;
    text.append(bytes);
    return text.finish();
}

void OutputText::append(QByteArrayView bytes) {
    if (cut_ || decoder_.hasError()) {
        return; // past the cut, or not UTF-8: nothing more of it will be kept
    }
    if (bytes.size() > keptBytes_ - taken_) {
        // A character split by the cut is held back by the decoder and dropped by finish(), as
        // a cut-off last character is.
        bytes = bytes.first(keptBytes_ - taken_);
        cut_ = true;
    }
    taken_ += bytes.size();
    // Straight into the text, which grows geometrically: no string per piece to copy and free.
    const qsizetype length = text_.size();
    text_.resize(length + decoder_.requiredSpace(bytes.size()));
    const QChar* end = decoder_.appendToBuffer(text_.data() + length, bytes);
    text_.truncate(end - text_.constData());
    tail_.append(bytes.last(std::min(bytes.size(), longestCutOff)));
    tail_.remove(0, std::max<qsizetype>(tail_.size() - longestCutOff, 0));
}

QString OutputText::finish() {
    // The decoder holds an unfinished last character back without judging it. A cut-off
    // character is dropped as it stands; anything else held back (half a surrogate, half an
    // overlong form) is judged by ending the input with a byte that cannot continue it.
    if (!decoder_.hasError() && cutOffTail(tail_) == 0) {
        text_ += decoder_.decode(QByteArrayView("\n"));
        text_.chop(1);
    }
    if (decoder_.hasError()) {
        return {};
    }
    if (text_.startsWith(QChar::ByteOrderMark)) {
        text_.remove(0, 1);
    }
    if (cut_) {
        text_ += u'\n' + cutLine;
    }
    return std::move(text_);
}
