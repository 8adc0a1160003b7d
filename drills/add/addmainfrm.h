// The drill screen of the addition program: two fractions over one denominator and a row of cells for
// the sum, typed cell by cell and judged at once. The subtraction program runs the same screen with
// its own problems and drawing, given as a ProblemStyle.
#pragma once
#include "drills/add/cells.h"
#include "framework/practice/drillbase.h"

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace add {

class MainFrm;

// What a program puts on the addition screen: where the cells stand, its signs and fraction bars,
// and the problems it makes.
class ProblemStyle {
public:
    virtual ~ProblemStyle() = default;
    // Place of cell 1..9 within the drill area, twips.
    virtual QRect cellPlace(int cell) const = 0;
    // Creates the style's own drawing controls on the drill area and captions Label1(0..2).
    virtual void buildDrawing(MainFrm& f) = 0;
    virtual CellProblem make(int level) = 0;
    // Shows the drawing that goes with this problem (bars, signs).
    virtual void draw(MainFrm& f, const CellProblem& p) = 0;
};

// Where the rows of a problem stand in the drill area (twips): numerators (and the correct values
// above them), the fraction bars, denominators (and the correct values below them).
namespace layout {
constexpr int CellHeight = 1500;
constexpr int NumeratorTop = 2700;
constexpr int BarTop = NumeratorTop + CellHeight + 100;
constexpr int BarHeight = 60;
constexpr int DenominatorTop = BarTop + BarHeight + 100;
constexpr int GivenWidth = 1200;    // a given number of one digit
constexpr int WideGivenWidth = 1600;   // of two digits
constexpr int AnswerWidth = 2200;   // room for three typed characters
constexpr int SignWidth = 800;
inline QRect numerator(int left, int width) { return {left, NumeratorTop, width, CellHeight}; }
inline QRect denominator(int left, int width) { return {left, DenominatorTop, width, CellHeight}; }
// A whole number stands level with the bar, like the whole part of a written mixed number.
inline QRect whole(int left, int width) { return {left, BarTop + BarHeight / 2 - CellHeight / 2, width, CellHeight}; }
inline QRect bar(int left, int width) { return {left + 100, BarTop, width - 200, BarHeight}; }
inline QRect sign(int left) { return {left, BarTop + BarHeight / 2 - 600, SignWidth, 1200}; }
}  // namespace layout

// a/d + b/d, and the mixed number when the sum is above 1.
std::unique_ptr<ProblemStyle> additionStyle(Random r = defaultRandom());

// Registers "MainFrm" made with styles from `makeStyle`.
void registerDrillWith(std::function<std::unique_ptr<ProblemStyle>()> makeStyle);

class MainFrm : public practice::DrillForm {
    Q_OBJECT
public:
    explicit MainFrm(std::unique_ptr<ProblemStyle> style);
    ~MainFrm() override;

    // ---- controls ---------------------------------------------------------------------------------
    plat::PictureBox* Picture2 = nullptr;                 // drill area below the status strip
    std::array<QLabel*, CellSlots + 1> InputLabel2{};     // the cells; element 0 is the template
    std::array<QLabel*, CellSlots + 1> HyoujiLabel{};     // correct values after a wrong answer
    std::array<QLabel*, 3> Label1{};                      // sign, "＝", "＝" before the mixed number
    QLabel* Label2 = nullptr;                             // key help
    QLabel* Label3 = nullptr;                             // "vuしなくてよろしい"
    QLabel* seikaihyoujiLabel = nullptr;                  // "＋を２回押しなさい"
    QPushButton* Commandkakunin = nullptr;                // hidden: the acknowledgement
    std::array<plat::PictureBox*, 40> sPicture3{};        // countdown boxes 10..39
    std::array<QLabel*, 3> sLabel17{};                    // "YourBest", "Best", "Pass"

    // ---- form variables ---------------------------------------------------------------------------
    CellProblem problem;          // CellAnswer, GivenCell, HiddenCell, CellCount
    int CursorCell = 0;
    QString EntryBuffer;
    std::uint32_t GivenCellColour = 0, InputCellColour = 0, CursorColour = 0, WrongCellColour = 0;

    // ---- the drill form's public methods this drill does its own way ------------------------------
    void レベル別設定() override;   // ProblemsPerRun 10, then shown
    void 判定() override;
    void 問題作成表示() override;
    void 初期設定() override;       // ProblemsPerRun is left to レベル別設定; then the cell colours

    void Commandkakunin_Click();

    ProblemStyle& style() { return *style_; }
    // For a style's drawing: Label1(0..2) at the sign columns `lefts` with `captions`, and a hidden
    // fraction bar on the drill area.
    void placeSigns(const std::array<int, 3>& lefts, const std::array<QString, 3>& captions);
    plat::Shape* fractionBar(const QString& name, std::uint32_t colour, const QRect& r);
    // Cell colour as last set (given cells are transparent, so it does not show on them).
    std::uint32_t cellColour(int i) const { return cellColour_[std::size_t(i)]; }

protected:
    void Load() override;
    void Activate() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
    bool KeyPress(QChar c) override;
    void acknowledge() override { Commandkakunin_Click(); }
    void clearEntry() override { EntryBuffer.clear(); }
    void answeredWrong() override;
    void onRunClockTick(int elapsed) override;

private:
    std::unique_ptr<ProblemStyle> style_;
    std::array<std::uint32_t, CellSlots + 1> cellColour_{};

    void buildCells();
    void buildCountdownBoxes();
    void setCellColour(int i, std::uint32_t c);
    void recolourCells();          // given cells GivenCellColour, the others InputCellColour
    void showCursor();             // cursor cell CursorColour, EntryBuffer its text
    void moveCursorTo(int cell);
    void typeKey(QChar c);
};

}  // namespace add
