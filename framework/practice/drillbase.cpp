/*
 * Implements the base that every drill screen shares. The builders place the status strip, time
 * bar and end cover in twips. setUpRun and its helpers prepare the global run state in fw::S().run
 * before a run. Once started, sTimer1 ticks each second, measures the run against TimeLimitSeconds
 * and calls atTimeLimit when time is up. The answer paths count each result, then either show the
 * next problem or end the run through fw::FinishRun. Run state is global rather than held in
 * members, which is why the readings are static. QPointer guards protect the steps after sounds
 * and set-up, during which the form may be destroyed.
 */
#include "framework/practice/drillbase.h"

#include "framework/foundation/criteria.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace practice {

namespace {

int levelNow() { return fw::S().run.SelectedLevel; }
// Level-indexed tables are read only when this holds.
bool levelInRange() { return levelNow() >= 0 && levelNow() <= fw::MaxLevel; }

}  // namespace

// sTimer1 is started later, by startRunClock. sTimer2 runs from construction, so the minutes label
// refreshes even before a run begins.
DrillForm::DrillForm(QWidget* parent) : plat::Form(fw::screen::MainFrm, parent) {
    sTimer1 = new QTimer(this);
    sTimer1->setObjectName(QStringLiteral("sTimer1"));
    sTimer1->setInterval(1000);
    connect(sTimer1, &QTimer::timeout, this, &DrillForm::sTimer1_Timer);
    sTimer2 = new QTimer(this);
    sTimer2->setObjectName(QStringLiteral("sTimer2"));
    sTimer2->setInterval(10000);
    connect(sTimer2, &QTimer::timeout, this, &DrillForm::sTimer2_Timer);
    sTimer2->start();
}

DrillForm::~DrillForm() = default;

// ---- builders ------------------------------------------------------------------------------------

void DrillForm::buildStatusStrip() {
    sPicture1 = new plat::PictureBox(this);
    sPicture1->setObjectName(QStringLiteral("sPicture1"));
    plat::setBackColor(sPicture1, 0xFFE0C0);
    place(sPicture1, 0, 0, plat::DesignWidth, StripHeight);

    // Labels are children of sPicture1, so their positions are relative to the strip.
    auto lab = [&](const QString& name, const QString& caption, int left, int top, int width, int height,
                   double pt, bool bold = false, Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
        auto* l = new QLabel(caption, sPicture1);
        l->setObjectName(name);
        l->setAlignment(al);
        plat::setForeColor(l, 0x000000);
        setFont(l, pt, bold);
        place(l, left, top, width, height);
        return l;
    };
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const auto centre = Qt::AlignCenter;
    // First row: who, what, how far.
    sLabel2 = lab(QStringLiteral("sLabel2"), QString(), 120, 60, 2800, 480, 16.8, true);
    sLabel8 = lab(QStringLiteral("sLabel8"), QString(), 3000, 60, 2400, 480, 14, true);
    sLabel7 = lab(QStringLiteral("sLabel7"), QString(), 5500, 60, 3600, 480, 14, true);
    lab(QStringLiteral("sLabel3"), QStringLiteral("残り"), 9300, 60, 700, 480, 12, false, right);
    sLabel9 = lab(QStringLiteral("sLabel9"), QString(), 10000, 60, 700, 480, 16, true, centre);
    lab(QStringLiteral("sLabel4"), QStringLiteral("問"), 10700, 60, 400, 480, 12);
    lab(QStringLiteral("sLabel5"), QStringLiteral("タイム"), 11400, 60, 1000, 480, 12, false, right);
    sLabel10 = lab(QStringLiteral("sLabel10"), QString(), 12400, 60, 1000, 480, 16, true, centre);
    // Second row: today's counts, minutes since sign-in, the site.
    lab(QStringLiteral("sLabel6"), QStringLiteral("このレベル"), 3000, 480, 1200, 330, 10.5);
    sLabel11 = lab(QStringLiteral("sLabel11"), QString(), 4200, 480, 600, 330, 10.5, true, centre);
    lab(QStringLiteral("sLabel18"), QStringLiteral("回目"), 4800, 480, 500, 330, 10.5);
    lab(QStringLiteral("sLabel19"), QStringLiteral("本日"), 5500, 480, 600, 330, 10.5);
    sLabel12 = lab(QStringLiteral("sLabel12"), QString(), 6100, 480, 600, 330, 10.5, true, centre);
    lab(QStringLiteral("sLabel20"), QStringLiteral("回目"), 6700, 480, 500, 330, 10.5);
    lab(QStringLiteral("sLabel21"), QStringLiteral("起動後"), 7500, 480, 800, 330, 10.5);
    sLabel13 = lab(QStringLiteral("sLabel13"), QString(), 8300, 480, 600, 330, 10.5, true, centre);
    lab(QStringLiteral("sLabel22"), QStringLiteral("分"), 8900, 480, 300, 330, 10.5);
    sLabel14 = lab(QStringLiteral("sLabel14"), QString(), 9300, 480, 5900, 330, 10.5);

    buildTimeBar(sPicture1, TimeBarLeft, TimeBarTop);
}

