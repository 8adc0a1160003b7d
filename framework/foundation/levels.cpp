/*
 * Fills the level rows of the shared identity state in one of three ways: from a fixed 24-name
 * table, with default names for empty rows 1..12, or from the chosen unit's names, with LastLevel
 * set to the clamped count.
 */
#include "framework/foundation/levels.h"
#include "framework/foundation/state.h"

#include <algorithm>

namespace fw {

void SetStandardLevelTable() {
    // Rows 11 and 20 end in an ASCII "1": the names are kept as the schools know them.
    static const char* const names[] = {
        "レベル１",     "レベル２",     "レベル３",     "レベル２練習", "レベル２－１", "レベル２－２",
        "レベル３練習", "レベル３－１", "レベル３－２", "レベル４練習", "レベル４－1",  "レベル４－２",
        "レベル５練習", "レベル５－１", "レベル５－２", "レベル６練習", "レベル６－１", "レベル６－２",
        "レベル７練習", "レベル７－1",  "レベル７－２", "レベル８練習", "レベル８－１", "レベル８－２"};
    auto& id = S().identity;
    for (int i = 1; i <= 24; ++i) {
        id.LevelNames[i] = QString::fromUtf8(names[i - 1]);
        id.LevelKind[i] = 1;
    }
}

void NameEmptyLevels() {
    auto& id = S().identity;
    for (int i = 1; i <= 12; ++i)
        if (id.LevelNames[i].isEmpty()) id.LevelNames[i] = QStringLiteral("ﾚﾍﾞﾙ") + QString::number(i);
}

bool UnitLevelsStand() {
    return program().ContentMode != 0 && S().settings.ContentNo != 0;
}

void SetUnitLevelTable() {
    auto& st = S();
    auto& id = st.identity;
    // Clamped first so the loop below never indexes past MaxLevel; a negative count gives no rows
    // and a LastLevel of 0.
    id.LevelCount = std::clamp(id.LevelCount, 0, MaxLevel);
    const int kind = program().ContentMode;
    for (int i = 1; i <= id.LevelCount; ++i) {
        // Index 0 of UnitLevelNames is unused; rows beyond its last entry, and all rows in other
        // modes, keep whatever name they had.
        if ((kind == 1 || kind == 4) && i < int(st.content.UnitLevelNames.size()))
            id.LevelNames[i] = st.content.UnitLevelNames[i];
        id.LevelKind[i] = 1;
    }
    id.LastLevel = id.LevelCount;
}

}  // namespace fw
