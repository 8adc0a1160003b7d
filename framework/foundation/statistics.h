// Statistics and the points rule. Nothing is stored: all is recomputed from the results file. The
// rules read from the statistics (clearing and the others) are in rules.h.
#pragma once
#include <cstdint>

namespace fw {

// Points of one record of level L with result t (first three digits in the cube), times PointFactor.
std::int32_t PointsOf(int level, std::int32_t result);
// Steps 1 to 5 of the rule: before the point factor, given the pass time. The result screen puts the
// whole result into the cube (wholeResultInCube).
std::int32_t BasePoints(std::int32_t passTime, std::int32_t result, bool wholeResultInCube = false);
// The point factor applied: the integer part of factor x points.
std::int32_t ApplyPointFactor(float factor, std::int32_t points);

void ComputeResultStatistics();
void EvaluateAndRecordResult(int level);

}  // namespace fw
