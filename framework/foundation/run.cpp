#include "framework/foundation/run.h"

namespace fw {
void StartRun() {}
void FinishRun() {}
void WaitThenShowResultScreen(double) {}
}  // namespace fw
