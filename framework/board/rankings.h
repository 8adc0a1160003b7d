// The class ranked at one level, by best time or by points, from the statistics and the sign-in
// roster. No widgets: the board and the graph put the rows into their lists.
#pragma once
#include "framework/foundation/state.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace board {

// The board's result list has a two-character place and "--" for a pupil without a time; the graph's
// hidden lists a three-character place and "---".
enum class RankRowStyle { Board, Graph };

// Row pieces.
QString RankPlaceField(int place, RankRowStyle style);   // " 1", "12"; graph "  1", " 12"
QString RankNameField(const QString& rosterName);        // trailing blanks off, five characters
QString RankValueField(std::int64_t value);              // "    45"
QString RankTodayField(std::int64_t todayPoints);        // " 12"
QString RankTotalField(std::int64_t totalPoints);        // "  345"

// The points kind's sort key: the ranked figure weighs 1000 times the other one.
std::int64_t PointsRankKey(fw::PointsOrder order, std::int64_t totalPoints, std::int64_t todayPoints);

// Ranks the pupils listed at sign-in (RosterRowToId) at `level` by best time or by points, the points
// by total or by today's. Fills the working tables RankCount,
// RankKeys, RankPupilsSorted and RankNames, and returns the rows to show, in ranked order: only the
// pupils whose grade passes `gradeFilter` (the text of the board's grade filter) and, ranked by
// today's points, only those with points today; places are counted over every ranked pupil. `pupils`,
// when given, gets the pupil number of each row, in the same order.
QStringList RankingRows(int level, fw::RankValueKind kind, fw::PointsOrder order, const QString& gradeFilter,
                        RankRowStyle style = RankRowStyle::Board, std::vector<int>* pupils = nullptr);
// The same rows as the board's list shows them: in place order (the pupils without a result last),
// the rows of one place by their text.
QStringList BoardRankingRows(int level, fw::RankValueKind kind, fw::PointsOrder order, const QString& gradeFilter);

}  // namespace board
