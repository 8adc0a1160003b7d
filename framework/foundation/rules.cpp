/*
 * Answers the rules of play from the statistics and criteria in S(). Each level-and-pupil rule
 * first passes InLevelTables, so level 0 and out-of-range indices give false before any table is
 * read. LevelCleared and LevelClearedAllTime share MeetsClearThresholds and differ only in the
 * counts they pass. RetryAfterRun combines OverPractised and LevelCleared with the course and
 * board state.
 */
#include "framework/foundation/rules.h"

#include "framework/foundation/state.h"
#include "platform/text.h"

#include <algorithm>

namespace fw {

bool InLevelTables(int level, int pupil) {
    return level >= 1 && level <= MaxLevel && pupil >= 0 && pupil <= MaxPupil;
}

bool MeetsClearThresholds(int level, std::int32_t runs, std::int32_t points) {
    if (level < 1 || level > MaxLevel) return false;
    const auto& c = S().criteria;
    return runs >= c.ClearRuns[level] && points >= c.ClearPoints[level];
}

bool LevelCleared(int level, int pupil) {
    if (!InLevelTables(level, pupil)) return false;
    const auto& s = S().stats;
    return MeetsClearThresholds(level, s.RecentRuns(level, pupil), s.RecentPoints(level, pupil));
}

bool LevelClearedAllTime(int level, int pupil) {
    if (!InLevelTables(level, pupil)) return false;
    const auto& s = S().stats;
    return MeetsClearThresholds(level, s.TotalRuns(level, pupil), s.TotalPoints(level, pupil));
}

bool OverPractised(int level, int pupil) {
    if (!InLevelTables(level, pupil)) return false;
    const auto& st = S();
    const double runLimit = plat::Val(st.criteria.OverpracticeRunLimit[level]);
    const double pointLimit = plat::Val(st.criteria.OverpracticePointLimit[level]);
    // Each limit is read as a number, and 0 switches that half off. For example, a run limit of 0
    // with a point limit of 50 blocks the level only once the window holds 50 points.
    return (runLimit != 0 && st.stats.OverpracticeRuns(level, pupil) >= runLimit) ||
           (pointLimit != 0 && st.stats.OverpracticePoints(level, pupil) >= pointLimit);
}

RetryOffer RetryAfterRun(int level, int pupil) {
    const auto& st = S();
    // A level that is not over-practised, or not cleared, gets a plain retry. So does any level
    // once the course is finished. Only a level that is both over-practised and cleared goes on to
    // the checks below.
    if (!OverPractised(level, pupil) || !LevelCleared(level, pupil) || st.course.CourseFinished == 1)
        return RetryOffer::Offered;
    if (level == st.identity.LastLevel) return RetryOffer::OfferedAtLastLevel;
    // For example, level 5 both over-practised and cleared, with LastLevel 10, gives
    // NextLevelAdvised while LastLevelCleared is 0 and Offered once it is 1.
    return st.board.LastLevelCleared == 0 ? RetryOffer::NextLevelAdvised : RetryOffer::Offered;
}

bool IsPracticeName(const QString& levelName) { return levelName.contains(u'練'); }

bool IsPracticeLevel(int level) {
    return level >= 0 && level <= MaxLevel && IsPracticeName(S().identity.LevelNames[level]);
}

std::int32_t RunTimeLimitSeconds(std::int32_t passLineTime) {
    // The product is formed in 64 bits, so it cannot wrap. A pass-line time of 500000000 gives
    // 2500000000, which clamps to 2147483647 instead of turning negative.
    const std::int64_t limit = std::int64_t(TimeLimitFactor) * passLineTime;
    return std::int32_t(std::clamp<std::int64_t>(limit, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

}  // namespace fw
