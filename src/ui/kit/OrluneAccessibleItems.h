#pragma once

// How screen readers get at the windows' items.
namespace OrluneAccessibleItems {

// Installs the interface factory for Qt Quick items; once is enough, more is harmless.
void install();

} // namespace OrluneAccessibleItems
