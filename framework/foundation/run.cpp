#include "framework/foundation/run.h"

#include "framework/foundation/rules.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/screens.h"

#include <chrono>

namespace fw {
namespace {

// These routines belong to no form and hold none across a yield (plat::doEvents): the drill is
// looked up by name again after each one, as it may have been unloaded meanwhile.
DrillSurface* drill() { return plat::loaded<DrillSurface>(fw::screen::MainFrm); }

}  // namespace

void StartRun() {
    auto& r = S().run;
    r.RunFinished = 0;
    r.Recording = 0;
    r.Judging = 0;
    r.PlusAckState = 0;
    r.CorrectCount = 0;
    r.TimeUp = 0;
    plat::doEvents();
    plat::showForm(fw::screen::MainFrm);
}

void FinishRun() {
    auto& st = S();
    auto& r = st.run;
    plat::doEvents();
    // A clock tick or key arriving after the end finds the run already being recorded.
    if (r.Recording == 1) return;
    r.Recording = 1;
    // The first end decides: a clock tick that sets TimeUp during the yields below changes nothing.
    const int timeUp = r.TimeUp == 1 ? 1 : 0;

    if (DrillSurface* d = drill()) d->showEndCover(timeUp == 1);
    plat::doEvents();

    const int level = r.SelectedLevel;
    // Not recorded: a practice level, or a level without a time limit. The pupil goes on from the
    // board rather than staying on the cover.
    if (IsPracticeLevel(level) || level < 0 || level > MaxLevel || st.identity.LevelKind[level] != 1) {
        LeaveRunUnrecorded();
        return;
    }

    if (DrillSurface* d = drill()) d->stopRunClock();
    r.TimeUp = timeUp;
    r.ResultTime = timeUp == 0 ? r.ElapsedSeconds : 99999;
    EvaluateAndRecordResult(level);
    plat::showForm(fw::screen::BASEFRM);
    plat::doEvents();
    WaitThenShowResultScreen(1);
}

void LeaveRunUnrecorded() {
    plat::showForm(fw::screen::BASEFRM);
    plat::unloadForm(fw::screen::MainFrm);
    plat::showForm(fw::screen::seisekitime1);
    plat::doEvents();
}

void WaitThenShowResultScreen(double seconds) {
    // 10 ms slices of the monotonic tick; the mark moves by exactly one slice per pass, so passes
    // delayed by a long event are caught up by the following ones.
    std::int64_t slices = 0;
    std::int64_t mark = plat::tickMs();
    for (;;) {
        const std::int64_t now = plat::tickMs();
        if (now - mark > 10) {
            ++slices;
            if (double(slices) * 10.0 / 1000.0 >= seconds) {
                plat::unloadForm(fw::screen::MainFrm);
                plat::showForm(fw::screen::FrmSyuuryou);
                return;
            }
            mark += 10;
        }
        plat::doEvents();
        plat::clock().restWhileWaiting(std::chrono::microseconds(500));   // no need to spin the processor
    }
}

}  // namespace fw
