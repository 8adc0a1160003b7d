// The level table every program sets at sign-in: names and kinds of rows 1..24.
#pragma once

namespace fw {

// Rows 1..24 of LevelNames from the shared name table, each with LevelKind 1.
void SetStandardLevelTable();
// Rows 1..12 whose name is empty become "ﾚﾍﾞﾙ" followed by the row number.
void NameEmptyLevels();

}  // namespace fw