void DrillForm::buildTimeBar(QWidget* parent, int left, int top, int width, int height) {
    auto bar = [&](const QString& name, std::uint32_t colour, int w) {
        auto* s = new plat::Shape(parent);
        s->setObjectName(name);
        s->fillColor = colour;
        s->borderWidth = 0;
        // A placed shape always gets a width of at least 1. An empty bar is hidden instead, here
        // and in setUpTimeBar.
        place(s, left, top, std::max(w, 1), height);
        return s;
    };
    sShape5 = bar(QStringLiteral("sShape5"), 0xFFFFFF, width);
    // Only the white frame has a border, so the coloured bars lie inside its outline.
    sShape5->borderWidth = 1;
    sShape4 = bar(QStringLiteral("sShape4"), 0x80FF80, 0);
    sShape3 = bar(QStringLiteral("sShape3"), 0x00FF00, 0);
    sShape2 = bar(QStringLiteral("sShape2"), 0xFF0000, 0);
    sShape7 = bar(QStringLiteral("sShape7"), 0x0000FF, 0);
    // These stay hidden until setUpTimeBar gives them a positive width.
    for (auto* s : {sShape4, sShape3, sShape2, sShape7}) s->hide();
}

void DrillForm::buildEndCover() {
    sPicture2 = new plat::PictureBox(this);
    sPicture2->setObjectName(QStringLiteral("sPicture2"));
    plat::setBackColor(sPicture2, 0xC0C000);
    place(sPicture2, 0, 0, plat::DesignWidth, plat::DesignHeight);
    // Both captions take the same place; showEndCover shows exactly one of them.
    auto cap = [&](const QString& name, const QString& text, std::uint32_t fore) {
        auto* l = new QLabel(text, sPicture2);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignCenter);
        plat::setForeColor(l, fore);
        setFont(l, 36, true);
        place(l, 0, 4800, plat::DesignWidth, 1200);
        return l;
    };
    lblsss1 = cap(QStringLiteral("lblsss1"), QStringLiteral("成績記録中"), 0x000000);
    lblsss2 = cap(QStringLiteral("lblsss2"), QStringLiteral("時間切れ"), 0x0000FF);
    sPicture2->hide();
}

// ---- readings ------------------------------------------------------------------------------------

bool DrillForm::runOver() {
    const auto& r = fw::S().run;
    return r.TimeUp == 1 || r.RunFinished == 1;
}

bool DrillForm::busy() { return runOver() || fw::S().run.Judging == 1; }

// True means the run is already over: Judging is cleared so the caller judges nothing.
bool DrillForm::endJudgingIfOver() {
    if (!runOver()) return false;
    fw::S().run.Judging = 0;
    return true;
}

bool DrillForm::timedLevel() { return levelInRange() && fw::S().identity.LevelKind[levelNow()] != 0; }

bool DrillForm::practiceLevel() {
    return fw::IsPracticeLevel(levelNow());
}

