#include "framework/foundation/rules.h"

#include "framework/foundation/state.h"

namespace fw {
namespace {

bool inTables(int level, int pupil) { return level >= 1 && level <= MaxLevel && pupil >= 0 && pupil <= MaxPupil; }

}  // namespace

bool MeetsClearThresholds(int level, std::int32_t runs, std::int32_t points) {
    if (level < 1 || level > MaxLevel) return false;
    const auto& c = S().criteria;
    return runs >= c.ClearRuns[level] && points >= c.ClearPoints[level];
}

bool LevelCleared(int level, int pupil) {
    if (!inTables(level, pupil)) return false;
    const auto& s = S().stats;
    return MeetsClearThresholds(level, s.RecentRuns(level, pupil), s.RecentPoints(level, pupil));
}

bool LevelClearedAllTime(int level, int pupil) {
    if (!inTables(level, pupil)) return false;
    const auto& s = S().stats;
    return MeetsClearThresholds(level, s.TotalRuns(level, pupil), s.TotalPoints(level, pupil));
}

}  // namespace fw
