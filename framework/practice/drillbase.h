// drillbase API ready
// What every drill screen shares: the status strip with its time bar, the run clock and the minutes
// label, the end-of-run cover that FinishRun shows, the counters and the "+" twice after a wrong
// answer. Each drill's MainFrm derives from DrillForm and adds its own drill area.
#pragma once
#include "framework/foundation/run.h"
#include "platform/form.h"

#include <QLabel>
#include <QTimer>
#include <functional>

namespace practice {

// Status strip geometry, twips. The strip runs across the top of the form; the time bar lies at its
// foot and leaves room below it (up to StripHeight) for a row of small boxes.
constexpr int StripHeight = 1500;
constexpr int TimeBarLeft = 180;
constexpr int TimeBarTop = 840;
constexpr int TimeBarWidth = 15000;
constexpr int TimeBarHeight = 240;

class DrillForm : public plat::Form, public fw::DrillSurface {
    Q_OBJECT
public:
    // Named "MainFrm". Makes the two timers (sTimer1 1000 ms off, sTimer2 10000 ms on); the controls
    // come from the build* calls of the derived form.
    explicit DrillForm(QWidget* parent = nullptr);
    ~DrillForm() override;

    // ---- status strip (buildStatusStrip) ----------------------------------------------------------
    plat::PictureBox* sPicture1 = nullptr;
    QLabel* sLabel2 = nullptr;    // program title
    QLabel* sLabel7 = nullptr;    // pupil
    QLabel* sLabel8 = nullptr;    // level name
    QLabel* sLabel9 = nullptr;    // problems to go
    QLabel* sLabel10 = nullptr;   // elapsed seconds
    QLabel* sLabel11 = nullptr;   // this level's run today
    QLabel* sLabel12 = nullptr;   // today's run over all levels
    QLabel* sLabel13 = nullptr;   // minutes since sign-in
    QLabel* sLabel14 = nullptr;   // site name
    // ---- time bar (buildTimeBar, also part of buildStatusStrip) -----------------------------------
    plat::Shape* sShape5 = nullptr;   // the whole limit, white
    plat::Shape* sShape3 = nullptr;   // PassTime, green
    plat::Shape* sShape4 = nullptr;   // PassLineTime, light green
    plat::Shape* sShape2 = nullptr;   // elapsed, blue
    plat::Shape* sShape7 = nullptr;   // red, width 0
    // ---- end-of-run cover (buildEndCover) ----------------------------------------------------------
    plat::PictureBox* sPicture2 = nullptr;
    QLabel* lblsss1 = nullptr;        // "成績記録中"
    QLabel* lblsss2 = nullptr;        // "時間切れ"
    // ---- timers -------------------------------------------------------------------------------------
    QTimer* sTimer1 = nullptr;        // run clock
    QTimer* sTimer2 = nullptr;        // minutes since sign-in

    // Timer events; public so that tests tick them by hand with a fake clock.
    void sTimer1_Timer();
    void sTimer2_Timer();

    // ---- the public methods every drill form bears -------------------------------------------------
    // Each drill overrides what it does differently; a run calls them in the order of beginRun.
    virtual void 終了() {}                 // nothing
    virtual void レベル別設定();           // the remaining problems shown
    virtual void スタート();               // the run clock from now (startRunClock)
    virtual void 判定() {}                 // JudgeResult for what was typed: 1 right, 2 wrong
    virtual void 問題作成表示() {}         // makes and shows the next problem
    // Acts on JudgeResult, nothing once the run is over: a right answer goes on (answeredRight), a
    // wrong one sets PlusAckState 1 and shows the drill's correction (answeredWrong).
    virtual void 判定後処理();
    // Run set-up and status strip (setUpRun); then the entry is cleared and ProblemsPerRun is 10.
    virtual void 初期設定();

    // fw::DrillSurface
    void stopRunClock() override;
    void showEndCover(bool timeUp) override;

