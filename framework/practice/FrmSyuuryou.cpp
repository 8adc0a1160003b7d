/*
 * Builds and drives the end-of-run screen: it shows the program title, level name, pupil name,
 * this run's result and points, today's run counts, a message with a sound, and the buttons that
 * lead back to the board or into another run. Activate does the work in a fixed order: it rebuilds
 * the result statistics, does the course bookkeeping when a course is running, fills the labels,
 * then starts one of two half-second timers. The plain timer reveals the menu and retry buttons,
 * while the course timer reveals the course panel. Keys stay shut out until a timer has drained
 * pending input through openToKeys, and leaveFor lets only one button press unload the form.
 */
#include "framework/practice/FrmSyuuryou.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/run.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/course.h"
#include "framework/practice/forms.h"
#include "platform/screens.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace practice {

namespace {

// Results at or above this show "記録なし" instead of a time; the points rule also gives 0 for them.
constexpr std::int32_t NoTime = 99998;

// Command2_Click puts CourseFinished back to 0 once it has read the step record, so later checks
// in the same Activate still see the course as running.
bool courseRunning() {
    const auto& st = fw::S();
    return fw::program().CourseMode == 1 && st.course.CourseFinished == 0;
}

}  // namespace

// Every widget is placed in design units through place, and every button starts hidden; the timers
// show them later, so a key typed as the screen opens finds nothing to press.
FrmSyuuryou::FrmSyuuryou() : plat::Form(fw::screen::FrmSyuuryou) {
    setWindowTitle(QStringLiteral("終了"));
    plat::setBackColor(this, 0xFFF0E0);

    Image1 = new plat::PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->painter = [](QPainter& p, const QRect& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(0xCC, 0xE8, 0xFF));
        g.setColorAt(1, QColor(0xFF, 0xFA, 0xE8));
        p.fillRect(r, g);
    };
    place(Image1, 0, 0, plat::DesignWidth, plat::DesignHeight);

    // Full-width bold captions, all 14160 wide from left 600 and centred; only top, height, size
    // and colour differ.
    auto line = [&](const QString& name, int top, int height, double pt, std::uint32_t fore = 0x000000) {
        auto* l = label(name, QString(), 600, top, 14160, height, pt, fore, -1, Qt::AlignCenter);
        setFont(l, pt, true);
        return l;
    };
    Label15 = line(QStringLiteral("Label15"), 300, 1150, 48);
    Label16 = line(QStringLiteral("Label16"), 1500, 900, 36);
    Label17 = line(QStringLiteral("Label17"), 2450, 1150, 48);
    Label18 = line(QStringLiteral("Label18"), 3750, 900, 36, 0x800000);
    Label19 = line(QStringLiteral("Label19"), 4750, 800, 28);
    Label20 = line(QStringLiteral("Label20"), 5650, 1000, 40, 0x0000FF);
    Label20->hide();
    Label14 = label(QStringLiteral("Label14"), QString(), 600, 6750, 6900, 600, 20, 0x000000, -1,
                    Qt::AlignRight | Qt::AlignVCenter);
    Label13 = label(QStringLiteral("Label13"), QString(), 7500, 6750, 7260, 600, 20, 0x000000, -1,
                    Qt::AlignLeft | Qt::AlignVCenter);
    Label2 = line(QStringLiteral("Label2"), 7500, 1000, 36, 0x0000FF);
    Label2->setText(QStringLiteral("このレベルクリア"));
    Label2->hide();

    Picture1 = new plat::PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    plat::setBackColor(Picture1, 0x80FFFF);
    Picture1->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Picture1, 1800, 8700, 11760, 1800);
    Label1 = new QLabel(QStringLiteral("目標レベルクリア。おめでとう！"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    plat::setForeColor(Label1, 0x0000C0);
    setFont(Label1, 36, true);
    place(Label1, 0, 300, 11760, 1200);
    Picture1->hide();

    // button() creates the button on the form itself, so a button meant for a panel is reparented
    // and placed again, because its coordinates are relative to that panel.
    auto bigButton = [&](const QString& name, const QString& caption, int left, int top, int width,
                         int height, QWidget* parent) {
        auto* b = button(name, caption, left, top, width, height, 28);
        if (parent != this) {
            b->setParent(parent);
            place(b, left, top, width, height);
        }
        b->setFocusPolicy(Qt::StrongFocus);
        b->setAutoDefault(true);   // Enter presses the button that has the focus
        b->hide();
        return b;
    };
    Command4 = bigButton(QStringLiteral("Command4"), QStringLiteral("メニューへ"), 2400, 8900, 4800, 1400, this);
    Command5 = bigButton(QStringLiteral("Command5"), QStringLiteral("もう一度"), 8160, 8900, 4800, 1400, this);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // Both timers fire every 500 ms but act once, because each handler stops its timer first.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmSyuuryou::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, &FrmSyuuryou::Timer2_Timer);

    // Course panel, used only when the course of steps is switched on.
    Picture2 = new plat::PictureBox(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    plat::setBackColor(Picture2, 0xE0FFE0);
    Picture2->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Picture2, 1200, 1200, 12960, 9000);
    auto inCourse = [&](const QString& name, const QString& caption, int left, int top, int width, int height,
                        double pt, QWidget* parent) {
        auto* l = new QLabel(caption, parent);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        plat::setForeColor(l, 0x000000);
        setFont(l, pt, true);
        place(l, left, top, width, height);
        return l;
    };
    Label6 = inCourse(QStringLiteral("Label6"), QString(), 300, 200, 6000, 700, 28, Picture2);
    inCourse(QStringLiteral("Label7"), QStringLiteral("このステップ今まで合格回数"), 300, 1100, 5000, 500, 16, Picture2);
    Label3 = inCourse(QStringLiteral("Label3"), QString(), 5300, 1100, 1100, 500, 16, Picture2);
    inCourse(QStringLiteral("Label8"), QStringLiteral("／"), 6400, 1100, 400, 500, 16, Picture2);
    inCourse(QStringLiteral("Label9"), QStringLiteral("規定回数"), 6800, 1100, 1500, 500, 16, Picture2);
    Label4 = inCourse(QStringLiteral("Label4"), QString(), 8300, 1100, 1100, 500, 16, Picture2);
    inCourse(QStringLiteral("Label10"), QStringLiteral("このステップ今までトライ回数"), 300, 1700, 5000, 500, 16,
             Picture2);
    Label5 = inCourse(QStringLiteral("Label5"), QString(), 5300, 1700, 1100, 500, 16, Picture2);
    List1 = new QListWidget(Picture2);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFocusPolicy(Qt::NoFocus);
    setFont(List1, 14, false, false, plat::gothicFamily());
    place(List1, 300, 2400, 8400, 6300);
    Command1 = bigButton(QStringLiteral("Command1"), QStringLiteral("メニューへ"), 9000, 7200, 3600, 1400, Picture2);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Never seen; its click handler is called straight from courseBookkeeping.
    Command2 = button(QStringLiteral("Command2"), QString(), 0, 0, 100, 100);
    Command2->hide();
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Picture3 = new plat::PictureBox(Picture2);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    plat::setBackColor(Picture3, 0xC0FFFF);
    place(Picture3, 8900, 2400, 3800, 4600);
    inCourse(QStringLiteral("Label11"), QStringLiteral("規定回数クリア"), 200, 300, 3400, 600, 20, Picture3);
    auto* free = inCourse(QStringLiteral("Label12"), QStringLiteral("以降は自由なレベルをしてよろしい"), 200, 1000,
                          3400, 1600, 16, Picture3);
    free->setWordWrap(true);
    Command3 = bigButton(QStringLiteral("Command3"), QStringLiteral("メニューへ"), 200, 2900, 3400, 1400, Picture3);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    // Shown here but still invisible until its hidden parent Picture3 is shown.
    Command3->show();
    Picture3->hide();
    Picture2->hide();
}

// Unlike PointsOf, the whole result goes into the cube. Example: pass time 100, result 50, factor
// 1.5 gives x = 0.5, floor(0.125 × 50 + 5) = 11 base points, and floor(16.5) = 16 points. An
// out-of-range level returns a default-constructed Points.
FrmSyuuryou::Points FrmSyuuryou::PointsOfRun(int level, std::int32_t result) {
    Points p;
    if (level < 0 || level > fw::MaxLevel) return p;
    const auto& c = fw::S().criteria;
    p.base = fw::BasePoints(c.PassTime[level], result, true);
    p.points = fw::ApplyPointFactor(c.PointFactor[level], p.base);
    return p;
}

QString FrmSyuuryou::PointsLine(int level, std::int32_t result) {
    const Points p = PointsOfRun(level, result);
    // Factor 0 for an out-of-range level matches the default Points; 'g' with 7 digits prints a
    // factor of 1.5 as "1.5".
    const float factor = level >= 0 && level <= fw::MaxLevel ? fw::S().criteria.PointFactor[level] : 0.0f;
    return QStringLiteral("獲得ポイント：%1点×%2→%3点")
        .arg(p.base)
        .arg(QString::number(double(factor), 'g', 7))
        .arg(p.points);
}

// The statistics are rebuilt before LevelCleared and TodayRuns are read. self becomes null if the
// form is deleted during a call that lets events run, and each check after such a call ends the
// method at once.
void FrmSyuuryou::Activate() {
    QPointer<FrmSyuuryou> self(this);
    auto& st = fw::S();
    const int level = st.run.SelectedLevel;
    const int pupil = st.pupil.CurrentPupil;
    const bool levelOk = level >= 0 && level <= fw::MaxLevel;

    fw::ComputeResultStatistics();
    if (!self) return;
    if (courseRunning()) courseBookkeeping();

    const bool cleared = fw::LevelCleared(level, pupil);
    const bool lastLevel = level == st.identity.LastLevel;
    if (cleared) {
        Label2->show();
        bool unreachableTarget = false;   // ClearRuns 9999 marks a level nobody is meant to clear
        for (int l = 1; l <= fw::MaxLevel; ++l)
            if (st.criteria.ClearRuns[l] == 9999) unreachableTarget = true;
        if (lastLevel && !unreachableTarget) Picture1->show();
    }
    if (!plat::yieldFor(this)) return;
    // Only one timer runs: the course panel replaces the plain retry buttons.
    if (courseRunning()) Timer2->start();
    else Timer1->start();

    const std::int32_t t = st.run.ResultTime;
    Label19->setText(PointsLine(level, t));
    if (t >= NoTime) {
        Label18->setText(QStringLiteral("記録なし"));
    } else {
        // "合格" is added only inside a running course, for a result strictly below the level's pass
        // time.
        const bool pass = courseRunning() && levelOk && t < st.criteria.PassTime[level];
        Label18->setText(QStringLiteral("今の成績：%1").arg(t) + (pass ? QStringLiteral("秒  合格") : QStringLiteral("秒")));
    }
    Label17->setText(fw::TrimBlanks(st.pupil.CurrentPupilName));
    Label15->setText(st.identity.ProgramTitle);
    if (levelOk) Label16->setText(st.identity.LevelNames[level]);

    // The all-levels count is stored on the board as well as shown. Both counts stay 0 when the
    // pupil lies outside the level tables.
    std::int32_t todayThisLevel = 0, todayAll = 0;
    if (fw::InLevelTables(level, pupil)) todayThisLevel = st.stats.TodayRuns(level, pupil);
    if (fw::InLevelTables(1, pupil))
        for (int l = 1; l <= fw::MaxLevel; ++l) todayAll += st.stats.TodayRuns(l, pupil);
    st.board.TodayRunsAllLevels = todayAll;
    Label13->setText(QStringLiteral(" (このレベル　%1回目)").arg(todayThisLevel));
    Label14->setText(QStringLiteral("（%1回目)").arg(todayAll));
    if (!plat::yieldFor(this)) return;

    // The run's message and sound: the first case that applies.
    auto& s = st.stats;
    // If the form goes away while the message is being shown, the sound is not played.
    auto announce = [&](const QString& text, void (*play)()) {
        Label20->setText(text);
        Label20->show();
        if (!plat::yieldFor(this)) return;
        play();
        plat::doEvents();   // the caller looks at self next
    };
    // Time-up comes first and has no sound. When both bests are new, the level-best sound wins
    // over the personal one.
    if (st.run.TimeUp == 1) {
        Label20->setText(QStringLiteral("時間切れ"));
        Label20->show();
    } else if (s.NewPersonalBest == 1 && s.NewLevelBest == 1) {
        announce(QStringLiteral("！！！最高新記録！！！"), &fw::PlayLevelBestSound);
    } else if (s.NewPersonalBest == 1) {
        announce(QStringLiteral("新記録おめでとう"), &fw::PlayPersonalBestSound);
    } else if (s.NewLevelBest == 1) {
        announce(QStringLiteral("！！！最高新記録！！！"), &fw::PlayLevelBestSound);
    } else if (levelOk && t <= st.criteria.PassLineTime[level]) {
        fw::PlayFailSound();
    }
    if (!self) return;

    // LevelClearedBefore was taken before this run counted, so the pass sound plays only on the
    // run that first clears the last level.
    if (cleared && lastLevel && s.LevelClearedBefore == 0) fw::PlayPassSound();
    if (!cleared || !lastLevel) Picture1->hide();

    // EvaluateAndRecordResult sets these flags; clearing them here keeps the next run from
    // announcing a stale best.
    s.NewPersonalBest = 0;
    s.NewLevelBest = 0;
    if (!plat::yieldFor(this)) return;
    // The backdrop form is unloaded only after all of the above has been shown.
    plat::unloadForm(fw::screen::BASEFRM);
}

// The pupil may still be typing as the drill ends: keys typed on the drill, on its end-of-run cover or
// here before the buttons show, even those the window system delivers late, never press a button;
// after that a key presses one only when it follows a pause, not as one of a run of typing.
bool FrmSyuuryou::KeyDown(int, Qt::KeyboardModifiers) { return !keysOpen_ || plat::keyPauseMs() < KeyPauseMs; }

// sync fetches every key typed so far, and the yield lets KeyDown reject those keys while
// keysOpen_ is still false. Only after that do keys count, and even then only after a pause of
// KeyPauseMs. A false return means the form is gone.
bool FrmSyuuryou::openToKeys() {
    // Every key typed so far is fetched from the window system and passed over while still closed.
    QGuiApplication::sync();
    if (!plat::yieldFor(this)) return false;
    keysOpen_ = true;
    return true;
}

// The retry offer decides what joins the menu button. A value not listed leaves only Command4 on
// screen.
void FrmSyuuryou::Timer1_Timer() {
    Timer1->stop();   // once
    Picture1->hide();
    Command4->show();
    if (!openToKeys()) return;
    Command4->setFocus();

    const auto& st = fw::S();
    switch (fw::RetryAfterRun(st.run.SelectedLevel, st.pupil.CurrentPupil)) {
    case fw::RetryOffer::NextLevelAdvised:
        // Enough of this level: the way on is the next one.
        Label2->setText(QStringLiteral("次のレベルへ進みましょう"));
        Label2->show();
        break;
    case fw::RetryOffer::OfferedAtLastLevel:
        Label2->clear();
        Label2->hide();
        Command5->show();
        break;
    case fw::RetryOffer::Offered:
        Command5->show();
        break;
    }
}

// The course panel is raised above the result labels before its button gets the focus.
void FrmSyuuryou::Timer2_Timer() {
    Timer2->stop();
    Picture2->show();
    Picture2->raise();
    Command1->show();
    if (!openToKeys()) return;
    Command1->setFocus();
}

// leaving_ makes any second press do nothing. The next screen is shown before this one unloads,
// and after doEvents the form may already be deleted, so callers may use only the returned flag.
bool FrmSyuuryou::leaveFor(QPushButton* button, const QString& next) {
    if (leaving_) return false;
    leaving_ = true;
    button->setEnabled(false);
    plat::showForm(next);
    plat::unloadForm(fw::screen::FrmSyuuryou);
    plat::doEvents();   // the form has let itself go: nothing of it follows
    return true;
}

// Every menu button leads to the same board screen.
void FrmSyuuryou::backToBoard(QPushButton* pressed) { (void)leaveFor(pressed, fw::screen::seisekitime1); }

void FrmSyuuryou::Command4_Click() { backToBoard(Command4); }
void FrmSyuuryou::Command1_Click() { backToBoard(Command1); }
void FrmSyuuryou::Command3_Click() { backToBoard(Command1); }

// StartRun is called only when this press actually led the form away, after it has unloaded.
void FrmSyuuryou::Command5_Click() {
    // Another run of the same level, from the backdrop.
    if (leaveFor(Command4, fw::screen::BASEFRM)) fw::StartRun();
}

// A level out of range counts against a pass time of 0. Label5 changes only when the course
// reports a new try count, and the step list is then refreshed through Command2_Click.
void FrmSyuuryou::courseBookkeeping() {
    const auto& st = fw::S();
    const int level = st.run.SelectedLevel;
    const std::int32_t passTime = level >= 0 && level <= fw::MaxLevel ? st.criteria.PassTime[level] : 0;
    const CourseCaptions c = CountRunTowardsStep(st.run.ResultTime, passTime);
    Label3->setText(c.label3);
    Label4->setText(c.label4);
    Label6->setText(c.label6);
    if (c.setsLabel5) Label5->setText(c.label5);
    Command2_Click();
}

// Showing Picture3 depends on CourseFinished as ReadStepRecord leaves it, and the flag is then
// reset to 0 before the list is rebuilt.
void FrmSyuuryou::Command2_Click() {
    auto& c = fw::S().course;
    if (!courseRunning()) return;
    ReadStepRecord();
    if (c.CourseFinished == 1) Picture3->show();
    c.CourseFinished = 0;
    List1->clear();
    List1->addItems(CourseListRows());
}

}  // namespace practice

// The factory builds a new form each time the screen is requested by name.
void practice::registerResultForms() {
    plat::registerForm(fw::screen::FrmSyuuryou, [] { return new practice::FrmSyuuryou(); });
}
