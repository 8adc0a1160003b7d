// Run start and end: the contract between the drill forms and the Foundation.
#pragma once

namespace fw {

// What every drill's MainFrm offers FinishRun.
class DrillSurface {
public:
    virtual ~DrillSurface() = default;
    virtual void stopRunClock() = 0;               // sTimer1 off
    virtual void showEndCover(bool timeUp) = 0;    // sPicture2 with "成績記録中" or "時間切れ"
};

void StartRun();
void FinishRun();
void WaitThenShowResultScreen(double seconds);
// The end of a run that leaves no record (a practice level, or one without a time limit): the
// backdrop, the drill gone, and the board again.
void LeaveRunUnrecorded();

}  // namespace fw
