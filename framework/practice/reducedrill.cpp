/*
 * Runs the reduce-fractions drill: a fraction is shown, and the pupil types its reduced form into
 * a stair of answer boxes, denominator first, then numerator. Space ends a box: an odd box is
 * checked as a denominator and opens the next box, and an even box judges the pair, which may ask
 * for one more step in further boxes. CurrentBox, CurrentDenominator and the drawn problem's
 * reduced pair are the state this judging reads. Verdicts that end the problem go on to 判定後処理, and
 * wrong ones also show the panel with the worked reduction.
 */
#include "framework/practice/reducedrill.h"

#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "framework/practice/forms.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace reduce {

namespace {

constexpr std::uint32_t FormColour = 0xFFFFE0;
constexpr std::uint32_t BoxColour = 0x00C000;     // Label2(0)
constexpr std::uint32_t PanelColour = 0xC0FFFF;
constexpr std::uint32_t Red = 0x0000FF;

// Boxes form a stair: step k stands further right, its denominator further down and its numerator
// further up than step k - 1. A box shows three characters at its own size inside its frame; a
// longer text is drawn smaller.
constexpr int BoxWidth = 2150, BoxHeight = 1350;
// Box k (1 to 3) stands at left 4075 + (k − 1) × 2300, that is 4075, 6375 and 8675. Its
// denominator tops are 5000, 5700 and 6400, and its numerator tops are 3350, 2650 and 1950; the
// first numerator box ends at 4700, 300 above its denominator.
constexpr int BoxLeft = 4075, BoxStepX = 2300, BoxStepY = 700;
constexpr int DenTop = 5000, NumTop = 3350;

}  // namespace

// Lets mouse clicks through to whatever lies under it, and stays hidden until it is shown.
StrikeLine::StrikeLine(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// Draws a diagonal from the top-left corner to the bottom-right, so the widget's placement sets
// its slope; the pen is a twelfth of the height, and at least 2 pixels.
void StrikeLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plat::vbColor(Red), std::max(2, height() / 12)));
    p.drawLine(QPointF(0, 0), QPointF(width(), height()));
}

AnswerBox::AnswerBox(QWidget* parent) : QLabel(parent) {}

void AnswerBox::paintEvent(QPaintEvent* e) {
    // Calls QFrame's painting rather than QLabel's, so the label's own text is not drawn and only
    // the sized drawing below appears.
    QFrame::paintEvent(e);   // the frame; the text is drawn here
    const QString t = text();
    if (t.isEmpty()) return;
    const QRectF room = QRectF(contentsRect()).adjusted(1, 0, -1, 0);
    // The width the text takes: its advance, or its ink where a glyph reaches beyond it.
    const auto widthAt = [&t](const QFont& f) {
        const QFontMetricsF fm(f);
        const QRectF ink = fm.boundingRect(t);
        // The ink can start left of the origin or end past the advance, and both overhangs are
        // counted.
        return std::max(ink.right(), fm.horizontalAdvance(t)) - std::min(ink.left(), 0.0);
    };
    QFont f = font();
    // A font set in points has a pixel size of -1, so the size the font resolves to is used
    // instead.
    const int own = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    int size = own;
    double w = widthAt(f);
    // When the text is too wide, the size is first scaled by the ratio: 80 px with text 200 wide
    // in 150 of room gives 60. It is then lowered a pixel at a time until the text fits or the
    // size reaches 1.
    if (w > room.width()) {
        size = std::max(1, int(own * room.width() / w));
        f.setPixelSize(size);
        while (size > 1 && widthAt(f) > room.width()) f.setPixelSize(--size);
    }
    QPainter p(this);
    p.setFont(f);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(room, Qt::AlignCenter | Qt::TextDontClip, t);
}