int DrillForm::elapsedSecondsNow() {
    // The monotonic clock does not jump at midnight or when the wall clock is set.
    const double s = double(plat::tickMs() - fw::S().run.RunStartTimer) / 1000.0;
    return int(std::nearbyint(std::clamp(s, -2.0e9, 2.0e9)));   // half to even
}

// ---- run set-up ----------------------------------------------------------------------------------

bool DrillForm::refuseBadTimeLimit() {
    // Untimed levels, and timed levels with a positive pass-line time, pass the check.
    if (!timedLevel() || fw::S().criteria.PassLineTime[levelNow()] > 0) return false;
    // Five times an empty pass-line time would end the run at once: the level is not started, and
    // the message stands over the board the pupil came from.
    hide();
    plat::msgBox(QStringLiteral("このレベルはタイムが設定されていないので、始められません。\r\n") +
                     plat::resolve(fw::CriteriaFilePath()),
                 QStringLiteral("注意"));
    // The board comes back afresh, as after a run.
    plat::unloadForm(fw::screen::MainFrm);
    plat::unloadForm(fw::screen::BASEFRM);
    plat::unloadForm(fw::screen::seisekitime1);
    plat::showForm(fw::screen::seisekitime1);
    return true;
}

bool DrillForm::setUpRun() {
    if (refuseBadTimeLimit()) return false;
    // Reached only when the level is accepted.
    plat::unloadForm(fw::screen::seisekitime1);
    plat::unloadForm(fw::screen::BASEFRM);
    auto& r = fw::S().run;
    r.RunFinished = 0;
    r.Recording = 0;
    r.JudgeResult = 0;
    // The time bar is set before the strip is filled.
    setUpTimeBar();
    fillStatusStrip();
    return true;
}

void DrillForm::beginRun(const std::function<void()>& afterSetUp) {
    // Kept because 初期設定 may unload MainFrm, which is this form. The self check covers the form
    // being destroyed; refused_ covers a refusal that leaves it alive.
    QPointer<DrillForm> self(this);
    初期設定();
    if (!self || refused_) return;
    if (afterSetUp) afterSetUp();
    レベル別設定();
    スタート();
    問題作成表示();
}

void DrillForm::setUpTimeBar() {
    auto& r = fw::S().run;
    if (!levelInRange()) return;
    const auto& c = fw::S().criteria;
    const int lv = levelNow();
    // A drill without a time bar gets only its time limit computed.
    if (!sShape5) {
        if (timedLevel()) r.TimeLimitSeconds = fw::RunTimeLimitSeconds(c.PassLineTime[lv]);
        return;
    }
    const QRect whole = twips(sShape5);
    // Widths are clamped to the frame. If the frame is 15000 twips and the limit is 60 s, the
    // scale is 250 twips per second, so a PassTime of 40 gives 10000 twips and a PassLineTime of
    // 50 gives 12500.
    auto bar = [&](plat::Shape* s, double w) {
        const int tw = int(std::clamp(w, 0.0, double(whole.width())));
        place(s, whole.left(), whole.top(), std::max(tw, 1), whole.height());
        s->setVisible(tw > 0);
    };
    if (timedLevel()) {
        r.TimeLimitSeconds = fw::RunTimeLimitSeconds(c.PassLineTime[lv]);
        if (sLabel10) sLabel10->setText(QStringLiteral("0"));
        // A limit of 0 gives a scale of 0, which leaves every scaled bar empty and hidden.
        r.TimeBarScale = r.TimeLimitSeconds > 0 ? double(whole.width()) / r.TimeLimitSeconds : 0;
        bar(sShape2, 0);
        bar(sShape7, 0);
        bar(sShape3, c.PassTime[lv] * r.TimeBarScale);
        bar(sShape4, c.PassLineTime[lv] * r.TimeBarScale);
    } else {
        // An untimed level shows a full green bar, and sLabel10 shows the rounded limit instead of
        // elapsed time.
        bar(sShape3, whole.width());
        sShape4->hide();
        sShape7->hide();
        if (sLabel10) sLabel10->setText(QString::number(std::lround(double(r.TimeLimitSeconds))));
    }
}

