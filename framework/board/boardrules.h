// The level board's rules, kept apart from its widgets: column geometry, the texts of a level's
// column, the keys, the unlocking of levels with the over-practice block, and the course panel's rules.
#pragma once
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace board {

// Column width in twips: the board's width shared by up to four columns.
double ColumnWidth(int levelCount);
// The paging scroll bar's maximum: the last position shows the last four levels; 1 where the board
// does not page.
int ScrollMaximum(int levelCount);
// The left of level i's column when the board is paged to position pos.
double ColumnLeft(double margin, double width, int level, int pos, double formWidth);

bool IsTeacherName(const QString& pupilName);    // "師匠" with blanks removed at both ends
// A name in which "師匠" appears anywhere: the print buttons of the board and of its graph show for
// it, while the teacher's panel wants the name itself (IsTeacherName).
bool MayPrintFor(const QString& pupilName);

// What the level lists show: a display kind ("ﾀｲﾑ表示", "ﾎﾟｲﾝﾄ表示", "個人ﾀｲﾑ") with one of its three
// result views. The board keeps the kind in RankValueKind and the points ranking's order in
// PointsOrder (foundation/state.h), which the rankings, the period listing and the graph read.
enum class BoardView {
    BestTimes,      // time kind, first view: each level's ranking by best time, "ベスト成績"
    Today,          // time kind, second view: today's results of the class, "本日の成績"
    Period,         // time kind, third view: the period listing, times first
    PointsTotal,    // points kind, first view: each level's ranking by total points
    PointsToday,    // points kind, second view: each level's ranking by today's points
    PointsPeriod,   // points kind, third view: the period listing, points first
    OwnTimes,       // "個人ﾀｲﾑ": the signed-in pupil's own times; the result views play no part
};
// The result view index (Option1, 1..3) in the display kind; nullopt for another index.
std::optional<BoardView> ResultView(fw::RankValueKind kind, int index);
inline bool IsPointsView(BoardView v) {
    return v == BoardView::PointsTotal || v == BoardView::PointsToday || v == BoardView::PointsPeriod;
}

// Captions of a level's column for the signed-in pupil.
QString TargetsText(int level);                   // Label7
QString RecentText(int level, int pupil);         // Label8 of a timed level
QString TodayCountText(int level, int pupil);     // Label14: "3回/120点" or "-----"
QString TotalCountText(int level, int pupil);     // Label15: "12回/480点" or "------"
QString StartCaption(int level);                  // "ｽﾀｰﾄ(&1)", or the holder of the level's best

struct NameCaption {
    QString caption, tooltip;
    bool small = false;   // an 11-point font
};
NameCaption LevelNameCaption(int level);

// The level that a key starts ("1".."9", "a".."d"), 0 for none.
int LevelOfKey(QChar ch, int levelCount);
// The board's title in 24 points when it is short, else 20.
double TitlePoints(const QString& title);

// The unlocking routine in free mode. enabled holds the start buttons' states on entry (indexes
// 1..LevelCount) and receives them on exit; text1 receives for each level what its "やりすぎ禁止" cover
// becomes.
enum class Cover { Untouched, Hidden, Blocked };
struct Unlock {
    std::vector<char> enabled;    // 1..LevelCount
    std::vector<Cover> cover;     // 1..LevelCount
};
// Sets LastLevelCleared for the signed-in pupil and returns it.
int UpdateLastLevelCleared();
Unlock FreeModeUnlock(std::vector<char> enabledOnEntry);

// Course panel.
QString StepListLine(int step);
int CourseScrollValue(int level, int levelCount);
bool CoursePanelFits(int left, int top, int width, int height);

}  // namespace board
