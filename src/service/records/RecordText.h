#pragma once

#include <QString>
#include <QStringView>
#include <initializer_list>

// Text the records build from several members for one line of a screen.
namespace RecordText {

// " · " with a middle dot: the separator of every such line.
QString separator();

// The non-empty parts joined with the separator.
QString joinNonEmpty(std::initializer_list<QStringView> parts);

} // namespace RecordText