void DrillForm::fillStatusStrip() {
    const auto& st = fw::S();
    const int lv = levelNow();
    const int pupil = st.pupil.CurrentPupil;
    if (sLabel2) {
        sLabel2->setText(st.identity.ProgramTitle);
        // Titles longer than 9 characters get the smaller font.
        setFont(sLabel2, st.identity.ProgramTitle.size() > 9 ? 14 : 16.8, true);
    }
    if (sLabel7) sLabel7->setText(fw::TrimBlanks(st.pupil.CurrentPupilName));
    if (sLabel8 && levelInRange()) sLabel8->setText(st.identity.LevelNames[lv]);
    std::int32_t todayThisLevel = 0, todayAll = 0;
    // Counts stay 0 when the level or pupil falls outside the table.
    if (fw::LevelPupilTable<int>::inRange(lv, pupil)) todayThisLevel = st.stats.TodayRuns(lv, pupil);
    if (fw::LevelPupilTable<int>::inRange(1, pupil))
        for (int l = 1; l <= 15; ++l) todayAll += st.stats.TodayRuns(l, pupil);
    fw::S().board.TodayRunsAllLevels = todayAll;
    if (sLabel14) sLabel14->setText(st.settings.SiteName);
    if (sLabel13) sLabel13->setText(QString::number(fw::MinutesSinceSignIn()));
    // Practice levels show a dash. Other levels show the run about to start: today's count plus
    // one.
    if (practiceLevel()) {
        if (sLabel12) sLabel12->setText(QStringLiteral("－"));
        if (sLabel11) sLabel11->setText(QStringLiteral("－"));
    } else {
        if (sLabel12) sLabel12->setText(QString::number(todayAll + 1));
        if (sLabel11) sLabel11->setText(QString::number(todayThisLevel + 1));
    }
}

void DrillForm::showRemaining() {
    const auto& r = fw::S().run;
    // Because a wrong answer takes a correct one back, the remaining number can go up as well as
    // down.
    showRemainingText(r.ProblemsPerRun - r.CorrectCount);
}

void DrillForm::showRemainingText(int n) {
    if (sLabel9) sLabel9->setText(QString::number(n));
}

void DrillForm::showElapsedText(int seconds) {
    if (sLabel10) sLabel10->setText(QString::number(seconds));
}

void DrillForm::startRunClock() {
    auto& r = fw::S().run;
    r.ElapsedSeconds = 0;
    // elapsedSecondsNow measures from this tick value.
    r.RunStartTimer = plat::tickMs();
    sTimer1->start();
}

void DrillForm::setElapsedBar(int seconds) {
    if (!sShape2 || !sShape5) return;
    const auto& r = fw::S().run;
    const QRect whole = twips(sShape5);
    // At or past the limit the bar is drawn full width directly rather than scaled.
    const double w = seconds >= r.TimeLimitSeconds ? whole.width() : seconds * r.TimeBarScale;
    const int tw = int(std::clamp(w, 0.0, double(whole.width())));
    place(sShape2, whole.left(), whole.top(), std::max(tw, 1), whole.height());
    sShape2->setVisible(tw > 0);
}

// ---- counters and the end ------------------------------------------------------------------------

void DrillForm::countCorrect() {
    auto& r = fw::S().run;
    ++r.CorrectCount;
    showRemaining();
}

void DrillForm::countWrong() {
    auto& r = fw::S().run;
    r.CorrectCount = std::max<std::int32_t>(0, r.CorrectCount - 1);
    showRemaining();
}

void DrillForm::finishRun() {
    sTimer1->stop();
    fw::S().run.RunFinished = 1;
    fw::FinishRun();
}

void DrillForm::answeredRight() {
    auto& r = fw::S().run;
    // Cleared before the sound. The guard after the sound returns if the form was destroyed
    // meanwhile.
    r.JudgeResult = 0;
    QPointer<DrillForm> self(this);
    fw::PlayCorrectSound();
    if (!self) return;
    countCorrect();
    // Judging is cleared only on the way to another problem.
    if (r.CorrectCount < r.ProblemsPerRun) {
        r.Judging = 0;
        clearEntry();
        問題作成表示();
    } else {
        finishRun();
    }
}

