#include "drills/mixed/mixedmainfrm.h"

#include "drills/mixed/forms.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace mixed {

namespace {

constexpr std::uint32_t FormColour = 0xFFFFFF;
constexpr std::uint32_t BandColour = 0x80FF80;
constexpr std::uint32_t PassLineColour = 0xC0FFC0;
constexpr std::uint32_t CursorColour = 0x80FFFF;
constexpr std::uint32_t HintColour = 0x00FFFF;
constexpr std::uint32_t PanelColour = 0x8080FF;

// Drill area, twips. A fraction's numerator stands above its bar and the denominator below; a whole
// part stands level with the bar.
constexpr double NumberPoints = 99.75;
constexpr int NumberWidth = 2400, NumberHeight = 2300;
constexpr int NumeratorTop = 1900, BarTop = 4250, BarHeight = 90, DenominatorTop = 4400;
constexpr int WholeTop = BarTop + BarHeight / 2 - NumberHeight / 2;
constexpr int AnswerBarLeft = 11250, AnswerLeft = 11460;
// The correct answer on Picture1.
constexpr double PanelPoints = 60;
constexpr int PanelNumberHeight = 1500, PanelNumeratorTop = 150, PanelBarTop = 1700,
              PanelDenominatorTop = 1850;
constexpr int PanelBarLeft = 4620, PanelLeft = 4800, PanelNumberWidth = 1800;

}  // namespace

