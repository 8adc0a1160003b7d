// The identity values of FracAdd1, FracSub1, FracMixed and FracDecimal, and the framework variant
// each carries.
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "programs/FracAdd1/identity.h"
#include "programs/FracDecimal/identity.h"
#include "programs/FracMixed/identity.h"
#include "programs/FracSub1/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <gtest/gtest.h>

namespace {

using fw::S;

// One row per program: the version it must report, one flag expected for both the key-file lock
// and single-instance settings, whose opposite is the expected criteria-help rewording, the level
// count and the names it offers.
struct Program {
    const char* name;
    void (*install)();
    void (*SetProgramIdentity)();
    void (*SetupLevelsAndShowBoard)();
    const char* version;
    bool lockAndSingleInstance;
    int levelCount;
    QStringList offeredNames;
};

const Program cases[] = {
    {"FracAdd1", programs::FracAdd1::install, programs::FracAdd1::SetProgramIdentity,
     programs::FracAdd1::SetupLevelsAndShowBoard, "1.0.1", true, 3, {"レベル１", "レベル２", "レベル３"}},
    {"FracSub1", programs::FracSub1::install, programs::FracSub1::SetProgramIdentity,
     programs::FracSub1::SetupLevelsAndShowBoard, "1.0.3", false, 3, {"レベル１", "レベル２", "レベル３"}},
    {"FracMixed", programs::FracMixed::install, programs::FracMixed::SetProgramIdentity,
     programs::FracMixed::SetupLevelsAndShowBoard, "1.0.16", false, 3, {"ﾚﾍﾞﾙ1", "ﾚﾍﾞﾙ2", "ﾚﾍﾞﾙ3"}},
    {"FracDecimal", programs::FracDecimal::install, programs::FracDecimal::SetProgramIdentity,
     programs::FracDecimal::SetupLevelsAndShowBoard, "1.0.4", true, 5,
     {"レベル１", "レベル２", "レベル３", "レベル４", "混合"}},
};

// A bare form under the board's name, so that SetupLevelsAndShowBoard has a form to load and the
// test can check that it became visible.
class StubBoard : public plat::Form {
public:
    StubBoard() : plat::Form(QStringLiteral("seisekitime1")) {}
};

struct Identity : ::testing::Test {
    tsupport::TestEnv env;
    // Registrations are forgotten and the program variant reset to its default, so the next test
    // starts with no program installed.
    void TearDown() override {
        plat::forgetRegistrations();
        fw::program() = fw::ProgramVariant{};
    }
};

// Each level slot from 0 to MaxLevel becomes one "name|kind" line, so two whole tables can be
// compared in a single check.
QStringList levelTable() {
    QStringList rows;
    for (int i = 0; i <= fw::MaxLevel; ++i)
        rows << QStringLiteral("%1|%2").arg(S().identity.LevelNames[i]).arg(S().identity.LevelKind[i]);
    return rows;
}

TEST_F(Identity, EachProgramSetsItsTitleLevelsAndVariant) {
    for (const Program& p : cases) {
        // State is reset before each install, so values left by the previous program cannot pass
        // for this one's.
        fw::resetState();
        p.install();
        const auto& v = fw::program();
        EXPECT_EQ(v.name, QString::fromUtf8(p.name));
        EXPECT_EQ(v.version, QString::fromUtf8(p.version));
        EXPECT_EQ(v.KeyFileLock, p.lockAndSingleInstance) << p.name;
        EXPECT_EQ(v.SingleInstance, p.lockAndSingleInstance) << p.name;
        EXPECT_EQ(v.RewordedCriteriaHelp, !p.lockAndSingleInstance) << p.name;
        EXPECT_EQ(v.SetProgramIdentity, p.SetProgramIdentity);
        EXPECT_EQ(v.SetupLevelsAndShowBoard, p.SetupLevelsAndShowBoard);
        for (const char* form : {"Firstfrm", "BASEFRM", "frmver"}) EXPECT_TRUE(plat::isRegistered(QString::fromLatin1(form)));
        EXPECT_FALSE(plat::isRegistered(QStringLiteral("FrmVideo"))) << p.name << " has no video form";
        // The board is registered after install and is dropped again by forgetRegistrations at the
        // end of each pass.
        plat::registerForm(QStringLiteral("seisekitime1"), [] { return new StubBoard; });

        v.SetProgramIdentity();
        const auto& id = S().identity;
        EXPECT_EQ(id.ProgramTitle, QString::fromUtf8(p.name));
        EXPECT_EQ(v.PrintEnabled, 0);

        v.SetupLevelsAndShowBoard();
        EXPECT_EQ(id.LevelCount, p.levelCount) << p.name;
        EXPECT_EQ(id.LastLevel, p.levelCount) << p.name;
        EXPECT_EQ(v.AllLevelsOpen, 1) << p.name;
        for (int i = 1; i <= p.levelCount; ++i) {
            EXPECT_EQ(id.LevelNames[i], p.offeredNames[i - 1]) << p.name << " " << i;
            EXPECT_FALSE(id.LevelNames[i].contains(u'練')) << p.name << " " << i;
        }
        // Kind 1 runs up to slot 24 whatever the offered level count; from 25 to MaxLevel the
        // slots stay empty with kind 0.
        for (int i = 1; i <= 24; ++i) EXPECT_EQ(id.LevelKind[i], 1) << p.name << " " << i;
        for (int i = 25; i <= fw::MaxLevel; ++i) {
            EXPECT_TRUE(id.LevelNames[i].isEmpty());
            EXPECT_EQ(id.LevelKind[i], 0);
        }
        // Slot 13 holds the same name in every program, although it lies past every offered level
        // and contains the character that no offered name may contain.
        EXPECT_EQ(id.LevelNames[13], QStringLiteral("レベル５練習"));
        auto* board = plat::loadedForm(QStringLiteral("seisekitime1"));
        ASSERT_NE(board, nullptr) << p.name;
        EXPECT_TRUE(board->isVisible());

        // Signing in again sets the same values.
        const QStringList first = levelTable();
        // A second call must leave the same table and count, so signing in again neither adds nor
        // shifts slots.
        v.SetupLevelsAndShowBoard();
        EXPECT_EQ(levelTable(), first) << p.name;
        EXPECT_EQ(id.LevelCount, p.levelCount);
        plat::forgetRegistrations();
    }
}

// This test calls SetupLevelsAndShowBoard directly, without install or resetState, relying only on
// the fixture's fresh environment.
TEST_F(Identity, FracDecimalNamesItsMixedLevelTwice) {
    plat::registerForm(QStringLiteral("seisekitime1"), [] { return new StubBoard; });
    programs::FracDecimal::SetupLevelsAndShowBoard();
    // Slot 5 already holds this name as FracDecimal's last offered level; slot 6 repeats it and
    // slot 7 holds a practice name.
    EXPECT_EQ(S().identity.LevelNames[6], QStringLiteral("混合"));
    EXPECT_EQ(S().identity.LevelNames[7], QStringLiteral("レベル３練習"));
}

}  // namespace