void DrillForm::answeredWrongEnd(QWidget* prompt) {
    QPointer<DrillForm> self(this);
    // Same guard as in answeredRight: nothing more runs if the sound outlived the form.
    fw::PlayWrongSound();
    if (!self) return;
    countWrong();
    fw::S().run.Judging = 0;
    prompt->show();
}

// ---- the public methods --------------------------------------------------------------------------

void DrillForm::レベル別設定() { showRemaining(); }

void DrillForm::スタート() { startRunClock(); }

void DrillForm::判定後処理() {
    auto& r = fw::S().run;
    if (runOver()) return;
    // Only 1 counts as right; any other JudgeResult is handled as wrong.
    if (r.JudgeResult == 1) {
        answeredRight();
        return;
    }
    // PlusAckState 1 starts the "+" twice wait that plusAckKey handles.
    r.PlusAckState = 1;
    answeredWrong();
}

void DrillForm::初期設定() {
    refused_ = !setUpRun();
    if (refused_) return;
    clearEntry();
    // Set after setUpRun, before レベル別設定 shows the remaining count.
    fw::S().run.ProblemsPerRun = 10;
}

bool DrillForm::plusAckKey(QChar c) {
    auto& r = fw::S().run;
    // Example: state 1, "+" gives 2; "a" goes back to 1; "+" gives 2; "+" gives 0 and runs
    // acknowledge.
    if (r.PlusAckState != 1 && r.PlusAckState != 2) return false;
    if (c != u'+') {
        r.PlusAckState = 1;
    } else if (r.PlusAckState == 1) {
        r.PlusAckState = 2;
    } else {
        r.PlusAckState = 0;
        acknowledge();
    }
    return true;
}

// ---- timers --------------------------------------------------------------------------------------

void DrillForm::sTimer1_Timer() {
    auto& r = fw::S().run;
    // ElapsedSeconds is set before the hook, so onRunClockTick sees the new value.
    r.ElapsedSeconds = elapsedSecondsNow();
    const int elapsed = r.ElapsedSeconds;
    onRunClockTick(elapsed);
    if (timedLevel()) {
        showElapsedText(elapsed);
        // Below the limit the bar is drawn before the yield, so it stays current while events run.
        if (elapsed < r.TimeLimitSeconds) setElapsedBar(elapsed);
    }
    // Nothing more is done on this tick when yieldFor returns false.
    if (!plat::yieldFor(this)) return;
    if (elapsed < r.TimeLimitSeconds) {
        setElapsedBar(elapsed);
        return;
    }
    // At or past the limit the bar is drawn full before atTimeLimit ends the run.
    setElapsedBar(r.TimeLimitSeconds);
    atTimeLimit();
}

void DrillForm::atTimeLimit() {
    auto& r = fw::S().run;
    // While recording, finished or judging, sTimer1 keeps running, so the next tick calls this
    // again.
    if (r.Recording == 0 && r.RunFinished == 0 && r.Judging == 0) {
        r.TimeUp = 1;
        sTimer1->stop();
        fw::FinishRun();
    }
    plat::doEvents();   // the last step: nothing of the form follows
}

void DrillForm::sTimer2_Timer() {
    // Refreshed every ten seconds by sTimer2; the hook sees the same minutes value.
    const int minutes = fw::MinutesSinceSignIn();
    if (sLabel13) sLabel13->setText(QString::number(minutes));
    onMinutesTick(minutes);
}

// ---- FinishRun's view of the drill ---------------------------------------------------------------

void DrillForm::stopRunClock() { sTimer1->stop(); }

void DrillForm::showEndCover(bool timeUp) {
    if (!sPicture2) return;
    sPicture2->show();
    // Raised above the drill's own controls, which may have been created after the cover.
    sPicture2->raise();
    if (lblsss1) lblsss1->setVisible(!timeUp);
    if (lblsss2) lblsss2->setVisible(timeUp);
}

}  // namespace practice
