// "MainFrm" of the mixed-number drill, registered with the screens by name.
#pragma once

namespace mixed {
void registerDrill();
}  // namespace mixed
