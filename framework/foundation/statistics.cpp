#include "framework/foundation/statistics.h"

namespace fw {
std::int32_t PointsOf(int, std::int32_t) { return 0; }
std::int32_t BasePoints(std::int32_t, std::int32_t, bool) { return 0; }
void ComputeResultStatistics() {}
void EvaluateAndRecordResult(int) {}
bool LevelCleared(int, int) { return false; }
}  // namespace fw
