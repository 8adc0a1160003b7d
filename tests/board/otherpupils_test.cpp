// The other-pupils list of the graph screen, read from the roster.
#include "framework/board/otherpupils.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <gtest/gtest.h>

namespace {

// A roster entry as the tests need it: the name padded to 20 characters, status 0 unless given.
fw::RosterEntry entry(int no, int birth, const QString& name, int status = 0) {
    fw::RosterEntry e;
    e.PupilNumber = no;
    e.BirthYear = birth;
    e.PupilName = name.leftJustified(20, u' ');
    e.PupilStatus = status;
    return e;
}

TEST(OtherPupils, GradeIsOneLowerBeforeTheSchoolYearStarts) {
    struct Case { QDate today; int birth, grade; };
    // Birth 2016 gives 4th grade from April 2026 but 2nd in March; birth 2010 gives 10 in
    // December.
    for (const Case& c : {Case{QDate(2026, 3, 10), 2016, 2},    // sign-in counts 3 in March
                          Case{QDate(2026, 4, 1), 2016, 4},
                          Case{QDate(2026, 12, 1), 2010, 10}})
        EXPECT_EQ(fw::GradeOneLowerBeforeStartMonth(c.today, 4, c.birth), c.grade) << c.today.toString().toStdString();
}

TEST(OtherPupils, RowsTablesAndLabelsKeptForGradesWithoutOne) {
    tsupport::TestEnv env;
    auto& ro = fw::S().roster;
    // Pupil 3, born 1980, has no grade label of its own, so this preset stays and shows in its
    // row.
    ro.RosterGradeLabels[3] = QStringLiteral("中１");
    // Overwritten by the entry: the tables take every entry, the unlisted status-2 pupil too.
    ro.RosterNames[2] = QStringLiteral("old");
    const QStringList rows = board::TakeOtherPupils(
        {entry(1, 2016, QStringLiteral("  山田　太郎")), entry(2, 2015, QStringLiteral("佐藤"), 2),
         entry(3, 1980, QStringLiteral("師匠")), entry(4, 2030, QStringLiteral("鈴木")),
         entry(12, 2013, QStringLiteral("A/B"))},
        QDate(2026, 3, 10), 4);
    // Rows read label, blank, slash, the name with its leading blanks, slash and number; a pupil
    // born 2030 gets an empty label and status 2 is left out.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("小２ /  山田　太郎/1"), QStringLiteral("中１ /  師匠/3"),
                                 QStringLiteral(" /  鈴木/4"), QStringLiteral("小５ /  A/B/12")}));
    // A pupil of status 2 is not listed, but the tables take every entry.
    EXPECT_EQ(ro.RosterNames[2], QStringLiteral("佐藤"));
    EXPECT_EQ(ro.RosterGradeLabels[2], QStringLiteral("小３"));
    // The name table holds the name without the padding and leading blanks the row keeps.
    EXPECT_EQ(ro.RosterNames[1], QStringLiteral("山田　太郎"));
    EXPECT_EQ(ro.RosterBirthYears[4], 2030);
    EXPECT_EQ(ro.RosterEntries[0].PupilNumber, 12);
    // The number is read after the last slash, so a name holding one, A/B, still gives 12.
    EXPECT_EQ(board::PupilOfOtherPupilsRow(rows[3]), 12);
    EXPECT_EQ(board::PupilOfOtherPupilsRow(rows[0]), 1);
}

TEST(OtherPupils, StatusTwoStaysOutWhateverTheSettingAndAMissingRosterIsReported) {
    tsupport::TestEnv env;
    tsupport::Installation inst;
    inst.writeStandardSetup();
    // 田中's empty status field still lists that pupil; 佐藤 with status 2 stays out though
    // ShowStatus2Pupils is set.
    inst.writeRoster({QStringLiteral("1,2016,0,0,\"山田\",0,\"\",\"\""), QStringLiteral("2,2015,0,0,\"佐藤\",2,\"\",\"\""),
                      QStringLiteral("3,2015,0,0,\"田中\",,\"\",\"\"")});
    auto& st = fw::S();
    st.folders.CommonFolder = inst.common;
    st.settings.ShowStatus2Pupils = 1;
    const auto rows = board::ReadOtherPupils();   // 2026-06-15
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(*rows, (QStringList{QStringLiteral("小４ /  山田/1"), QStringLiteral("小５ /  田中/3")}));

    // A common folder that does not exist: no rows and one message titled 注意.
    st.folders.CommonFolder = inst.common + QStringLiteral("none/");
    EXPECT_FALSE(board::ReadOtherPupils().has_value());
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
}

}  // namespace
