/*
 * Works out the level board's rules from the shared state fw::S(): column geometry in twips, the
 * captions of each level's column, the key that starts a level, the free-mode unlocking of levels
 * and the course panel's lines. Each per-level text passes its level through levelIndex before it
 * indexes the state's arrays. FreeModeUnlock reads LastLevelCleared, which UpdateLastLevelCleared
 * sets for the signed-in pupil, so the blocking depends on which of the two ran last.
 */
#include "framework/board/boardrules.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <algorithm>

namespace board {
namespace {

// A "number or text" criteria item as the original showed it: a number in its shortest form,
// anything else as it stands.
QString itemText(const QString& s) {
    // The pattern takes an optional sign and digits with an optional fraction, or a fraction
    // starting with a dot, with blanks around them: " 7.50 " becomes "7.5", while "7日" is returned
    // unchanged.
    static const QRegularExpression num(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    return num.match(s).hasMatch() ? QString::number(plat::Val(s), 'g', 15) : s;
}

// Right-aligns n in two characters: 5 gives " 5", 12 gives "12", and 123 keeps only "23".
QString rightIn2(int n) { return (QStringLiteral(" ") + QString::number(n)).right(2); }

// Levels outside 0..MaxLevel are pulled to the nearer end, so the state's per-level arrays are
// always indexed in range.
int levelIndex(int level) { return std::clamp(level, 0, fw::MaxLevel); }

}  // namespace

double ColumnWidth(int levelCount) {
    // Up to four levels share 14592 twips, so three levels get 4864 each. From five levels on,
    // each column is a quarter of 13824, which is 3456, and the board pages. A count of zero or
    // less gets the full width and is never used as a divisor.
    if (levelCount <= 0) return 14592;
    return levelCount <= 4 ? 14592.0 / levelCount : 13824.0 / 4;
}

// With 7 levels the maximum is 4, and position 4 shows levels 4 to 7.
int ScrollMaximum(int levelCount) { return std::max(1, levelCount - 3); }

double ColumnLeft(double margin, double width, int level, int pos, double formWidth) {
    // A column that would start left of zero is moved to formWidth, out past the form's right
    // edge. For example, margin 100, width 3456, level 1 at position 3 gives 100 - 6912, which is
    // below zero.
    const double x = margin + (level - pos) * width;
    return x < 0 ? formWidth : x;
}

bool IsTeacherName(const QString& name) { return fw::TrimBlanks(name) == QStringLiteral("師匠"); }
bool MayPrintFor(const QString& name) { return name.contains(QStringLiteral("師匠")); }

std::optional<BoardView> ResultView(fw::RankValueKind kind, int index) {
    const bool points = kind == fw::RankValueKind::Points;
    switch (index) {
    case 1: return points ? BoardView::PointsTotal : BoardView::BestTimes;
    case 2: return points ? BoardView::PointsToday : BoardView::Today;
    case 3: return points ? BoardView::PointsPeriod : BoardView::Period;
    default: return std::nullopt;
    }
}

QString TargetsText(int level) {
    const auto& c = fw::S().criteria;
    const int i = levelIndex(level);
    // A level whose kind is not 1 shows PassTime as a points target. Kind 1 shows seconds and,
    // unless ClearPoints is 9999, the runs, points and factor.
    if (fw::S().identity.LevelKind[i] != 1)
        return QStringLiteral("◎=%1点以上").arg(c.PassTime[i]);
    if (c.ClearPoints[i] == 9999) return QStringLiteral("目標=%1秒 --------").arg(c.PassTime[i]);
    return QStringLiteral("目標=%1秒 %2回/%3点(×%4)")
        .arg(c.PassTime[i])
        .arg(c.ClearRuns[i])
        .arg(c.ClearPoints[i])
        .arg(QString::number(double(c.PointFactor[i]), 'g', 7));
}

QString RecentText(int level, int pupil) {
    const auto& st = fw::S();
    const int i = levelIndex(level);
    return QStringLiteral("最近%1日=%2回 / %3点")
        .arg(itemText(st.criteria.RecentDays[i]))
        .arg(st.stats.RecentRuns(i, pupil))
        .arg(st.stats.RecentPoints(i, pupil));
}

QString TodayCountText(int level, int pupil) {
    const auto& s = fw::S().stats;
    const int i = levelIndex(level);
    if (s.TodayRuns(i, pupil) == 0) return QStringLiteral("-----");
    return QStringLiteral("%1回/%2点").arg(s.TodayRuns(i, pupil)).arg(s.TodayPoints(i, pupil));
}

QString TotalCountText(int level, int pupil) {
    const auto& s = fw::S().stats;
    const int i = levelIndex(level);
    if (s.TotalRuns(i, pupil) == 0) return QStringLiteral("------");
    return QStringLiteral("%1回/%2点").arg(s.TotalRuns(i, pupil)).arg(s.TotalPoints(i, pupil));
}

QString StartCaption(int level) {
    const auto& st = fw::S();
    const QString holder = st.board.BestHolder[levelIndex(level)];
    // The holder's first five characters are compared with the site code, and characters 7 to 10
    // give the pupil number. Only a holder from this site with a number in 1..MaxPupil is named;
    // any other nonzero number shows "他塾生".
    const int n = int(plat::Val(holder.mid(6, 4)));
    if (n != 0) {
        if (holder.left(5) == st.settings.SiteCode && n > 0 && n <= fw::MaxPupil)
            return QStringLiteral("(&%1)by%2").arg(level).arg(fw::TrimBlanks(st.roster.RosterNames[n]));
        return QStringLiteral("(&%1)by他塾生").arg(level);
    }
    return QStringLiteral("ｽﾀｰﾄ(&%1)").arg(level);
}

NameCaption LevelNameCaption(int level) {
    const auto& st = fw::S();
    const int i = levelIndex(level);
    const QString name = st.identity.LevelNames[i];
    // A name whose first four characters read as nonzero loses those four and its last four, then
    // gets _1 on an odd index and _2 on an even one. For example, "0012abcd1234" at level 3 gives
    // "abcd_1".
    const int owner = int(plat::Val(name.left(4)));
    if (owner == 0) return {name, name, false};
    NameCaption c;
    c.small = true;
    c.caption = name.mid(4, std::max<qsizetype>(0, name.size() - 8)) + u'_' + QString::number(i % 2 == 1 ? 1 : 2);
    const QString ownerName = owner > 0 && owner <= fw::MaxPupil ? st.roster.RosterNames[owner] : QString();
    c.tooltip = fw::TrimBlanks(ownerName) + name.mid(4);
    return c;
}

int LevelOfKey(QChar ch, int levelCount) {
    int level = 0;
    if (ch >= u'1' && ch <= u'9') level = ch.unicode() - u'0';
    else if (ch >= u'a' && ch <= u'd') level = 10 + (ch.unicode() - u'a');
    return level != 0 && level <= levelCount ? level : 0;
}

double TitlePoints(const QString& title) { return title.size() < 10 ? 24 : 20; }

int UpdateLastLevelCleared() {
    auto& st = fw::S();
    st.board.LastLevelCleared = fw::LevelCleared(st.identity.LastLevel, st.pupil.CurrentPupil) ? 1 : 0;
    return st.board.LastLevelCleared;
}

Unlock FreeModeUnlock(std::vector<char> enabled) {
    const auto& st = fw::S();
    const int count = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel);
    const int p = st.pupil.CurrentPupil;
    Unlock u;
    // Pads to count + 1 with zeros so that indexes 1..count exist; index 0 is unused.
    enabled.resize(count + 1, 0);
    u.cover.assign(count + 1, Cover::Untouched);
    if (count >= 1) enabled[1] = 1;
    const bool teacher = IsTeacherName(st.pupil.CurrentPupilName);
    const bool finished = st.course.CourseFinished == 1;
    // Once a level fails to open, later practice levels no longer open by themselves. Clearing,
    // the teacher's name, a finished course, a ClearPoints of 9999 or AllLevelsOpen still open
    // them.
    bool chainBroken = false;
    for (int i = 1; i <= count; ++i) {
        const bool practice = fw::IsPracticeName(st.identity.LevelNames[i]);
        if (practice) enabled[i] = 1;
        const bool cleared = fw::LevelCleared(i, p);
        // Clamped so that ClearPoints stays in range at the last level.
        const int next = std::min(i + 1, fw::MaxLevel);
        const bool opens = (practice && !chainBroken) || cleared || teacher || finished ||
                           st.criteria.ClearPoints[next] == 9999 || fw::program().AllLevelsOpen == 1;
        if (!opens) {
            chainBroken = true;
            continue;
        }
        // The last level has no next level to enable, so its button keeps its entry state and its
        // cover stays Untouched.
        if (i >= count) continue;   // the last level is never blocked
        enabled[i + 1] = 1;
        u.cover[i + 1] = Cover::Hidden;
        // A level that opened the next one can still be switched off. This happens while the last
        // level is uncleared, the course is unfinished and the level is not practice but
        // over-practised.
        const bool blocked = st.board.LastLevelCleared == 0 && !finished && !practice && fw::OverPractised(i, p);
        if (blocked) {
            enabled[i] = 0;
            u.cover[i] = Cover::Blocked;
        } else {
            u.cover[i] = Cover::Hidden;
        }
    }
    u.enabled = std::move(enabled);
    return u;
}

QString StepListLine(int s) {
    const auto& c = fw::S().course;
    const int row = std::clamp(s, 0, fw::MaxCourseStep);
    const QString l = rightIn2(c.StepLevelTable[row]);
    const QString n = rightIn2(c.StepPassTable[row]);
    const QString ss = rightIn2(s);
    const bool current = s == c.CurrentStep;
    const QString head = s == 1 ? (current ? QStringLiteral("＊ステップ") : QStringLiteral("　ステップ"))
                                : (current ? QStringLiteral("＊　　　　") : QStringLiteral("　　　　　"));
    const QString mid = s == 1 ? QStringLiteral(" レベル") : QStringLiteral(" 　　　");
    // Only the current step shows the passes so far against the number required.
    if (current) return head + ss + mid + l + QStringLiteral("  ") + rightIn2(c.StepPasses) + u'/' + n + QStringLiteral("回＊");
    return head + ss + mid + l + QStringLiteral("     ") + n + QStringLiteral("回");
}

int CourseScrollValue(int level, int levelCount) {
    // With 10 levels, level 5 gives 3, level 9 gives 7 and level 2 gives 1. The max keeps the
    // value at 1 or more when there are fewer than four levels.
    int v = level <= levelCount - 2 ? (level > 2 ? level - 2 : 1) : levelCount - 3;
    return std::max(1, v);
}

bool CoursePanelFits(int left, int top, int width, int height) {
    // The panel must start at a positive left and top, and its right and bottom edges must stay
    // strictly within 14000 by 11520 twips.
    return left > 0 && left + width < 14000 && top > 0 && top + height < 11520;
}

}  // namespace board
