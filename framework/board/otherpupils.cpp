/*
 * Fills the shared roster tables from roster entries and makes the other-pupils list rows from
 * them. ReadOtherPupils loads the common folder's roster and passes its entries to TakeOtherPupils
 * with today's date and the school-year start month.
 */
#include "framework/board/otherpupils.h"

#include "framework/foundation/helpers.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "platform/text.h"

namespace board {

QStringList TakeOtherPupils(const std::vector<fw::RosterEntry>& entries, const QDate& today, int startMonth) {
    auto& ro = fw::S().roster;
    QStringList rows;
    for (const fw::RosterEntry& e : entries) {
        // Entries numbered outside 0..MaxPupil are neither stored nor listed.
        if (e.PupilNumber < 0 || e.PupilNumber > fw::MaxPupil) continue;
        const auto at = std::size_t(e.PupilNumber);
        // Every entry taken overwrites slot 0, so after the loop it holds the last one.
        ro.RosterEntries[0] = e;
        const QString name = fw::TrimBlanks(e.PupilName);
        ro.RosterNames[at] = name;
        ro.RosterBirthYears[at] = e.BirthYear;
        // A grade without a label keeps whatever label the table held.
        if (auto label = practice::GradeLabel(fw::GradeOneLowerBeforeStartMonth(today, startMonth, e.BirthYear)))
            ro.RosterGradeLabels[at] = *label;
        // The tables take every entry, but only status 0 gives a row.
        if (e.PupilStatus == 0)
            rows << ro.RosterGradeLabels[at] + QStringLiteral(" /  ") + name + u'/' + QString::number(e.PupilNumber);
    }
    return rows;
}

std::optional<QStringList> ReadOtherPupils() {
    const auto& st = fw::S();
    const auto entries = practice::ReadRoster(st.folders.CommonFolder + QStringLiteral("新名簿.txt"));
    if (!entries) {
        plat::msgBox(QStringLiteral("名簿ファイル（新名簿.txt）が読めません。"), QStringLiteral("注意"));
        return std::nullopt;
    }
    return TakeOtherPupils(*entries, plat::today(), st.settings.SchoolYearStartMonth);
}

int PupilOfOtherPupilsRow(const QString& row) {
    // The last "/" is used, so a slash in the name cannot move the number. A row without "/" gives
    // -1 + 1 = 0 and is read whole.
    return int(plat::Val(row.mid(row.lastIndexOf(u'/') + 1)));
}

}  // namespace board
