// The class roster "新名簿.txt", school grades and the rows of the sign-in name list. No widgets here.
#pragma once
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace practice {

// "幼３", "小１".."小６", "中１".."中３", "高１"; nullopt where the grade has no label.
std::optional<QString> GradeLabel(int grade);
// The two-character label of the name list: "幼-", "幼1".."幼3", "小1".."小6", "中1".."中3",
// "高1".."高3", "大+".
QString ShortGradeLabel(int grade);
// The sign-in screen's grade filter: the twelve texts of its combo; any other text keeps no one.
bool NameListFilterKeeps(int grade, const QString& filterText);

// The texts of the sign-in screen's filter combo, in the order they are added.
QStringList GradeFilterTexts();

// Cut or padded with blanks on the right to 20 characters.
QString Fit20(QStringView s);

// A pupil number that stands on more than one line of the roster: its lines (from 1), the first of
// them the one read.
struct RosterRepeat {
    int number = 0;
    QList<int> lines;
    bool operator==(const RosterRepeat&) const = default;
};

// What was wrong with the roster's lines (numbered from 1): lines left out for their numbers, lines
// whose pupil number is above fw::MaxPupil, numbers on more than one line.
struct RosterFaults {
    QList<int> leftOut;
    QList<int> aboveLimit;
    QList<RosterRepeat> repeats;
};

// Reads the roster line by line: a line short of its trailing items has them empty (an empty number
// reads as 0), and never takes them from the next line. A line whose pupil number is not a whole
// number in 0..5000, whose birth year is not a four-digit year, or whose other numbers are not
// numbers, is left out; faults, when given, receives those lines, the ones whose only fault is a
// number above 5000 apart. A line whose pupil number an earlier line has is left out too, and told
// in repeats. Lines of blanks, TABs and commas only are passed over. The text is read as
// plat::decodeText reads it; a line's cells are split as plat::rowSeparator and plat::readItem split
// them (by commas, or by TABs as Excel's Unicode and tab-separated texts have them), and a line left
// out so is read with the other separator too. nullopt when the file cannot be read.
std::optional<std::vector<fw::RosterEntry>> ReadRoster(const QString& storedPath, RosterFaults* faults = nullptr);
// The sign-in screen's note on the roster, a sentence for each kind of fault; "" when it has none.
QString RosterNoteText(const RosterFaults& faults);

// The four figures of a pupil's row: sums over levels 1..35 of the statistics.
struct PupilFigures {
    std::int64_t todayRuns = 0, todayPoints = 0, totalRuns = 0, totalPoints = 0;
};
// The figures of each pupil given, in the same order.
std::vector<PupilFigures> FiguresOf(const std::vector<int>& pupils);

QString TodayRunsText(std::int64_t sum);     // "  3回", 0: 5 blanks
QString TodayPointsText(std::int64_t sum);   // " 120", 0: "  　"
QString TotalRunsText(std::int64_t sum);     // "   12回", 0: "     　"
QString TotalPointsText(std::int64_t sum);   // "   1234", 0: 7 blanks

// The name list's text of one pupil under a figure option (0..3); nullopt for any other option.
std::optional<QString> NameListRow(int option, int grade, const QString& name, const PupilFigures& f);

// What a rebuild of the name list shows: the rows after the line "－－－－－－" and, parallel to them,
// the row text with "*" and the pupil number.
struct NameList {
    QStringList work;    // the sorted work list: birth year, row, "*", pupil number
    QStringList rows;    // List1 without its entry 0
    QStringList tagged;  // List3
};

// Fills the roster tables from the entries (every entry; unlisted ones too): what a rebuild leaves in
// the state, whatever its option and filter.
void FillRosterTables(const std::vector<fw::RosterEntry>& entries, int schoolYear);
// Fills the roster tables and builds the list for the option and filter. Reads the statistics as
// they stand.
NameList RebuildRoster(const std::vector<fw::RosterEntry>& entries, int option, const QString& filterText,
                       int schoolYear);

// The pupil number after the "*" of a List3 entry.
int PupilNumberOfTagged(const QString& tagged);

}  // namespace practice
