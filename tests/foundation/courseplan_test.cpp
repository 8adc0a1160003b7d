// The course plan read at start-up when the course of steps is switched on.
#include "framework/foundation/courseplan.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/course.h"
#include "platform/screens.h"
#include "tests/support/install.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace {

using fw::S;

struct CoursePlan : ::testing::Test {
    tsupport::TestEnv env;
    tsupport::Installation inst{QStringLiteral("vu")};

    void SetUp() override {
        fw::program() = fw::ProgramVariant{};
        fw::program().name = QStringLiteral("vu");
        inst.writeStandardSetup();
    }
    void writePlan(const QStringList& lines) {
        tsupport::Installation::writeText(inst.data + QStringLiteral("ステップ指示.txt"), lines);
    }
};

TEST_F(CoursePlan, StartUpReadsThePlanOnlyInCourseMode) {
    struct Case {
        const char* what;
        QStringList lines;
        int length, laps;
        std::vector<int> levels, passes;   // steps 1..length
    };
    QStringList longPlan;
    for (int i = 1; i <= 120; ++i) longPlan << QStringLiteral("%1,1").arg(i % 30 + 1);
    longPlan << QStringLiteral("999,3");
    const std::vector<Case> cases{
        {"three steps and two laps", {"3,2", "5,1", "7,3", "999,2"}, 3, 2, {3, 5, 7}, {2, 1, 3}},
        // Without an end line the last step line is taken for it, and no lap is ever needed.
        {"no end line", {"3,2", "5,1"}, 1, 0, {3}, {2}},
        {"end line only", {"999,4"}, 0, 4, {}, {}},
        {"blank lines after the end", {"2,1", "999,1", "", ""}, 1, 1, {2}, {1}},
        // The tables hold 100 rows: the rest of a longer plan is not read.
        {"longer than the tables", longPlan, 99, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fw::resetState();
        fw::program().CourseMode = 1;
        writePlan(c.lines);
        fw::LoadStartupData();
        const auto& course = S().course;
        EXPECT_EQ(course.CourseLength, c.length);
        EXPECT_EQ(course.CourseMaxLaps, c.laps);
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(course.StepLevelTable[i + 1], c.levels[i]) << "step " << i + 1;
            EXPECT_EQ(course.StepPassTable[i + 1], c.passes[i]) << "step " << i + 1;
        }
    }

    // Switched off, a plan lying in the folder is not read.
    fw::resetState();
    fw::program().CourseMode = 0;
    writePlan({"3,2", "999,2"});
    fw::LoadStartupData();
    EXPECT_EQ(S().course.CourseLength, 0);
    EXPECT_EQ(S().course.StepLevelTable[1], 0);
}

TEST_F(CoursePlan, AMissingPlanEndsTheProgramNamingTheFile) {
    fw::program().CourseMode = 1;
    EXPECT_THROW(fw::LoadStartupData(), plat::ProgramEnded);
    ASSERT_FALSE(env.boxes.shown.isEmpty());
    EXPECT_TRUE(env.boxes.shown.last().text.contains(QStringLiteral("ステップ指示.txt")));
    EXPECT_EQ(env.boxes.shown.last().title, QStringLiteral("注意"));

    // Switched off, no plan is needed.
    fw::resetState();
    fw::program().CourseMode = 0;
    env.boxes.shown.clear();
    EXPECT_NO_THROW(fw::LoadStartupData());
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(CoursePlan, APupilsPositionAgainstThePlan) {
    fw::program().CourseMode = 1;
    writePlan({"1,2", "2,1", "3,1", "999,2"});
    fw::LoadStartupData();
    auto& c = S().course;
    S().pupil.CurrentPupil = 4;

    // A new pupil starts at step 1 of lap 0.
    practice::ReadStepRecord();
    EXPECT_EQ(c.CurrentStep, 1);
    EXPECT_EQ(c.CourseLap, 0);
    EXPECT_EQ(c.CourseFinished, 0);

    // Past the last step the next lap begins at step 1.
    c.CurrentStep = 4;
    c.CourseLap = 1;
    practice::WriteStepRecord();
    EXPECT_EQ(c.CourseWrapped, 1);
    practice::ReadStepRecord();
    EXPECT_EQ(c.CurrentStep, 1);
    EXPECT_EQ(c.CourseLap, 2);
    EXPECT_EQ(c.CourseFinished, 1);

    // A plan without an end line counts every course as finished at once.
    fw::resetState();
    fw::program().CourseMode = 1;
    writePlan({"1,2", "2,1"});
    QFile::remove(practice::StepFilePath());
    fw::LoadStartupData();
    S().pupil.CurrentPupil = 5;
    practice::ReadStepRecord();
    EXPECT_EQ(S().course.CourseFinished, 1);
}

}  // namespace
