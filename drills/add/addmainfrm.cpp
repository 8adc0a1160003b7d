/*
 * Runs the fraction-addition drill screen. The constructor builds the status strip and its
 * countdown boxes, then the drill area with a typed cell and a correct-value label for each slot,
 * then the ProblemStyle's signs and bars. 問題作成表示 takes a CellProblem from the style and fills the
 * cells. KeyDown and KeyPress move CursorCell over answer cells and type into EntryBuffer, which
 * mirrors the cursor cell's text. A Space on the last answer cell judges every cell with
 * judgeCells; a wrong answer marks the wrong cells and shows their values until
 * Commandkakunin_Click draws the next problem. onRunClockTick hides countdown boxes as run time
 * passes.
 */
#include "drills/add/addmainfrm.h"

#include "drills/add/forms.h"
#include "framework/foundation/run.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/screens.h"


namespace add {

namespace {

// Cells 1, 3, 5 and 8 are denominators: their correct value shows below them, the others' above.
bool isDenominatorCell(int i) { return i == 1 || i == 3 || i == 5 || i == 8; }

// The drill framework's run state; the level, judging flag, judge result, acknowledgement state
// and problems per run used below are read and written through it.
fw::RunState& run() { return fw::S().run; }

}  // namespace

// ---- the addition program's problems and drawing ------------------------------------------------

namespace {

// Lays the problem out as one row: a/d ＋ b/d ＝ sum, then ＝ whole part and mixed fraction, with
// numerator over bar over denominator in each fraction column.
class AdditionStyle : public ProblemStyle {
public:
    explicit AdditionStyle(Random r) : r_(std::move(r)) {}

    // Columns: a/d, "＋", b/d, "＝", sum, "＝", whole part, mixed fraction.
    static constexpr int First = 1980;
    // Each column starts where the one before ends: Plus 3180, Second 3980, Equals 5180, Sum 5980,
    // Equals2 8180, Whole 8980, Mixed 11180, so the mixed fraction ends at 13380 twips.
    static constexpr int Plus = First + layout::GivenWidth;
    static constexpr int Second = Plus + layout::SignWidth;
    static constexpr int Equals = Second + layout::GivenWidth;
    static constexpr int Sum = Equals + layout::SignWidth;
    static constexpr int Equals2 = Sum + layout::AnswerWidth;
    static constexpr int Whole = Equals2 + layout::SignWidth;
    static constexpr int Mixed = Whole + layout::AnswerWidth;

    QRect cellPlace(int cell) const override {
        using namespace layout;
        switch (cell) {
        case 1: return denominator(First, GivenWidth);
        case 2: return numerator(First, GivenWidth);
        case 3: return denominator(Second, GivenWidth);
        case 4: return numerator(Second, GivenWidth);
        case 5: return denominator(Sum, AnswerWidth);
        case 6: return numerator(Sum, AnswerWidth);
        case 7: return whole(Whole, AnswerWidth);
        case 8: return denominator(Mixed, AnswerWidth);
        case 9: return numerator(Mixed, AnswerWidth);
        // Cell 0, the template, and any other number go to x = -20000, off the drill area.
        default: return {-20000, 0, GivenWidth, CellHeight};
        }
    }

    void buildDrawing(MainFrm& f) override {
        using namespace layout;
        f.placeSigns({Plus, Equals, Equals2}, {QStringLiteral("＋"), QStringLiteral("＝"), QStringLiteral("＝")});
        // Four bars sit under the two given fractions, the sum and the mixed fraction; fractionBar
        // creates each one hidden and draw shows them.
        const QRect bars[4] = {bar(First, GivenWidth), bar(Second, GivenWidth), bar(Sum, AnswerWidth),
                               bar(Mixed, AnswerWidth)};
        for (int i = 0; i < 4; ++i)
            Shape1[std::size_t(i)] = f.fractionBar(QStringLiteral("Shape1(%1)").arg(i), 0x000000, bars[i]);
    }

    // Every problem draws from the style's own random source, so a style made with a chosen Random
    // yields its problems from that source.
    CellProblem make(int level) override { return makeAdditionProblem(level, r_); }