    // Run state readings every drill uses.
    static bool runOver();            // TimeUp or RunFinished
    static bool busy();               // TimeUp, RunFinished or Judging
    static bool endJudgingIfOver();   // a judge after the run is over ends the judging and judges nothing
    static bool timedLevel();         // LevelKind of SelectedLevel not 0
    static bool practiceLevel();      // the level's name contains "練"
    // Whole seconds since the run clock started, from the monotonic clock (half to even).
    static int elapsedSecondsNow();

protected:
    // Builders: call from the derived constructor. Each places its controls under the system's names.
    void buildStatusStrip();                        // sPicture1, sLabel2..14 with captions, time bar
    void buildTimeBar(QWidget* parent, int left, int top, int width = TimeBarWidth,
                      int height = TimeBarHeight);  // sShape5, sShape3, sShape4, sShape2, sShape7
    void buildEndCover();                           // sPicture2 with lblsss1 and lblsss2, hidden

    // Run set-up shared by all drills (the common steps of MainFrm.初期設定, without ProblemsPerRun):
    // unloads the level board and BASEFRM, clears RunFinished, Recording and JudgeResult, sets the
    // time limit and bar, fills the status strip. A timed level whose pass-line time is not above 0
    // cannot be timed: it is refused with a message and the board comes back; false then, and the
    // drill must not start its clock or show a problem.
    bool setUpRun();
    // Activate's run: 初期設定, then, unless the level was refused, `afterSetUp`, レベル別設定,
    // スタート and the first problem.
    void beginRun(const std::function<void()>& afterSetUp = {});
    bool refused_ = false;       // 初期設定 refused the level: the board is back
    bool refuseBadTimeLimit();   // the check alone (true = refused, message shown, back to the board)
    void setUpTimeBar();         // TimeLimitSeconds, TimeBarScale and the bars
    void fillStatusStrip();      // sLabel2, 7, 8, 11, 12, 13, 14 (and TodayRunsAllLevels)
    void showRemaining();        // sLabel9 = ProblemsPerRun - CorrectCount
    void startRunClock();        // MainFrm.スタート: ElapsedSeconds 0, RunStartTimer now, sTimer1 on
    void setElapsedBar(int seconds);   // sShape2 width, full at or past the limit

    // Counters: +1, or -1 never below 0; both refresh the remaining-problems display.
    void countCorrect();
    void countWrong();
    // The last correct answer: sTimer1 off, RunFinished = 1, FinishRun.
    void finishRun();
    // A right answer: the sound, the count, then the next problem (clearEntry, 問題作成表示) or, at
    // the last one, the end of the run.
    void answeredRight();
    // A wrong answer's end, after the drill has shown its correction: the wrong sound, a correct
    // answer taken back, Judging 0 and `prompt` (press "+" twice) shown.
    void answeredWrongEnd(QWidget* prompt);

    // The wait for "+" twice after a wrong answer. While PlusAckState is 1 or 2 every key is taken
    // here (true returned): "+" moves 1 -> 2, "+" in 2 runs acknowledge(), any other key goes back
    // to 1. False when no wait is on.
    bool plusAckKey(QChar c);

    // Hooks.
    virtual void acknowledge() {}                   // Click of Commandkakunin
    virtual void clearEntry() {}                    // forget what was typed for the last problem
    virtual void answeredWrong() {}                 // 判定後処理 on a wrong answer, PlusAckState 1
    virtual void showRemainingText(int n);          // default sLabel9
    virtual void showElapsedText(int seconds);      // default sLabel10
    virtual void onRunClockTick(int elapsed) {}     // after ElapsedSeconds is set (countdown boxes)
    virtual void onMinutesTick(int minutes) {}      // after sLabel13 is set
    // The clock at or past the limit: TimeUp = 1, sTimer1 off, FinishRun, unless Recording,
    // RunFinished or Judging is set (a judgement in progress postpones it to the next tick).
    virtual void atTimeLimit();
};

}  // namespace practice
