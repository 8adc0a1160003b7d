// "MainFrm" of the addition drill, registered with the screens by name.
#pragma once

namespace add {
void registerDrill();
}  // namespace add
