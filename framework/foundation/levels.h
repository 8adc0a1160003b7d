// The level table every program sets at sign-in: names and kinds of rows 1..24.
#pragma once

namespace fw {

// Rows 1..24 of LevelNames from the shared name table, each with LevelKind 1.
void SetStandardLevelTable();
// Rows 1..12 whose name is empty become "ﾚﾍﾞﾙ" followed by the row number.
void NameEmptyLevels();

// True while content units are on and a unit is chosen: the unit's levels stand, and the program
// does not set its own level table at sign-in.
bool UnitLevelsStand();
// After a unit loader: the unit's levels become the board's levels. Kinds 1 and 4 name them from
// the unit's text; every level is timed and the unit's last level is the last level.
void SetUnitLevelTable();

}  // namespace fw
