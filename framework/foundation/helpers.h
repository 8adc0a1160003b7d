// Small routines shared by several screens.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// The school year: the calendar year, one less in the months before the start month.
int SchoolYearFor(const QDate& today, int startMonth);
// A pupil's school grade as sign-in and the board's lists reckon it: grade 1 from the start month
// of the year in which the pupil turns seven.
int SchoolGrade(int schoolYear, int birthYear);
// The other-pupils list and the record editor reckon one year more before the start month: there
// the grade is two below what the calendar year gives, one below sign-in's.
int GradeOneLowerBeforeStartMonth(const QDate& today, int startMonth, int birthYear);

QString GradeMark(int grade);
// 1 or 0 for the filter texts of the board's grade filter; nullopt for any other text.
std::optional<int> GradeInSelectedGroup(int grade, const QString& filterText);
int GreatestCommonDivisor(int a, int b);
// Blanks (U+0020 only) removed at both ends; full-width blanks stay. Roster names keep their padding
// blanks; every reader trims them like this before showing or comparing a name.
QString TrimBlanks(const QString& s);
// The same at the end only: the rankings' name field keeps a name's leading blanks.
QString TrimTrailingBlanks(const QString& s);
// The length of s without its trailing blanks, for callers that copy the characters themselves.
qsizetype LengthWithoutTrailingBlanks(const QString& s);
// Right(blanks & n, width), appended: blanks in front of the number, then its last `width`
// characters, so that a longer number loses its leading digits (and its sign first of all).
void AppendRightAligned(QString& out, std::int64_t n, int blanks, int width);
QString RightAligned(std::int64_t n, int blanks, int width);

// Whole minutes from a sign-in to now, both read as whole seconds since midnight (the fraction
// dropped, as plat::secondsSinceMidnight reads them). A difference a little below zero is a clock set
// back or two readings a moment apart, and counts as 0; only a sign-in before midnight read after it
// counts on across midnight.
int MinutesSinceSignIn(int nowSeconds, int startSeconds);
// The same for the signed-in pupil, from the clock now and PupilStartTimer.
int MinutesSinceSignIn();

// A note that lists findings names the first ten (or as many as the note has room left for) and
// counts the rest, so that it stays readable, and within the screen, however many there are.
struct NamedAndCounted {
    QStringList named;
    qsizetype more = 0;   // findings left unnamed
};
NamedAndCounted NameTenThenCount(const QStringList& findings, qsizetype room = 10);
// An item of a file as a note quotes it: its first 40 characters and "…" when it is longer, each
// line end in it shown as "⏎", so that a note fits the screen whatever the item holds.
QString ItemInNote(const QString& item);

// Sorts entries 1..n of keys and payload together, ascending by key; on equal keys the entry of the
// right half comes first, as the rankings expect.
template <class P>
void MergeSortByKey(int n, std::vector<std::int32_t>& keys, std::vector<P>& payload);

}  // namespace fw

#include "framework/foundation/helpers_impl.h"
