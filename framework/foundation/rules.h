// The rules of play, read from the statistics and the criteria, apart from any screen: when a level
// is cleared, when it is over-practised, whether the same level may be run again after a run, and
// which levels are practice levels. Out-of-range levels and pupils meet no rule.
#pragma once
#include <QString>
#include <cstdint>
#include <limits>

namespace fw {

// A level (1..35) and a pupil (0..5000) of the statistics tables. Row 0 of the tables is no level:
// the statistics never count a record of level 0 and row 0 of the criteria is the file's header.
bool InLevelTables(int level, int pupil);

// Level L's clearing thresholds (ClearRuns and ClearPoints) met by these counts.
bool MeetsClearThresholds(int level, std::int32_t runs, std::int32_t points);
// The pupil has cleared level L: the thresholds met within the pass window. The result screen and
// the level board show this one.
bool LevelCleared(int level, int pupil);
// The same thresholds on the all-time counts: whether the level was cleared before a run counts.
bool LevelClearedAllTime(int level, int pupil);

// The pupil has run or scored too much at level L within its over-practice window: the run limit or
// the point limit reached, a limit of 0 (or an empty cell) being no limit. The board blocks such a
// level and the result screen withholds its retry, each under further conditions of its own.
bool OverPractised(int level, int pupil);

// What the result screen offers once its buttons appear.
enum class RetryOffer {
    Offered,            // "もう一度"
    OfferedAtLastLevel, // "もう一度", and the level's "このレベルクリア" line is emptied and hidden
    NextLevelAdvised,   // no "もう一度"; the line says "次のレベルへ進みましょう"
};
// After a run at level L: a level both over-practised and cleared is not run again while the
// program's last level is not cleared (LastLevelCleared as the board last set it), unless the pupil
// has finished the course; the last level itself may always be run again.
RetryOffer RetryAfterRun(int level, int pupil);

// A practice level: its name contains "練". It is always open on the board, never blocked, and its
// runs are not recorded.
bool IsPracticeName(const QString& levelName);
bool IsPracticeLevel(int level);

// A run's time limit is this many times the level's pass-line time.
constexpr int TimeLimitFactor = 5;
// The largest pass-line time whose time limit the run's clock (32 bits of seconds) holds.
constexpr std::int32_t MaxPassLineTime = std::numeric_limits<std::int32_t>::max() / TimeLimitFactor;
// The run's time limit in seconds: five times the pass-line time, kept within the 32 bits. A limit
// that wrapped round would be negative and end every run at once.
std::int32_t RunTimeLimitSeconds(std::int32_t passLineTime);

}  // namespace fw
