#pragma once

#include <QJsonValue>
#include <QString>

// The hostile-text sample: every prose text of the account replaced by one that a client reading
// it as markup would show wrongly and that would make it fetch an image from this service. A
// client that shows texts as written shows it exactly as below and never asks for imagePath.
namespace HostileText {

// The path the sample's <img> points at, on the service's own port.
inline const QString imagePath = QStringLiteral("/hostile.png");

// The text that replaces a field named `field`: a lone combining mark, the field's name in <b>
// tags, an <img> of imagePath on 127.0.0.1:port, entities, a 300-letter word and a right-to-left
// override that is never closed.
QString text(const QString& field, quint16 port);

// `payload` with every non-empty string under a prose key, at any depth, replaced by
// text(key, port); ids, kinds and other machine values stay.
QJsonValue apply(const QJsonValue& payload, quint16 port);

} // namespace HostileText
