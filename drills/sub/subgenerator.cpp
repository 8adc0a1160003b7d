#include "drills/sub/subgenerator.h"

#include "drills/add/addmainfrm.h"
#include "drills/sub/forms.h"

#include <cmath>

namespace sub {

add::CellProblem makeSubtractionProblem(int level, const add::Random& r) {
    add::CellProblem p;
    p.kind = add::problemKindFor(level, r);
    const int d = int(std::floor(4 * r() + 6));
    int minuend = d, s = 0, q = 0;
    if (p.kind == 1) {
        // No redraw: the minuend may be 1 or more.
        q = int(std::floor(1 + (d - 1) * r()));
        s = int(std::floor(1 + (d - 1) * r()));
        minuend = q + s;
    } else {
        s = int(std::floor(1 + (d - 1) * r()));
        q = d - s;
        p.HiddenCell[1] = p.HiddenCell[2] = 1;
    }
    p.CellAnswer = {0, d, minuend, d, s, d, q, 0, d, q, 0};
    for (int i : {7, 8, 9, 10}) p.HiddenCell[std::size_t(i)] = 1;
    p.CellCount = 6;
    for (int i = 1; i <= 4; ++i) p.GivenCell[std::size_t(i)] = 1;
    return p;
}

namespace {

// (q + s)/d - s/d, or a plain "1" - s/d, with a bar of its own under each fraction.
class SubtractionStyle : public add::ProblemStyle {
public:
    explicit SubtractionStyle(add::Random r) : r_(std::move(r)) {}

    // Columns: minuend (or "1"), "－", subtrahend, "＝", difference; the mixed-number cells are
    // never shown and stand to the right. The minuend's numerator has two digits up to 16: its column
    // reaches further left than the others.
    static constexpr int MinuendWidth = add::layout::WideGivenWidth;
    static constexpr int Minus = 5780;
    static constexpr int Minuend = Minus - MinuendWidth;
    static constexpr int Subtrahend = Minus + add::layout::SignWidth;
    static constexpr int Equals = Subtrahend + add::layout::GivenWidth;
    static constexpr int Difference = Equals + add::layout::SignWidth;
    static constexpr int Equals2 = Difference + add::layout::AnswerWidth;
    static constexpr int Whole = Equals2 + add::layout::SignWidth;
    static constexpr int Mixed = Whole + add::layout::GivenWidth;

    QRect cellPlace(int cell) const override {
        using namespace add::layout;
        switch (cell) {
        case 1: return denominator(Minuend, MinuendWidth);
        case 2: return numerator(Minuend, MinuendWidth);
        case 3: return denominator(Subtrahend, GivenWidth);
        case 4: return numerator(Subtrahend, GivenWidth);
        case 5: return denominator(Difference, AnswerWidth);
        case 6: return numerator(Difference, AnswerWidth);
        case 7: return whole(Whole, GivenWidth);
        case 8: return denominator(Mixed, GivenWidth);
        case 9: return numerator(Mixed, GivenWidth);
        default: return {-20000, 0, GivenWidth, CellHeight};
        }
    }

    void buildDrawing(add::MainFrm& f) override {
        using namespace add::layout;
        f.placeSigns({Minus, Equals, Equals2}, {QStringLiteral("－"), QStringLiteral("＝"), QStringLiteral("＝")});
        const QRect bars[4] = {bar(Minuend, MinuendWidth), bar(Subtrahend, GivenWidth),
                               bar(Difference, AnswerWidth), bar(Mixed, GivenWidth)};
        plat::Shape** shapes[4] = {&Shape1, &Shape2, &Shape3, &Shape4};
        for (int i = 0; i < 4; ++i) *shapes[i] = f.fractionBar(QStringLiteral("Shape%1").arg(i + 1), 0xFF0000, bars[i]);
        Label4 = new QLabel(QStringLiteral("1"), f.Picture2);
        Label4->setObjectName(QStringLiteral("Label4"));
        Label4->setAlignment(Qt::AlignCenter);
        f.setFont(Label4, 72);
        const QRect one = whole(Minuend, MinuendWidth);
        f.place(Label4, one.x(), one.y(), one.width(), one.height());
        Label4->hide();
    }

    add::CellProblem make(int level) override { return makeSubtractionProblem(level, r_); }

    void draw(add::MainFrm& f, const add::CellProblem& p) override {
        Shape1->setVisible(p.kind == 1);
        Shape2->show();
        Shape3->show();
        Label4->setVisible(p.kind == 2);
        f.Label1[2]->hide();
    }

    plat::Shape* Shape1 = nullptr;   // under the minuend
    plat::Shape* Shape2 = nullptr;   // under the subtrahend
    plat::Shape* Shape3 = nullptr;   // under the difference
    plat::Shape* Shape4 = nullptr;   // under the mixed number, never shown
    QLabel* Label4 = nullptr;        // the minuend "1" of the second kind

private:
    add::Random r_;
};

}  // namespace

std::unique_ptr<add::ProblemStyle> subtractionStyle(add::Random r) {
    return std::make_unique<SubtractionStyle>(std::move(r));
}

void registerDrill() {
    add::registerDrillWith([] { return subtractionStyle(); });
}

}  // namespace sub
