// "MainFrm" of the subtraction drill, registered with the screens by name.
#pragma once

namespace sub {
void registerDrill();
}  // namespace sub
