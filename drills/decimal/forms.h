// "MainFrm" of the fraction-decimal drill, registered with the screens by name.
#pragma once

namespace decimal {
void registerDrill();
}  // namespace decimal
