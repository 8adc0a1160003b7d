/*
 * Runs the fraction-to-decimal drill screen. The constructor lays out the fraction, an '=', a
 * boxed answer, a hidden red correct value and prompt, and two timers. 問題作成表示 takes a problem from
 * drawProblem, passing in PreviousProblemIndex and then storing the new index there. KeyPress
 * sends each key through typeKey into TypedText and judges when typeKey answers Judge. A wrong
 * answer shows the correct value via decimalText before answeredWrongEnd, and Commandkakunin_Click
 * clears the entry and draws the next problem.
 */
#include "drills/decimal/decimalmainfrm.h"

#include "drills/decimal/forms.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QPointer>

namespace decimal {

namespace {

constexpr std::uint32_t FormColour = 0xFFFFE0;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t Red = 0x0000FF;

// Drill area, twips: the fraction at the left, "=" and the typed decimal on the level of its bar,
// the correct value under the typed one after a wrong answer.
constexpr double NumberPoints = 110.25;
constexpr int NumberHeight = 2500;
constexpr int FractionLeft = 900, FractionWidth = 3300;
constexpr int NumeratorTop = 2100, BarTop = 4700, DenominatorTop = 4900;
// The answer and its '=' are centred on the bar at 4700 - 1250 = 3450, and the correct value sits
// 200 below the answer's foot, at 6150.
constexpr int AnswerTop = BarTop - NumberHeight / 2;
constexpr int EqualsLeft = 4400, EqualsWidth = 1400;
constexpr int AnswerLeft = 5900, AnswerWidth = 8800;
constexpr int CorrectTop = AnswerTop + NumberHeight + 200;

}  // namespace

MainFrm::MainFrm() {
    setWindowTitle(QStringLiteral("trellis"));
    plat::setBackColor(this, FormColour);
    buildStatusStrip();

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("スペース＝１回目：小数点　２回目：判定"), 900, 1600,
                   13000, 500, 16);
    // Every number label shares its height, centring and a bold NumberPoints font; only place,
    // width and colour differ.
    auto number = [&](const QString& name, int left, int top, int width, std::uint32_t fore) {
        QLabel* l = label(name, QString(), left, top, width, NumberHeight, NumberPoints, fore, -1, Qt::AlignCenter);
        setFont(l, NumberPoints, true);
        return l;
    };
    qLabel1 = number(QStringLiteral("qLabel1"), FractionLeft, NumeratorTop, FractionWidth, 0x000000);
    Shape1 = new plat::Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->fillColor = Blue;
    Shape1->borderWidth = 0;
    // The bar is inset 100 twips at each side of the fraction, making it 3100 wide and 100 high.
    place(Shape1, FractionLeft + 100, BarTop, FractionWidth - 200, 100);
    qlabel2 = number(QStringLiteral("qlabel2"), FractionLeft, DenominatorTop, FractionWidth, 0x000000);
    Label2 = number(QStringLiteral("Label2"), EqualsLeft, AnswerTop, EqualsWidth, 0x000000);
    Label2->setText(QStringLiteral("="));
    inputLabel = number(QStringLiteral("inputLabel"), AnswerLeft, AnswerTop, AnswerWidth, 0x000000);
    inputLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    inputLabel->setLineWidth(3);
    Label11 = number(QStringLiteral("Label11"), EqualsLeft, CorrectTop, EqualsWidth, Red);
    Label11->setText(QStringLiteral("="));
    Label11->hide();
    seitouLabel = number(QStringLiteral("seitouLabel"), AnswerLeft, CorrectTop, AnswerWidth, Red);
    seitouLabel->hide();
    Commandkakunin2 = label(QStringLiteral("Commandkakunin2"), QStringLiteral("\"+\"を２回押しなさい"), 900,
                            10300, 13800, 800, 28, Red);
    Commandkakunin2->hide();

    Commandkakunin = button(QStringLiteral("Commandkakunin"), QStringLiteral("確認"), 0, 11100, 1200, 400);
    Commandkakunin->hide();
    connect(Commandkakunin, &QPushButton::clicked, this, [this] { Commandkakunin_Click(); });
    // When Timer1 fires it stops and shows Label1; Timer2 only stops itself.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &MainFrm::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, &MainFrm::Timer2_Timer);

    buildEndCover();
}

// ---- events --------------------------------------------------------------------------------------

void MainFrm::Load() {
    // Seeds the random source from the wall clock XORed with the tick count.
    plat::randomize(std::uint64_t(plat::clock().now().toMSecsSinceEpoch()) ^ std::uint64_t(plat::tickMs()));
}

void MainFrm::Activate() {
    moveTo(sPicture2, 0, 0);
    beginRun();
}

void MainFrm::Unload() {
    // An unloaded form may live on a moment until it is deleted; its clocks must not tick meanwhile.
    for (QTimer* t : {sTimer1, sTimer2, Timer1, Timer2}) t->stop();
}

bool MainFrm::KeyPress(QChar c) {
    auto& r = fw::S().run;
    if (runOver() || r.Judging == 1) return true;
    if (plusAckKey(c)) return true;
    // TypedText is shown after every key, including one that brings a warning or a judgement.
    const KeyResult k = typeKey(TypedText, c);
    inputLabel->setText(TypedText);
    if (k == KeyResult::Warning) {
        fw::PlayWarningSound();
    } else if (k == KeyResult::Judge) {
        // The QPointer turns null if the form is deleted during 判定 or 判定後処理; Judging is then left
        // raised.
        QPointer<MainFrm> self(this);
        r.Judging = 1;
        判定();
        判定後処理();
        if (self) r.Judging = 0;
    }
    return true;
}

void MainFrm::Timer1_Timer() {
    Timer1->stop();
    Label1->show();
}

void MainFrm::Timer2_Timer() { Timer2->stop(); }

// ---- public methods ------------------------------------------------------------------------------

void MainFrm::判定() {
    if (endJudgingIfOver()) return;
    fw::S().run.JudgeResult = isCorrect(TypedText, CorrectAnswer) ? 1 : 2;
}

void MainFrm::問題作成表示() {
    if (busy()) return;
    qLabel1->clear();
    inputLabel->clear();
    // A new problem stops both timers and hides the red '=' from the last wrong answer.
    Timer1->stop();
    Timer2->stop();
    Label11->hide();
    // The last index goes in, and the new one is kept for the next draw.
    problem = drawProblem(fw::S().run.SelectedLevel, PreviousProblemIndex);
    PreviousProblemIndex = problem.index;
    CorrectAnswer = problem.CorrectAnswer;
    qLabel1->setText(problem.numerator);
    qlabel2->setText(problem.denominator);
}

void MainFrm::answeredWrong() {
    seitouLabel->setText(decimalText(CorrectAnswer));
    seitouLabel->show();
    Timer1->stop();
    Timer2->stop();
    Label11->show();
    // When plat::yieldFor returns false, answeredWrongEnd and its prompt are skipped.
    if (!plat::yieldFor(this)) return;
    answeredWrongEnd(Commandkakunin2);
}

void MainFrm::Commandkakunin_Click() {
    Commandkakunin2->hide();
    // Clears the acknowledgement state, the entry and the correct value, then draws the next
    // problem.
    fw::S().run.PlusAckState = 0;
    inputLabel->clear();
    seitouLabel->hide();
    TypedText.clear();
    問題作成表示();
}

}  // namespace decimal

void decimal::registerDrill() {
    plat::registerForm(fw::screen::MainFrm, [] { return new decimal::MainFrm(); });
}
