/*
 * Walks a JSON payload and swaps the texts under certain keys for one awkward sample, leaving the
 * structure alone. apply() goes down through arrays and objects until it meets such a key;
 * replaced() then takes over and returns to apply() for anything that is neither text nor list.
 * Both work on copies, so the caller's payload stays as it was.
 */
#include "HostileText.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace HostileText {

namespace {

// The keys whose strings a person reads: card texts, facet summaries, receipts and the sheet,
// onboarding questions, Today items, what the service knows and trace steps.
const QSet<QString> proseKeys = {
    QStringLiteral("body"),          QStringLiteral("commitment_recall"),
    QStringLiteral("compass_hint"),  QStringLiteral("declared"),
    QStringLiteral("excerpt"),       QStringLiteral("fade_labels"),
    QStringLiteral("felt"),          QStringLiteral("from"),
    QStringLiteral("heading"),       QStringLiteral("inferred"),
    QStringLiteral("intent"),        QStringLiteral("label"),
    QStringLiteral("lens"),          QStringLiteral("question"),
    QStringLiteral("read"),          QStringLiteral("read_feedback"),
    QStringLiteral("read_prompt"),   QStringLiteral("reason"),
    QStringLiteral("summary"),       QStringLiteral("supports"),
    QStringLiteral("text"),          QStringLiteral("title"),
    QStringLiteral("vote_feedback"), QStringLiteral("vote_prompt"),
    QStringLiteral("what_we_saw"),   QStringLiteral("why"),
};

// An empty text stays empty: it says there is nothing to show.
QJsonValue replaced(const QJsonValue& value, const QString& key, quint16 port) {
    if (value.isString()) {
        return value.toString().isEmpty() ? value : QJsonValue(text(key, port));
    }
    if (value.isArray()) {
        QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The key travels along, so each non-empty string in a list under "fade_labels"
            // becomes the sample for fade_labels.
            list[i] = replaced(list[i], key, port);
        }
        return list;
    }
    // An object under a prose key is judged by its own keys: in "read": {"id": "x", "text": "y"}
    // only text changes. Numbers, booleans and null come back as they are.
    return apply(value, port);
}

} // namespace

// Depends on nothing but the field and the port, so a test can work out the exact string to
// expect.
QString text(const QString& field, quint16 port) {
    return QStringLiteral("\u0301<b>") + field +
           QStringLiteral("</b> <img src=\"http://127.0.0.1:") + QString::number(port) + imagePath +
           QStringLiteral("\"> &lt;i&gt; &amp; &copy; ") + QString(300, u'm') +
           QStringLiteral(" \u202Eright to left");
}

QJsonValue apply(const QJsonValue& payload, quint16 port) {
    if (payload.isArray()) {
        QJsonArray list = payload.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            list[i] = apply(list[i], port);
        }
        return list;
    }
    // A string that arrives here has no prose key above it and may be an id, so it is kept.
    if (!payload.isObject()) {
        return payload;
    }
    QJsonObject object = payload.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // value() refers into object, so this writes in place; the keys do not change and the
        // iterator stays valid.
        it.value() = proseKeys.contains(it.key()) ? replaced(it.value(), it.key(), port)
                                                  : apply(it.value(), port);
    }
    return object;
}

} // namespace HostileText
