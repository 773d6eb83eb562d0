#pragma once

#include <QUuid>

// Identifiers the records give the items they hold, so that an item fetched again compares as
// new.
namespace RecordId {

// A random (version 4) UUID drawn from the global generator. QUuid::createUuid draws from the
// system generator, which costs several hundred nanoseconds a call: most of a receipt's parse.
QUuid fresh();

} // namespace RecordId
