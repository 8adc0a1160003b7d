// The other-pupils list of the graph screen: every roster pupil of status 0, with the grade label of
// the board's reckoning (one year lower in the months before the school year starts).
#pragma once
#include "framework/foundation/state.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace board {

// Takes the roster entries into the roster tables (the trimmed name, the birth year, the grade label
// where the grade has one; the last entry into the line buffer) and returns the list's rows,
// "小４ /  山田/12", for the entries of status 0 in the roster's order.
QStringList TakeOtherPupils(const std::vector<fw::RosterEntry>& entries, const QDate& today, int startMonth);

// Reads the roster of the common folder into the tables and gives the rows; nullopt, after a "注意"
// message, when the roster cannot be read.
std::optional<QStringList> ReadOtherPupils();

// The pupil number of a row: the number after its last "/".
int PupilOfOtherPupilsRow(const QString& row);

}  // namespace board