MainFrm::MainFrm() {
    setWindowTitle(QStringLiteral("Okabe塾"));
    plat::setBackColor(this, FormColour);
    // This form has no minutes label; its own run clock stimer1 stands in for sTimer1.
    sTimer2->stop();

    // ---- status strip ----------------------------------------------------------------------------
    Shape1 = new plat::Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->fillColor = BandColour;
    Shape1->borderWidth = 0;
    place(Shape1, 0, 0, plat::DesignWidth, practice::StripHeight);
    auto strip = [&](const QString& name, const QString& caption, int left, int width, double pt, bool bold,
                     Qt::Alignment al) {
        QLabel* l = label(name, caption, left, 60, width, 480, pt, 0x000000, -1, al);
        setFont(l, pt, bold);
        return l;
    };
    const auto leftAl = Qt::AlignLeft | Qt::AlignVCenter;
    const auto rightAl = Qt::AlignRight | Qt::AlignVCenter;
    sLabel2 = strip(QStringLiteral("sLabel2"), QString(), 120, 2800, 16.8, true, leftAl);
    strip(QStringLiteral("sLabel3"), QStringLiteral("レベル"), 3000, 900, 12, false, rightAl);
    sText1 = strip(QStringLiteral("sText1"), QString(), 3900, 600, 16, true, Qt::AlignCenter);
    sText8 = strip(QStringLiteral("sText8"), QString(), 4700, 4400, 14, true, leftAl);
    strip(QStringLiteral("sLabel4"), QStringLiteral("残り"), 9300, 700, 12, false, rightAl);
    sText3 = strip(QStringLiteral("sText3"), QString(), 10000, 700, 16, true, Qt::AlignCenter);
    strip(QStringLiteral("sLabel6"), QStringLiteral("問"), 10700, 400, 12, false, leftAl);
    strip(QStringLiteral("sLabel5"), QStringLiteral("タイム"), 11400, 1000, 12, false, rightAl);
    sText2 = strip(QStringLiteral("sText2"), QString(), 12400, 1000, 16, true, Qt::AlignCenter);
    buildTimeBar(this, practice::TimeBarLeft, practice::TimeBarTop);
    // The pass-line mark's usual light green is this band's own colour: a paler green with a dark
    // edge stands out from both the band and the white bar.
    sShape4->fillColor = PassLineColour;
    sShape4->borderColor = 0x008000;
    sShape4->borderWidth = 1;

    // ---- problem and answer ----------------------------------------------------------------------
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("移動、決定=ｽﾍﾟｰｽ　　戻す=\"↓\""), 600, 1550,
                    9000, 450, 14);
    auto number = [&](int i, int left, int top) {
        QLabel* l = label(QStringLiteral("Label1(%1)").arg(i), QString(), left, top, NumberWidth, NumberHeight,
                          NumberPoints, 0x000000, -1, Qt::AlignCenter);
        setFont(l, NumberPoints, true);
        plat::setBackColor(l, CursorColour);
        l->setAutoFillBackground(false);
        l->setLineWidth(3);
        return l;
    };
    auto bar = [&](const QString& name, QWidget* parent, int left, int top, int width, int height) {
        auto* s = new plat::Shape(parent);
        s->setObjectName(name);
        s->fillColor = 0x000000;
        s->borderWidth = 0;
        place(s, left, top, width, height);
        return s;
    };
    Label1[1] = number(1, 300, WholeTop);
    // A written mixed number keeps its whole part close to the fraction.
    Label1[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[3] = number(3, 2700, NumeratorTop);
    Shape2 = bar(QStringLiteral("Shape2"), this, 2800, BarTop, NumberWidth - 200, BarHeight);
    Label1[2] = number(2, 2700, DenominatorTop);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("="), 5900, WholeTop, 1800, NumberHeight, 72,
                   0x000000, -1, Qt::AlignCenter);
    Label1[4] = number(4, 8600, WholeTop);
    Label1[6] = number(6, AnswerLeft, NumeratorTop);
    Shape3 = bar(QStringLiteral("Shape3"), this, AnswerBarLeft, BarTop, NumberWidth + 420, BarHeight);
    Label1[5] = number(5, AnswerLeft, DenominatorTop);
    Label1[7] = label(QStringLiteral("Label1(7)"), QStringLiteral("O.K."), 11000, 6300, 2400, 500, 24);
    Label1[7]->hide();

    Label12 = label(QStringLiteral("Label12"), QString(), 600, 6850, 14100, 750, 24, 0x000000, HintColour);
    Label12->hide();

    // ---- the correct answer after a wrong one ----------------------------------------------------
    Picture1 = new plat::PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    plat::setBackColor(Picture1, PanelColour);
    place(Picture1, 600, 7750, 14100, 3550);
    auto inPanel = [&](const QString& name, const QString& text, int left, int top, int width, int height,
                       double pt) { return boldCentredLabel(Picture1, name, text, left, top, width, height, pt); };
    const int panelWholeTop = PanelBarTop - PanelNumberHeight / 2;
    Label3 = inPanel(QStringLiteral("Label3"), QStringLiteral("="), 600, panelWholeTop, 1200, PanelNumberHeight,
                     PanelPoints);
    Label1[8] = inPanel(QStringLiteral("Label1(8)"), QString(), 2000, panelWholeTop, NumberWidth,
                        PanelNumberHeight, PanelPoints);
    Label1[8]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[10] = inPanel(QStringLiteral("Label1(10)"), QString(), PanelLeft, PanelNumeratorTop, PanelNumberWidth,
                         PanelNumberHeight, PanelPoints);
    Shape4 = bar(QStringLiteral("Shape4"), Picture1, PanelBarLeft, PanelBarTop, PanelNumberWidth + 360, 60);
    Label1[9] = inPanel(QStringLiteral("Label1(9)"), QString(), PanelLeft, PanelDenominatorTop, PanelNumberWidth,
                        PanelNumberHeight, PanelPoints);
    Label4 = inPanel(QStringLiteral("Label4"), QStringLiteral("\"＋\"を２回押しなさい"), 8000, 1150, 5900, 1000,
                     24);
    Picture1->hide();

    // ---- timers and hidden buttons -----------------------------------------------------------------
    auto timer = [&](const QString& name, void (MainFrm::*slot)()) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    stimer1 = timer(QStringLiteral("stimer1"), &MainFrm::stimer1_Timer);
    stimer1->setInterval(1000);
    Timer1 = timer(QStringLiteral("Timer1"), &MainFrm::Timer1_Timer);
    Timer2 = timer(QStringLiteral("Timer2"), &MainFrm::Timer2_Timer);

    auto hidden = [&](const QString& name, const QString& caption, int left, void (MainFrm::*click)()) {
        QPushButton* b = button(name, caption, left, 11100, 1200, 400);
        b->hide();
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    Command1 = hidden(QStringLiteral("Command1"), QString(), 0, &MainFrm::Command1_Click);
    Command3 = hidden(QStringLiteral("Command3"), QStringLiteral("判定"), 1200, &MainFrm::Command3_Click);
    sCommand1 = hidden(QStringLiteral("sCommand1"), QStringLiteral("Cmd1終了"), 2400, &MainFrm::sCommand1_Click);
    sCommand2 = hidden(QStringLiteral("sCommand2"), QStringLiteral("Cmd2スタート"), 3600, &MainFrm::sCommand2_Click);

    // The cover's two captions belong to the other drills' end of run; here it stays plain.
    buildEndCover();
    lblsss1->hide();
    lblsss2->hide();
}

// ---- events --------------------------------------------------------------------------------------

void MainFrm::Load() { moveTo(sPicture2, 0, 0); }

void MainFrm::Activate() { beginRun(); }

void MainFrm::Unload() {
    // An unloaded form may live on a moment until it is deleted; its clocks must not tick meanwhile.
    for (QTimer* t : {stimer1, Timer1, Timer2, sTimer1, sTimer2}) t->stop();
}