MainFrm::MainFrm() {
    plat::setBackColor(this, FormColour);
    buildStatusStrip();

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("vuしなさい"), 600, 1700, 4200, 800, 28, 0x000000);

    auto number = [&](const QString& name, int left, int top, int width, int height, double pt) {
        return boldCentredLabel(this, name, QString(), left, top, width, height, pt);
    };
    qLabel2 = number(QStringLiteral("qLabel2"), 900, 3000, 2600, 1700, 80);
    Shape1 = new plat::Shape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->fillColor = 0x000000;
    place(Shape1, 900, 4800, 2600, 100);
    qLabel1 = number(QStringLiteral("qLabel1"), 900, 5000, 2600, 1700, 80);

    Label2_0 = label(QStringLiteral("Label2(0)"), QString(), 0, 0, 300, 300, 9, 0x000000, BoxColour);
    Label2_0->hide();

    auto answerBox = [&](int k, int left, int top) {
        return makeBoldCentred(new AnswerBox(this), QStringLiteral("lblBunsuuIn(%1)").arg(k), QString(), left, top,
                               BoxWidth, BoxHeight, 66);
    };
    // Odd indices are denominators and even ones numerators, so boxes 1 and 2 hold the first
    // fraction typed, 3 and 4 the second, and 5 and 6 the third.
    for (int k = 1; k <= 3; ++k) {
        const int left = BoxLeft + (k - 1) * BoxStepX;
        lblBunsuuIn[2 * k - 1] = answerBox(2 * k - 1, left, DenTop + (k - 1) * BoxStepY);
        lblBunsuuIn[2 * k] = answerBox(2 * k, left, NumTop - (k - 1) * BoxStepY);
    }

    Picture1 = new plat::PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    plat::setBackColor(Picture1, PanelColour);
    Picture1->setFrameStyle(QFrame::Box | QFrame::Plain);
    place(Picture1, 11000, 1900, 4100, 6000);
    auto inPanel = [&](const QString& name, int left, int top, int width, int height, double pt,
                       std::uint32_t fore) {
        return boldCentredLabel(Picture1, name, QString(), left, top, width, height, pt, fore);
    };
    inputLabel = inPanel(QStringLiteral("inputLabel"), 100, 100, 3900, 600, 18, 0x000000);
    Label5 = inPanel(QStringLiteral("Label5"), 300, 1500, 1800, 1300, 60, 0x000000);
    Shape2 = new plat::Shape(Picture1);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->fillColor = 0x000000;
    place(Shape2, 300, 2900, 1800, 80);
    Label4 = inPanel(QStringLiteral("Label4"), 300, 3050, 1800, 1300, 60, 0x000000);
    // In the panel, 20 holds the reduced numerator above and 19 the reduced denominator below, as
    // showProblem fills them.
    lblBunsuuIn[20] = inPanel(QStringLiteral("lblBunsuuIn(20)"), 2200, 800, 1700, 1000, 44, Red);
    lblBunsuuIn[19] = inPanel(QStringLiteral("lblBunsuuIn(19)"), 2200, 4400, 1700, 1000, 44, Red);
    Picture1->hide();

    for (int k = 1; k <= 8; ++k) {
        Line1[k] = new StrikeLine(k >= 7 ? static_cast<QWidget*>(Picture1) : this);
        Line1[k]->setObjectName(QStringLiteral("Line1(%1)").arg(k));
    }
    Line1[7]->show();
    Line1[8]->show();

    Label3 = label(QStringLiteral("Label3"), QString(), 4300, 8300, 10800, 900, 32, Red);
    Label3->hide();
    Commandkakunin2 = label(QStringLiteral("Commandkakunin2"), QStringLiteral("\"+\"を２回押しなさい"), 4300,
                            9400, 10800, 800, 28, Red);
    Commandkakunin2->hide();

    Command1 = button(QStringLiteral("Command1"), QStringLiteral("初期化"), 0, 11000, 1000, 400);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("問題作成"), 1000, 11000, 1000, 400);
    Commandkakunin = button(QStringLiteral("Commandkakunin"), QStringLiteral("確認"), 2000, 11000, 1000, 400);
    for (auto* b : {Command1, Command2, Commandkakunin}) b->hide();
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Commandkakunin, &QPushButton::clicked, this, [this] { Commandkakunin_Click(); });

    buildEndCover();
}

// ---- events --------------------------------------------------------------------------------------

