#include "TextClusters.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace TextClusters {

QString shorten(const QString& text, int limit) {
    limit = std::max(limit, 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype cut = 0;
    for (int clusters = 1; clusters <= limit; ++clusters) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0 || end >= text.size()) {
            return text;
        }
        if (clusters == limit - 1) {
            cut = end;
        }
    }
    // The first `limit` clusters end before the text does.
    return text.left(cut) + QChar(0x2026);
}

} // namespace TextClusters