void MainFrm::初期設定() {
    auto& st = fw::S();
    auto& r = st.run;
    r.TimeLimitSeconds = 20;
    // A level without a pass-line time could not be timed: refused, as in every drill.
    refused_ = refuseBadTimeLimit();
    if (refused_) return;
    plat::unloadForm(fw::screen::seisekitime1);
    setUpTimeBar();
    if (timedLevel()) sText2->setText(QStringLiteral("0"));
    else sText2->setText(QString::number(int(std::floor(r.TimeLimitSeconds + 0.5))));
    sText1->setText(QString::number(r.SelectedLevel));
    sLabel2->setText(st.identity.ProgramTitle);
    sText8->setText(fw::TrimBlanks(st.pupil.CurrentPupilName));
    r.ProblemsPerRun = 10;
}

void MainFrm::showRemainingText(int n) { sText3->setText(QString::number(n)); }

bool MainFrm::runEnded() const {
    // Keys that come after the clock ran out or the run was recorded must not judge again.
    const auto& r = fw::S().run;
    return r.TimeUp == 1 || r.Recording == 1;
}

bool MainFrm::KeyDown(int qtKey, Qt::KeyboardModifiers) {
    if (qtKey != Qt::Key_Left && qtKey != Qt::Key_Right && qtKey != Qt::Key_Up && qtKey != Qt::Key_Down)
        return false;
    if (runEnded()) return true;
    const int first = firstField();
    switch (qtKey) {
    case Qt::Key_Right:
        CurrentField = CurrentField >= 6 ? first : CurrentField + 1;
        break;
    case Qt::Key_Left:
        CurrentField = CurrentField <= first ? 6 : CurrentField - 1;
        break;
    case Qt::Key_Down:
        Label1[std::size_t(CurrentField)]->clear();
        CurrentField = CurrentField <= first ? 6 : CurrentField - 1;
        Label1[std::size_t(CurrentField)]->clear();
        break;
    case Qt::Key_Up:
        CurrentField = first;
        for (int i = 4; i <= 6; ++i) Label1[std::size_t(i)]->clear();
        break;
    }
    Label1[7]->hide();
    drawFields();
    return true;
}

bool MainFrm::KeyPress(QChar c) {
    if (runEnded()) return true;
    if (plusAckKey(c)) return true;
    QLabel* field = Label1[std::size_t(CurrentField)];
    if (c == u' ') {
        field->setAutoFillBackground(false);
        if (CurrentField >= 6) {
            判定();
        } else {
            ++CurrentField;
            Label1[std::size_t(CurrentField)]->setAutoFillBackground(true);
        }
    } else if (c == u'\b') {
        QString t = field->text();
        if (!t.isEmpty()) field->setText(t.left(t.size() - 1));
    } else {
        field->setText(typeIntoField(field->text(), c));
    }
    return true;
}