void MainFrm::Load() {
    plat::randomize(std::uint64_t(plat::clock().now().toMSecsSinceEpoch()) ^ std::uint64_t(plat::tickMs()));
}

void MainFrm::Activate() {
    for (int k = 1; k <= 6; ++k) {
        QLabel* target = k == 1 ? qLabel1 : k == 2 ? qLabel2 : lblBunsuuIn[k - 2];
        placeStrikeLine(k, target, twips(qLabel1).height());
    }
    placeStrikeLine(7, Label4, twips(Label4).height());
    placeStrikeLine(8, Label5, twips(Label5).height());
    moveTo(sPicture2, 0, 0);

    beginRun([this] { Command1_Click(); });
}

void MainFrm::placeStrikeLine(int k, QLabel* target, int h) {
    const QRect r = twips(target);
    const int x2 = r.left() + r.width() + 500;
    const int y2 = r.top() + int(0.6 * r.height());
    const int x1 = x2 - 2000;
    const int y1 = y2 - int(0.2 * h);
    place(Line1[k], x1, y1, x2 - x1, std::max(1, y2 - y1));
    Line1[k]->raise();
}

// Every key is taken, so nothing else sees it, and Backspace only shortens the current box. Other
// keys first show the strike lines up to the current box. Space on a value of 0 does nothing;
// otherwise an odd box is checked as a denominator and an even one is judged with the box before
// it.
bool MainFrm::KeyPress(QChar ch) {
    if (busy()) return true;
    if (plusAckKey(ch)) return true;
    QLabel* box = lblBunsuuIn[CurrentBox];
    if (ch == u'\b') {
        QString t = box->text();
        if (!t.isEmpty()) box->setText(t.left(t.size() - 1));
        return true;
    }
    for (int k = 1; k <= 6; ++k) Line1[k]->setVisible(k <= CurrentBox);
    if (boxTakes(ch)) {
        Label3->hide();
        box->setText(box->text() + ch);
    } else if (ch == u' ') {
        const std::int64_t v = boxValue(box->text());
        if (v == 0) return true;
        if (CurrentBox % 2 == 1) checkDenominator(v);
        else judgePair();
    }
    return true;
}

// ---- public methods ------------------------------------------------------------------------------

void MainFrm::判定() {
    if (endJudgingIfOver()) return;
    fw::S().run.JudgeResult = plat::Val(TypedText) == CorrectAnswer ? 1 : 2;
}

// Problems are drawn until the denominator differs from the last one shown, so two problems in a
// row never share a denominator.
void MainFrm::問題作成表示() {
    if (busy()) return;
    qLabel1->clear();
    qLabel2->clear();
    inputLabel->clear();
    Command2_Click();
    while (ProblemDenominator == PreviousDenominator) Command2_Click();
    showProblem(ProblemDenominator, ProblemNumerator);
}

void MainFrm::takeProblem(const Problem& p) {
    ProblemDenominator = p.denominator;
    ProblemNumerator = p.numerator;
    ProblemGcd = p.gcd;
    ReducedDenominator = p.reducedDenominator;
    ReducedNumerator = p.reducedNumerator;
}

// PreviousDenominator feeds the repeat check. CurrentDenominator starts at the problem's own
// value, which the first typed denominator is checked against. Command1_Click then clears the
// boxes and makes box 1 current.
void MainFrm::showProblem(int d, int n) {
    takeProblem(problemOf(d, n));
    const int g = ProblemGcd;
    PreviousDenominator = d;
    qLabel1->setText(QString::number(d));
    qLabel2->setText(QString::number(n));
    CurrentDenominator = d;
    Label4->setText(QString::number(d));
    Label5->setText(QString::number(n));
    inputLabel->setText(QStringLiteral("どちらも%1でわって").arg(g));
    lblBunsuuIn[19]->setText(QString::number(ReducedDenominator));
    lblBunsuuIn[20]->setText(QString::number(ReducedNumerator));
    Picture1->hide();
    for (int k = 2; k <= 6; ++k) {
        lblBunsuuIn[k]->hide();
        Line1[k]->hide();
    }
    setBoxActive(1, true);
    lblBunsuuIn[1]->show();
    Label3->hide();
    Command1_Click();
}

