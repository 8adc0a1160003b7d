// The identity values of vu and its full level-name table.
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <gtest/gtest.h>

namespace {

using fw::S;

// A bare form named "seisekitime1", the name under which the board is looked up further down once
// SetupLevelsAndShowBoard has run.
class StubBoard : public plat::Form {
public:
    StubBoard() : plat::Form(QStringLiteral("seisekitime1")) {}
};

TEST(VuIdentity, ThreeTimedLevelsFromTheSharedNameTable) {
    tsupport::TestEnv env;
    // TestEnv has just reset fw::program() to a default ProgramVariant, so every switch checked
    // below comes from vu's install().
    programs::vu::install();
    const auto& v = fw::program();
    EXPECT_EQ(v.name, QStringLiteral("vu"));
    EXPECT_EQ(v.version, QStringLiteral("1.0.14"));
    EXPECT_TRUE(v.KeyFileLock);
    EXPECT_TRUE(v.SingleInstance);
    EXPECT_FALSE(v.RewordedCriteriaHelp);
    EXPECT_TRUE(plat::isRegistered(QStringLiteral("FrmVideo")));   // the one program with videos
    // Registers the board's name with a factory for StubBoard before SetupLevelsAndShowBoard shows
    // the board.
    plat::registerForm(QStringLiteral("seisekitime1"), [] { return new StubBoard; });

    programs::vu::SetProgramIdentity();
    const auto& id = S().identity;
    EXPECT_EQ(id.ProgramTitle, QStringLiteral("vu"));
    EXPECT_EQ(v.AllLevelsOpen, 1);
    EXPECT_EQ(v.PrintEnabled, 0);

    programs::vu::SetupLevelsAndShowBoard();
    EXPECT_EQ(id.LevelCount, 3);
    EXPECT_EQ(id.LastLevel, 3);
    // Rows 11 and 20 end in an ASCII "1", the others in full-width digits.
    const QStringList table = {
        "レベル１",     "レベル２",     "レベル３",     "レベル２練習", "レベル２－１", "レベル２－２",
        "レベル３練習", "レベル３－１", "レベル３－２", "レベル４練習", "レベル４－1",  "レベル４－２",
        "レベル５練習", "レベル５－１", "レベル５－２", "レベル６練習", "レベル６－１", "レベル６－２",
        "レベル７練習", "レベル７－1",  "レベル７－２", "レベル８練習", "レベル８－１", "レベル８－２"};
    // Level names are 1-based, so entry i is compared with table[i - 1]; for example, i = 4
    // expects "レベル２練習". All 24 levels are expected to be of kind 1.
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(id.LevelNames[i], table[i - 1]) << i;
        EXPECT_EQ(id.LevelKind[i], 1) << i;
    }
    // Slot 0 and slot 25 stay empty, which shows the table fills exactly slots 1 to 24.
    EXPECT_TRUE(id.LevelNames[0].isEmpty());
    EXPECT_TRUE(id.LevelNames[25].isEmpty());
    EXPECT_EQ(id.LevelKind[25], 0);
    ASSERT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
    EXPECT_TRUE(plat::loadedForm(QStringLiteral("seisekitime1"))->isVisible());
    // TestEnv's destructor unloads forms but keeps registrations and vu's switches, so both are
    // cleared here before the next test.
    plat::forgetRegistrations();
    fw::program() = fw::ProgramVariant{};
}

}  // namespace
