#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>

// The object of a JSON text written in a test; a typo in a fixture stops the run rather than
// testing the parser against an empty object.
inline QJsonObject jsonObject(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject()) {
        qFatal("fixture is not a JSON object: %s", text.constData());
    }
    return document.object();
}