void MainFrm::answeredWrong() {
    if (!plat::yieldFor(this)) return;
    answeredWrongEnd(Commandkakunin2);
}

// ---- hidden buttons ------------------------------------------------------------------------------

void MainFrm::Command1_Click() {
    AnswerBoxCount = 6;
    for (int k = 1; k <= 6; ++k) lblBunsuuIn[k]->clear();
    CurrentBox = 1;
    plat::setBackColor(lblBunsuuIn[1], BoxColour);
}

void MainFrm::Command2_Click() { takeProblem(drawProblem(fw::S().run.SelectedLevel)); }

void MainFrm::Commandkakunin_Click() {
    Commandkakunin2->hide();
    fw::S().run.PlusAckState = 0;
    inputLabel->clear();
    TypedText.clear();
    問題作成表示();
}

// ---- typing and judging --------------------------------------------------------------------------

void MainFrm::setBoxActive(int box, bool active) {
    QLabel* l = lblBunsuuIn[box];
    // Only the active box has a frame and paints its background; the others let the form show
    // through.
    l->setFrameStyle(active ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    l->setLineWidth(2);
    l->setAutoFillBackground(active);
}

// Every box up to the old current one loses its frame before the next box is framed and shown with
// its strike line, which crosses the box two back. All six get BoxColour, but only the current box
// fills with it.
void MainFrm::openNextBox() {
    for (int k = 1; k <= CurrentBox; ++k) setBoxActive(k, false);
    ++CurrentBox;
    setBoxActive(CurrentBox, true);
    lblBunsuuIn[CurrentBox]->show();
    Line1[CurrentBox]->show();
    for (int k = 1; k <= 6; ++k) plat::setBackColor(lblBunsuuIn[k], BoxColour);
    for (int k = 1; k <= 6; ++k) lblBunsuuIn[k]->setAutoFillBackground(k == CurrentBox);
}

void MainFrm::checkDenominator(std::int64_t v) {
    // A denominator that does not fit ends the problem as wrong. One that fits becomes the value
    // the next denominator is checked against.
    if (!denominatorFits(v, CurrentDenominator, ReducedDenominator)) {
        Picture1->show();
        fw::S().run.JudgeResult = 2;
        QPointer<MainFrm> self(this);
        判定後処理();
        if (self) fw::S().run.Judging = 0;
        return;
    }
    CurrentDenominator = int(v);
    openNextBox();
}

void MainFrm::judgePair() {
    auto& r = fw::S().run;
    r.Judging = 1;
    const std::int64_t d = boxValue(lblBunsuuIn[CurrentBox - 1]->text());
    const std::int64_t n = boxValue(lblBunsuuIn[CurrentBox]->text());
    const PairVerdict v = reduce::judgePair(d, n, ReducedDenominator, ReducedNumerator, CurrentBox);
    if (v == PairVerdict::Correct) {
        r.JudgeResult = 1;
    } else {
        // Reduce further does not end the problem: it gives a warning, opens the next denominator
        // box, and stops judging without 判定後処理.
        if (v == PairVerdict::ReduceFurther) {
            fw::PlayWarningSound();
            Label3->setText(pairWarning(v, CurrentBox));
            Label3->show();
            openNextBox();
            r.Judging = 0;
            return;
        }
        // Too many steps adds its warning and is then handled as wrong, like any other verdict
        // that is not correct.
        if (v == PairVerdict::TooManySteps) {
            Label3->setText(pairWarning(v, CurrentBox));
            Label3->show();
        }
        Picture1->show();
        r.JudgeResult = 2;
    }
    // The QPointer shows whether the form still exists after 判定後処理, and Judging is cleared only in
    // that case.
    QPointer<MainFrm> self(this);
    判定後処理();
    if (self) r.Judging = 0;
}

}  // namespace reduce

void practice::registerReduceDrill() {
    plat::registerForm(fw::screen::MainFrm, [] { return new reduce::MainFrm(); });
}
