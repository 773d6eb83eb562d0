#include "TextClusters.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace TextClusters {

QString left(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int clusters = 0; clusters < count; ++clusters) {
        end = finder.toNextBoundary();
        if (end < 0 || end >= text.size()) {
            return text;
        }
    }
    return text.left(end);
}

QString shorten(const QString& text, int limit) {
    limit = std::max(limit, 1);
    if (left(text, limit) == text) {
        return text;
    }
    return left(text, limit - 1) + QChar(0x2026);
}

} // namespace TextClusters
