// Keys a pupil types through the end of a timed-out run, in each drill: none of them skips or
// shortens the result screen.
#include "drills/mixed/mixedmainfrm.h"
#include "framework/practice/drillbase.h"
#include "programs/FracAdd1/identity.h"
#include "programs/FracDecimal/identity.h"
#include "programs/FracMixed/identity.h"
#include "programs/FracSub1/identity.h"
#include "tests/support/keys_at_end.h"

#include <gtest/gtest.h>

namespace {

// Both look up the form registered as "MainFrm" and may give null, which the timer callbacks below
// check before calling.
practice::DrillForm* drill() { return plat::loaded<practice::DrillForm>(QStringLiteral("MainFrm")); }
mixed::MainFrm* mixedDrill() { return plat::loaded<mixed::MainFrm>(QStringLiteral("MainFrm")); }

// A RunClock pairs a reader of the run's start tick with a callback that fires the drill's run
// timer; the framework drills keep that start in shared state.
const tsupport::RunClock FrameworkClock{[] { return fw::S().run.RunStartTimer; },
                                        [] {
                                            if (auto* f = drill()) f->sTimer1_Timer();
                                        }};
// The mixed drill keeps its start on its own form, so this clock reads 0 when no such form is
// loaded and calls the form's own timer handler.
const tsupport::RunClock MixedClock{[] { return mixedDrill() ? mixedDrill()->RunStart : 0; },
                                    [] {
                                        if (auto* f = mixedDrill()) f->stimer1_Timer();
                                    }};

struct Drill {
    const char* name;
    void (*install)();
    void (*levels)();
    const tsupport::RunClock* clock;
};

TEST(EndOfRun, TypingThroughATimeOutNeverSkipsTheResultScreen) {
    // The same settings list is given for all five entries passed to each Program below.
    const QList<double> level{60, 120, 30, 3, 1, 0, 0, 7, 1};
    // FracMixed gets MixedClock because its form has its own run start and timer; the other three
    // share FrameworkClock.
    const Drill drills[] = {
        {"FracAdd1", &programs::FracAdd1::install, &programs::FracAdd1::SetupLevelsAndShowBoard, &FrameworkClock},
        {"FracSub1", &programs::FracSub1::install, &programs::FracSub1::SetupLevelsAndShowBoard, &FrameworkClock},
        {"FracMixed", &programs::FracMixed::install, &programs::FracMixed::SetupLevelsAndShowBoard, &MixedClock},
        {"FracDecimal", &programs::FracDecimal::install, &programs::FracDecimal::SetupLevelsAndShowBoard,
         &FrameworkClock},
    };
    for (const Drill& d : drills) {
        SCOPED_TRACE(d.name);
        tsupport::Program prog(QString::fromUtf8(d.name), d.install, d.levels, false,
                               {level, level, level, level, level});
        prog.startRun(1);
        ASSERT_NE(plat::loadedForm(QStringLiteral("MainFrm")), nullptr);
        tsupport::expectTypingThroughTheEndKeepsTheResultScreen(prog, *d.clock);
        // Unloading every form and running the event loop between drills lets the next drill's
        // "MainFrm" lookup find only its own form.
        plat::unloadAllForms();
        plat::doEvents();
    }
}

}  // namespace
