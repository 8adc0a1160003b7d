// Small routines shared by several screens.
#pragma once
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

QString GradeMark(int grade);
// 1 or 0 for the filter texts of the board's grade filter; nullopt for any other text.
std::optional<int> GradeInSelectedGroup(int grade, const QString& filterText);
int GreatestCommonDivisor(int a, int b);

// Whole minutes from a sign-in to now, both read as whole seconds since midnight (the fraction
// dropped, as plat::secondsSinceMidnight reads them). A difference a little below zero is a clock set
// back or two readings a moment apart, and counts as 0; only a sign-in before midnight read after it
// counts on across midnight.
int MinutesSinceSignIn(int nowSeconds, int startSeconds);
// The same for the signed-in pupil, from the clock now and PupilStartTimer.
int MinutesSinceSignIn();

// Sorts entries 1..n of keys and payload together, ascending by key; on equal keys the entry of the
// right half comes first, as the rankings expect.
template <class P>
void MergeSortByKey(int n, std::vector<std::int32_t>& keys, std::vector<P>& payload);

}  // namespace fw

#include "framework/foundation/helpers_impl.h"