void MainFrm::drawFields() {
    const bool wholeInUse = ConversionDirection == ToMixed;
    for (int i = 4; i <= 6; ++i) {
        QLabel* l = Label1[std::size_t(i)];
        const bool boxed = i != 4 || wholeInUse;
        l->setFrameStyle(boxed ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
        l->setAutoFillBackground(i == CurrentField);
    }
}

void MainFrm::placeFractions(int shift) {
    place(Shape3, AnswerBarLeft - shift, BarTop, NumberWidth + 420, BarHeight);
    moveTo(Label1[5], AnswerLeft - shift, DenominatorTop);
    moveTo(Label1[6], AnswerLeft - shift, NumeratorTop);
    moveTo(Shape4, PanelBarLeft - shift, PanelBarTop);
    moveTo(Label1[9], PanelLeft - shift, PanelDenominatorTop);
    moveTo(Label1[10], PanelLeft - shift, PanelNumeratorTop);
}

// ---- problem maker -------------------------------------------------------------------------------

void MainFrm::Command1_Click() {
    const auto& r = fw::S().run;
    ConversionDirection = directionForLevel(r.SelectedLevel);
    Timer1->stop();
    Timer2->stop();
    Label1[7]->hide();
    const Fraction f = drawFraction();
    ProblemDenominator = f.d;
    ProblemNumerator = f.n;
    Label12->hide();
    for (int i = 4; i <= 6; ++i) Label1[std::size_t(i)]->clear();
    Label1[2]->setText(QString::number(f.d));
    Label1[9]->setText(QString::number(f.d));
    if (ConversionDirection == ToMixed) {
        Label1[1]->clear();
        Label1[3]->setText(QString::number(f.n));
        CurrentField = 4;
        placeFractions(0);
        Label1[8]->setText(QString::number(f.whole()));
        Label1[8]->show();
        Label1[10]->setText(QString::number(f.rest()));
    } else {
        Label1[1]->setText(QString::number(f.whole()));
        Label1[3]->setText(QString::number(f.rest()));
        CurrentField = 5;
        // The whole part is not asked for: both answer fractions take its place.
        placeFractions(twips(Label1[5]).width());
        Label1[8]->hide();
        Label1[10]->setText(QString::number(f.n));
    }
    drawFields();
    HintProblemText = hintProblemText(ConversionDirection, f);
    HintFullText = hintFullText(ConversionDirection, f);
    Label12->setText(HintProblemText);
    const int wait = hintIntervalMs(r.CorrectCount);
    Timer1->setInterval(wait);
    Timer2->setInterval(wait);
    Timer1->start();
}

void MainFrm::Timer1_Timer() {
    Timer1->stop();
    Timer2->start();
    Label12->show();
}

void MainFrm::Timer2_Timer() {
    Timer2->stop();
    Label12->setText(HintFullText);
}

// ---- judging -------------------------------------------------------------------------------------

void MainFrm::Command3_Click() {
    auto& r = fw::S().run;
    const bool right = isCorrect(ConversionDirection, problem(), Label1[4]->text(), Label1[5]->text(),
                                 Label1[6]->text());
    QPointer<MainFrm> self(this);
    if (right) {
        fw::PlayCorrectSound();
        if (!self) return;
        countCorrect();
        if (r.ProblemsPerRun - r.CorrectCount > 0) Command1_Click();
        else sCommand1_Click();
        return;
    }
    fw::PlayWrongSound1();
    if (!self) return;
    countWrong();
    r.PlusAckState = 1;
    Timer1->stop();
    Timer2->stop();
    Picture1->show();
    Picture1->raise();
    Label12->setText(HintFullText);
    Label12->show();
}

void MainFrm::acknowledge() {
    Picture1->hide();
    fw::S().run.PlusAckState = 0;
    Command1_Click();
}

// ---- run clock and end of run --------------------------------------------------------------------

void MainFrm::sCommand2_Click() {
    RunStart = plat::tickMs();
    stimer1->start();
}

void MainFrm::stimer1_Timer() {
    auto& r = fw::S().run;
    // The monotonic clock does not start again at midnight.
    const double seconds = double(plat::tickMs() - RunStart) / 1000.0;
    r.ElapsedSeconds = int(std::nearbyint(std::clamp(seconds, -2.0e9, 2.0e9)));   // half to even
    const int elapsed = r.ElapsedSeconds;
    if (timedLevel()) sText2->setText(QString::number(elapsed));
    else sText2->setText(QString::number(int(std::floor(r.TimeLimitSeconds - elapsed + 0.5))));
    if (elapsed < r.TimeLimitSeconds) {
        setElapsedBar(elapsed);
    } else {
        if (timedLevel()) r.TimeUp = 1;
        setElapsedBar(r.TimeLimitSeconds);
    }
    if (!plat::yieldFor(this) || elapsed < r.TimeLimitSeconds) return;
    sCommand1_Click();
    plat::doEvents();   // the last step: nothing of the form follows
}

void MainFrm::sCommand1_Click() {
    auto& r = fw::S().run;
    if (r.Recording == 1) return;
    r.Recording = 1;
    // The clock stops before anything yields, so that no later tick changes the time being recorded.
    stimer1->stop();
    Timer1->stop();
    Timer2->stop();
    sPicture2->show();
    sPicture2->raise();
    if (!plat::yieldFor(this)) return;
    // Nothing is recorded on a practice level or one without a time limit; the pupil goes back to
    // the board, as from the other drills.
    if (practiceLevel() || !timedLevel()) {
        fw::LeaveRunUnrecorded();
        return;
    }
    // The elapsed seconds are the result, after a time-out too; the result screen tells a time-out by
    // TimeUp.
    r.ResultTime = r.ElapsedSeconds;
    // From here on only screens by name, as in the foundation's end of a run: nothing of the form.
    fw::EvaluateAndRecordResult(r.SelectedLevel);
    plat::showForm(fw::screen::BASEFRM);
    plat::doEvents();
    plat::unloadForm(fw::screen::MainFrm);
    plat::showForm(fw::screen::FrmSyuuryou);
}

}  // namespace mixed

void mixed::registerDrill() {
    // A wrong answer here plays the list's first wrong sound, not the second the other drills play.
    fw::program().DrillSoundCategories = {fw::WrongSound1Category};
    plat::registerForm(fw::screen::MainFrm, [] { return new mixed::MainFrm(); });
}