    void draw(MainFrm& f, const CellProblem& p) override {
        for (int i = 0; i < 3; ++i) Shape1[std::size_t(i)]->show();
        // The mixed fraction's bar and the ＝ before it (Label1[2]) show only for kind 2, where the
        // sum is above 1; the first three bars show on every problem.
        Shape1[3]->setVisible(p.kind == 2);
        f.Label1[2]->setVisible(p.kind == 2);
    }

    std::array<plat::Shape*, 4> Shape1{};   // under a/d, b/d, the sum and the mixed fraction

private:
    Random r_;
};

}  // namespace

std::unique_ptr<ProblemStyle> additionStyle(Random r) { return std::make_unique<AdditionStyle>(std::move(r)); }

// ---- the form ---------------------------------------------------------------------------------------

MainFrm::MainFrm(std::unique_ptr<ProblemStyle> style) : style_(std::move(style)) {
    setWindowTitle(QStringLiteral("Trellis"));
    buildStatusStrip();
    buildCountdownBoxes();

    // The drill area must exist before buildCells, the Label1 signs and the style's drawing, all
    // of which are parented on it; buildCells also reads style_, which the initialiser list sets.
    Picture2 = new plat::PictureBox(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    plat::setBackColor(Picture2, 0xFFFFFF);

    buildCells();
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(Picture2);
        l->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        l->setAlignment(Qt::AlignCenter);
        setFont(l, 48);
        Label1[std::size_t(i)] = l;
    }
    // Label1[2] stays hidden until draw shows it for a kind 2 problem.
    Label1[2]->hide();
    // Runs after Label1 is filled, because placeSigns places and captions those three labels.
    style_->buildDrawing(*this);

    Label3 = new QLabel(QStringLiteral("vuしなくてよろしい"), Picture2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    setFont(Label3, 24);
    place(Label3, 0, 300, 15360, 700);

    // This prompt is handed to answeredWrongEnd after a wrong answer and is hidden otherwise.
    seikaihyoujiLabel = new QLabel(QStringLiteral("＋を２回押しなさい"), Picture2);
    seikaihyoujiLabel->setObjectName(QStringLiteral("seikaihyoujiLabel"));
    seikaihyoujiLabel->setAlignment(Qt::AlignCenter);
    plat::setForeColor(seikaihyoujiLabel, 0x0000FF);
    setFont(seikaihyoujiLabel, 32, true);
    place(seikaihyoujiLabel, 0, 7700, 15360, 1000);
    seikaihyoujiLabel->hide();

    Label2 = new QLabel(QStringLiteral("スペース=決定 　→次へ移動　↓消す　↑すべて消す"), Picture2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    setFont(Label2, 18);
    place(Label2, 0, 8900, 15360, 600);

    Commandkakunin = new QPushButton(QStringLiteral("確認"), Picture2);
    Commandkakunin->setObjectName(QStringLiteral("Commandkakunin"));
    Commandkakunin->setFocusPolicy(Qt::NoFocus);
    place(Commandkakunin, 13500, 9500, 1200, 400);
    Commandkakunin->hide();
    // The hidden button and the acknowledge override both lead to Commandkakunin_Click.
    connect(Commandkakunin, &QPushButton::clicked, this, [this] { Commandkakunin_Click(); });

    buildEndCover();
}

MainFrm::~MainFrm() = default;

void MainFrm::buildCells() {
    // Builds slots 0..CellSlots, which is ten pairs; slot 0 sits off the drill area at
    // cellPlace(0), with its value label on top of it.
    for (int i = 0; i <= CellSlots; ++i) {
        auto* in = new QLabel(Picture2);
        in->setObjectName(QStringLiteral("InputLabel2(%1)").arg(i));
        in->setAlignment(Qt::AlignCenter);
        setFont(in, 72);
        auto* hy = new QLabel(Picture2);
        hy->setObjectName(QStringLiteral("HyoujiLabel(%1)").arg(i));
        hy->setAlignment(Qt::AlignCenter);
        plat::setForeColor(hy, 0x0000FF);
        setFont(hy, 72);
        const QRect r = style_->cellPlace(i);
        // Correct values sit one CellHeight below denominator cells 1, 3, 5 and 8, and above every
        // other cell, including whole part 7. With BarTop 4300 and DenominatorTop 4460, cell 5's
        // value lands at 5960; cell 6's lands at 1200, one CellHeight above numerator top 2700.
        const QRect h = i == 0 ? r : r.translated(0, isDenominatorCell(i) ? layout::CellHeight : -layout::CellHeight);
        place(in, r.x(), r.y(), r.width(), r.height());
        place(hy, h.x(), h.y(), h.width(), h.height());
        // Given numbers stand bare on the drill area; answers are typed into boxes.
        if (i >= 5) {
            // autoFillBackground makes the Window colour set by setCellColour visible, and only
            // these boxed cells 5..9 have it.
            in->setFrameStyle(QFrame::Box | QFrame::Plain);
            in->setLineWidth(2);
            in->setAutoFillBackground(true);
        }
        in->hide();
        hy->hide();
        InputLabel2[std::size_t(i)] = in;
        HyoujiLabel[std::size_t(i)] = hy;
    }
}

void MainFrm::buildCountdownBoxes() {
    // Three groups of ten boxes at the foot of the status strip, each after its caption.
    struct Group { int captionIndex; const char* caption; int firstBox; std::uint32_t colour; };
    // Caption indices differ from group order: the first group uses sLabel17(1) and the second
    // sLabel17(0). The boxes run 10..19, 20..29 and 30..39.
    const Group groups[3] = {{1, "Best", 10, 0x8000}, {0, "YourBest", 20, 0xC0C0}, {2, "Pass", 30, 0xC0}};
    const int top = practice::TimeBarTop + practice::TimeBarHeight + 110;
    int left = practice::TimeBarLeft;
    for (const Group& g : groups) {
        auto* cap = new QLabel(QString::fromUtf8(g.caption), sPicture1);
        cap->setObjectName(QStringLiteral("sLabel17(%1)").arg(g.captionIndex));
        cap->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setFont(cap, 8);
        place(cap, left, top - 60, 1100, 255);
        sLabel17[std::size_t(g.captionIndex)] = cap;
        // Each group takes 1200 for its caption, then ten boxes at a 285 pitch (2850), then a 600
        // gap: 4650 twips per group.
        left += 1200;
        for (int b = g.firstBox; b < g.firstBox + 10; ++b) {
            auto* box = new plat::PictureBox(sPicture1);
            box->setObjectName(QStringLiteral("sPicture3(%1)").arg(b));
            box->setFrameStyle(QFrame::Box | QFrame::Plain);
            plat::setBackColor(box, g.colour);
            place(box, left, top, 255, 135);
            sPicture3[std::size_t(b)] = box;
            left += 285;
        }
        left += 600;
    }
}

void MainFrm::placeSigns(const std::array<int, 3>& lefts, const std::array<QString, 3>& captions) {
    for (std::size_t i = 0; i < 3; ++i) {
        const QRect r = layout::sign(lefts[i]);
        place(Label1[i], r.x(), r.y(), r.width(), r.height());
        Label1[i]->setText(captions[i]);
    }
}

plat::Shape* MainFrm::fractionBar(const QString& name, std::uint32_t colour, const QRect& r) {
    auto* s = new plat::Shape(Picture2);
    s->setObjectName(name);
    s->fillColor = colour;
    s->borderWidth = 0;
    place(s, r.x(), r.y(), r.width(), r.height());
    s->hide();
    return s;
}

void MainFrm::Load() {
    // Seeds the random source with the wall-clock milliseconds XORed with the tick count.
    plat::randomize(std::uint64_t(plat::clock().now().toMSecsSinceEpoch()) ^ std::uint64_t(plat::tickMs()));
    moveTo(sPicture2, 0, 0);
    // The drill area starts just below the status strip and takes the rest of the design height.
    const int strip = twips(sPicture1).height();
    place(Picture2, 0, strip, plat::DesignWidth, plat::DesignHeight - strip);
    Picture2->show();
    // All thirty countdown boxes show at load; onRunClockTick hides them as time passes.
    for (int b = 10; b < 40; ++b) sPicture3[std::size_t(b)]->show();
}

void MainFrm::Activate() { beginRun(); }

void MainFrm::初期設定() {
    EntryBuffer.clear();
    // When setUpRun fails, the form is marked refused and the cell colours stay unset.
    refused_ = !setUpRun();
    if (refused_) return;
    GivenCellColour = 0xC0FFFF;
    InputCellColour = 0x80FF80;
    CursorColour = 0xC000;
    WrongCellColour = 0x8080FF;
}

void MainFrm::レベル別設定() {
    run().ProblemsPerRun = 10;
    showRemaining();
}

// Stores the colour for cellColour() and sets the label's Window role; the colour shows only on
// cells with autoFillBackground, which are 5..9.
void MainFrm::setCellColour(int i, std::uint32_t c) {
    cellColour_[std::size_t(i)] = c;
    QLabel* l = InputLabel2[std::size_t(i)];
    QPalette p = l->palette();
    p.setColor(QPalette::Window, plat::vbColor(c));
    l->setPalette(p);
}

void MainFrm::recolourCells() {
    // Covers cells 1..CellCount only, which also takes the cursor colour off the cell it left.
    for (int i = 1; i <= problem.CellCount; ++i)
        setCellColour(i, problem.GivenCell[std::size_t(i)] ? GivenCellColour : InputCellColour);
}

void MainFrm::showCursor() {
    // EntryBuffer starts from the cell's current text, so typing and Backspace continue what is
    // already there instead of starting over.
    EntryBuffer = InputLabel2[std::size_t(CursorCell)]->text();
    setCellColour(CursorCell, CursorColour);
}

void MainFrm::moveCursorTo(int cell) {
    recolourCells();
    CursorCell = cell;
    showCursor();
}

void MainFrm::問題作成表示() {
    // Nothing changes while busy() holds.
    if (busy()) return;
    problem = style_->make(run().SelectedLevel);
    style_->draw(*this, problem);
    // Cells 1..4 are always given, so the first answer cell is 5 for both kinds.
    CursorCell = problem.firstAnswerCell();
    // Visibility runs over all nine slots, so a kind 1 problem hides cells 7..9 left over from a
    // kind 2 problem, and every correct value is hidden again.
    for (int i = 1; i <= CellSlots; ++i) {
        InputLabel2[std::size_t(i)]->setVisible(!problem.HiddenCell[std::size_t(i)]);
        HyoujiLabel[std::size_t(i)]->hide();
    }
    for (int i = 1; i <= problem.CellCount; ++i) {
        // Every cell's correct value is written now but is shown only by answeredWrong.
        const QString value = QString::number(problem.CellAnswer[std::size_t(i)]);
        HyoujiLabel[std::size_t(i)]->setText(value);
        if (problem.GivenCell[std::size_t(i)]) {
            setCellColour(i, GivenCellColour);
            InputLabel2[std::size_t(i)]->setText(value);
        } else {
            setCellColour(i, InputCellColour);
            InputLabel2[std::size_t(i)]->clear();
        }
    }
    // The cursor colour goes on last, over the input colour just set.
    setCellColour(CursorCell, CursorColour);
}

void MainFrm::判定() {
    if (endJudgingIfOver()) return;
    // Slot 0 stays empty; judgeCells reads only cells 1..CellCount.
    std::array<QString, CellSlots + 1> texts;
    for (int i = 1; i <= CellSlots; ++i) texts[std::size_t(i)] = InputLabel2[std::size_t(i)]->text();
    run().JudgeResult = judgeCells(problem, texts);
}

void MainFrm::answeredWrong() {
    // Only answer cells whose text does not read their value are coloured and get their value
    // shown. Example: with d = 7, a = 3, b = 2, typing '4' in cell 6 marks cell 6 and shows 5
    // above it, while cell 5 holding '7' stays as it is.
    for (int i = 1; i <= problem.CellCount; ++i) {
        if (!problem.isAnswerCell(i)) continue;
        if (cellReadsValue(InputLabel2[std::size_t(i)]->text(), problem.CellAnswer[std::size_t(i)])) continue;
        setCellColour(i, WrongCellColour);
        HyoujiLabel[std::size_t(i)]->show();
    }
    // Paints the marks at once, before answeredWrongEnd takes over with the prompt.
    Picture2->repaint();
    answeredWrongEnd(seikaihyoujiLabel);
}

void MainFrm::Commandkakunin_Click() {
    // Clears the acknowledgement state and the prompt before the next problem is drawn.
    run().PlusAckState = 0;
    EntryBuffer.clear();
    seikaihyoujiLabel->hide();
    Commandkakunin->hide();
    問題作成表示();
    // Runs even when 問題作成表示 returned early because of busy(), and then clears the answer cells of
    // whatever problem is current.
    for (int i = 1; i <= problem.CellCount; ++i) {
        if (problem.isAnswerCell(i)) {
            setCellColour(i, InputCellColour);
            InputLabel2[std::size_t(i)]->clear();
        }
        HyoujiLabel[std::size_t(i)]->hide();
    }
    CursorCell = problem.firstAnswerCell();
    setCellColour(CursorCell, CursorColour);
}

bool MainFrm::KeyDown(int qtKey, Qt::KeyboardModifiers) {
    // Only the four arrow keys count as handled; any other key returns false.
    switch (qtKey) {
    case Qt::Key_Left:
        moveCursorTo(stepLeft(problem, CursorCell));
        return true;
    case Qt::Key_Right:
        moveCursorTo(stepRight(problem, CursorCell));
        return true;
    case Qt::Key_Up:
        // Up clears every answer cell, and moveCursorTo then reloads an empty EntryBuffer from the
        // first one.
        for (int i = 1; i <= problem.CellCount; ++i)
            if (problem.isAnswerCell(i)) InputLabel2[std::size_t(i)]->clear();
        moveCursorTo(problem.firstAnswerCell());
        return true;
    case Qt::Key_Down:
        // Down clears the cursor cell and its buffer without moving the cursor.
        InputLabel2[std::size_t(CursorCell)]->clear();
        EntryBuffer.clear();
        return true;
    default:
        return false;
    }
}

bool MainFrm::KeyPress(QChar c) {
    auto& r = run();
    // Keys are swallowed while judging and after the run is over.
    if (runOver() || r.Judging) return true;
    // '+' presses for the acknowledgement are taken first.
    if (plusAckKey(c)) return true;
    if (c == u' ') {
        // The last answer cell is CellCount for both kinds (6 for kind 1, 9 for kind 2), so a
        // Space there judges; anywhere else it moves right without wrapping.
        if (CursorCell >= problem.CellCount) {
            recolourCells();
            // Judging is raised around 判定 and 判定後処理, so KeyPress ignores keys meanwhile.
            r.Judging = 1;
            判定();
            判定後処理();
            run().Judging = 0;
            return true;
        }
        moveCursorTo(stepRight(problem, CursorCell, false));
        // The Space itself now counts as a key in the new cell: it is dropped, or refused when the
        // cell is full.
    }
    if (c == u'\b') {
        // Backspace on an empty buffer does nothing and plays no sound.
        if (!EntryBuffer.isEmpty()) {
            EntryBuffer.chop(1);
            InputLabel2[std::size_t(CursorCell)]->setText(EntryBuffer);
        }
        return true;
    }
    typeKey(c);
    return true;
}

void MainFrm::typeKey(QChar c) {
    // Warn comes once the buffer holds CellCharLimit characters, whatever the key; Drop ignores
    // keys outside '*'..'9' and '+'.
    switch (typedKeyEffect(EntryBuffer, c)) {
    case KeyEffect::Warn:
        fw::PlayWarningSound();
        break;
    case KeyEffect::Drop:
        break;
    case KeyEffect::Append:
        EntryBuffer.append(c);
        InputLabel2[std::size_t(CursorCell)]->setText(EntryBuffer);
        break;
    }
}

void MainFrm::onRunClockTick(int elapsed) {
    const int level = run().SelectedLevel;
    // Out-of-range levels return early, because the criteria arrays are indexed by level.
    if (level < 0 || level > fw::MaxLevel) return;
    // Example: PassTime 60 at elapsed 55 hides boxes 30..34, and PassLineTime 58 then hides box 39
    // - 3 = 36.
    const auto& c = fw::S().criteria;
    // "Best" and "YourBest" have no marker times in this system: those groups stay as they are.
    for (BoxRange b : {countdownToHide(c.PassTime[std::size_t(level)], 30, elapsed),
                       passLineBoxToHide(c.PassLineTime[std::size_t(level)], elapsed)})
        for (int i = b.first; i <= b.last; ++i) sPicture3[std::size_t(i)]->hide();
}

void registerDrillWith(std::function<std::unique_ptr<ProblemStyle>()> makeStyle) {
    // Each form the screens create gets a new style from makeStyle.
    plat::registerForm(fw::screen::MainFrm, [makeStyle] { return new MainFrm(makeStyle()); });
}

void registerDrill() {
    // The addition drill uses additionStyle with defaultRandom.
    registerDrillWith([] { return additionStyle(); });
}

}  // namespace add
