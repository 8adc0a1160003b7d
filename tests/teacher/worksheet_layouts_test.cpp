// The composer's further layouts: test page, blank-fill problems with the relation chart, label
// demonstration and the 百問計算 sheet.
#include "tests/support/printed_page.h"
#include "tests/teacher/worksheet_support.h"

#include <QImage>
#include <QTest>
#include <map>
#include <set>

namespace {

using teacher::PageOp;
using wstest::pageX;
using wstest::pageY;

class Layouts : public wstest::WorksheetTest {
protected:
    teacher::frmPrint* show(int layout) {
        m.PrintLayout = QString::number(layout);
        m.PrintPortrait = QStringLiteral("1");
        return openComposer();
    }
    void writeDesign(const QStringList& records) {
        QStringList lines;
        for (const QString& r : records) lines << r;
        tsupport::Installation::writeText(inst.programFolder + QStringLiteral("関連図データ.txt"), lines);
    }
    // A design record: kind and the fields 4.. given, the rest empty, 20 items.
    static QString design(const QString& kind, const QStringList& from4) {
        QStringList items{QStringLiteral("1"), kind, QString()};
        items << from4;
        while (items.size() < 20) items << QString();
        for (QString& i : items)
            if (!i.isEmpty() && i.toDouble() == 0 && i != QStringLiteral("0")) i = QStringLiteral("\"%1\"").arg(i);
        return items.join(u',');
    }
};

TEST_F(Layouts, TheTestPageFramesThePageItsBlocksAndTheirFittedTexts) {
    auto* f = show(1);
    const auto& page = f->Picture1->page;
    EXPECT_EQ(f->PageOriginX, 0);
    const QStringList texts = wstest::textsOf(page);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts[0], "印刷実験");
    EXPECT_EQ(wstest::opsOf(page, PageOp::Picture).size(), 1u);
    // The blocks' texts, each broken into lines that together give the whole text back.
    EXPECT_EQ(texts.mid(1).join(QString()), f->BlockTexts[1] + f->BlockTexts[2] + f->BlockTexts[3]);
    std::set<std::pair<long, long>> frames;
    for (const auto& op : wstest::opsOf(page, PageOp::Box))
        frames.insert({std::lround(pageX(*f, op.p1.x())), std::lround(pageY(*f, op.p1.y()))});
    EXPECT_EQ(frames, (std::set<std::pair<long, long>>{{0, 0}, {1000, 1000}, {1000, 5000}, {5000, 5000}}));
    // Block 1's lines start inside it, 0.05 of its width in.
    for (const auto& op : page.ops)
        if (op.kind == PageOp::Text && f->BlockTexts[1].startsWith(op.text) && !op.text.isEmpty()) {
            EXPECT_EQ(std::lround(pageX(*f, op.p1.x())), 1400);
            EXPECT_EQ(std::lround(pageY(*f, op.p1.y())), 1100);
        }
}

TEST_F(Layouts, BlankFillProblemsShowTheBlanksOnTheLeftAndTheAnswersOnTheRight) {
    writeDesign({design(QStringLiteral("空欄問題"), {"", "", "", "", "", "", "", "分母が【x同じ】分数は【y分子】をたす＊メモ"}),
                 design(QStringLiteral("空欄問題"), {"", "", "", "", "", "", "", "約分は【z最大公約数】でわる"}),
                 design(QStringLiteral("Label1"), {"1000", "1000", "3000", "", "", "", "見出し", "", "1", "30", "1000", "", "", "", "2000*3000"}),
                 design(QStringLiteral("Line1"), {"0", "0", "10000", "10000", "", "2"})});
    auto* f = show(3);
    const auto& page = f->Picture1->page;
    const QStringList texts = wstest::textsOf(page);
    EXPECT_TRUE(texts.contains("〔1〕"));
    EXPECT_TRUE(texts.contains("〔2〕"));
    EXPECT_TRUE(texts.contains("分母が【　　】分数は【　　】をたす"));
    EXPECT_TRUE(texts.contains("分母が【同じ】分数は【分子】をたす"));
    EXPECT_TRUE(texts.contains("約分は【　　】でわる"));
    EXPECT_TRUE(texts.contains("約分は【最大公約数】でわる"));
    for (const QString& t : texts) EXPECT_FALSE(t.contains("メモ") || t.contains("＊")) << t.toStdString();
    // The left column's blanks and the right column's answers on the same lines.
    const PageOp *left = nullptr, *right = nullptr;
    for (const auto& op : page.ops) {
        if (op.text == "約分は【　　】でわる") left = &op;
        if (op.text == "約分は【最大公約数】でわる") right = &op;
    }
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(left->p1.y(), right->p1.y(), 1e-6);
    EXPECT_NEAR(right->p1.x() - left->p1.x(), 0.5 * f->TargetWidth, 1e-6);
    EXPECT_GT(left->p1.y(), 0.5 * f->TargetHeight);

    // The chart label is empty on the left chart and captioned on the right.
    EXPECT_EQ(texts.count("見出し"), 1);
    // Two chart frames, two label boxes and two markers.
    EXPECT_EQ(wstest::opsOf(page, PageOp::Box).size(), 6u);
}

TEST_F(Layouts, WithoutProblemsEachColumnKeepsItsFirstRuleAndTheChartsAreDrawn) {
    writeDesign({design(QStringLiteral("Line1"), {"0", "0", "10000", "10000", "", "2"})});
    auto* f = show(3);
    const auto& page = f->Picture1->page;
    EXPECT_TRUE(wstest::textsOf(page).isEmpty());
    long shortRules = 0, divider = 0, chartLines = 0;
    for (const auto& op : wstest::opsOf(page, PageOp::Line)) {
        const double x1 = op.p1.x() / f->TargetWidth, x2 = op.p2.x() / f->TargetWidth;
        if (std::abs(op.p1.y() - op.p2.y()) < 1 && op.p1.y() > 0.5 * f->TargetHeight) ++shortRules;
        else if (x1 == x2 && std::lround(pageX(*f, op.p1.x())) == 5000) { ++divider; EXPECT_EQ(op.pen, 2); }
        else if (x1 != x2) ++chartLines;
    }
    EXPECT_EQ(shortRules, 2);
    EXPECT_EQ(divider, 1);
    EXPECT_EQ(chartLines, 2);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(Layouts, AMissingDesignFileIsToldAndThePageStillDrawn) {
    auto* f = show(3);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, "注意");
    EXPECT_EQ(wstest::opsOf(f->Picture1->page, PageOp::Box).size(), 2u);   // the two chart frames
}

// The relation chart's marker squares are hatched (fill style 4): the teacher prints the page and
// the paper shows each square with the ink of its hatching inside and paper between the lines.
TEST_F(Layouts, TheChartsMarkerSquaresAreHatchedOnPaper) {
    writeDesign({design(QStringLiteral("Label1"), {"1000", "1000", "3000", "", "", "", "見出し", "", "1", "30", "1000", "",
                                                   "", "", "2000*3000"})});
    auto* f = show(3);
    // Where the squares lie, in page units, from the preview's hatched boxes.
    std::vector<QRectF> squares;
    for (const auto& op : wstest::opsOf(f->Picture1->page, PageOp::Box))
        if (op.fillStyle == 4)
            squares.push_back(QRectF(QPointF(pageX(*f, op.p1.x()), pageY(*f, op.p1.y())),
                                     QPointF(pageX(*f, op.p2.x()), pageY(*f, op.p2.y()))));
    ASSERT_EQ(squares.size(), 2u);   // one on each chart

    QTest::mouseClick(f->Command9, Qt::LeftButton);
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    constexpr double Dpi = 600;
    const QImage paper = tsupport::renderedPdfPage(plat::printedPdfFiles()[0], Dpi, Dpi, pdfs.filePath("page"));
    if (paper.isNull()) GTEST_SKIP() << "pdftoppm is not installed: the printed page cannot be rendered";
    // Page units on paper, in pixels of the rendered page; the square's pen (the printer's line factor
    // of 6 times its width of 2, in dots of 600 an inch) and two pixels more kept off.
    const auto px = [&](double units, double page, double origin) {
        return f->PrintFactor * page * (origin + units / 10000) / 1440 * Dpi;
    };
    const int inset = 6 * 2 / 2 + 2;
    for (const QRectF& sq : squares) {
        SCOPED_TRACE(sq.left());
        const QRect inside = QRectF(QPointF(px(sq.left(), f->PrinterPageWidth, f->PageOriginX),
                                            px(sq.top(), f->PrinterPageHeight, f->PageOriginY)),
                                    QPointF(px(sq.right(), f->PrinterPageWidth, f->PageOriginX),
                                            px(sq.bottom(), f->PrinterPageHeight, f->PageOriginY)))
                                 .toRect()
                                 .adjusted(inset, inset, -inset, -inset);
        ASSERT_GT(inside.width(), 10);
        ASSERT_GT(inside.height(), 10);
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) ink += qGray(paper.pixel(x, y)) < 128;
        const int area = inside.width() * inside.height();
        EXPECT_GT(ink, area / 20) << ink << " of " << area;
        EXPECT_LT(ink, area * 3 / 4) << ink << " of " << area;
    }
}

TEST_F(Layouts, TheLabelDemonstrationFitsItsLabelsBelowTheStartSize) {
    auto* f = show(4);
    const auto texts = wstest::opsOf(f->Picture1->page, PageOp::Text);
    ASSERT_EQ(texts.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_LE(texts[i].fontPoints, 1.046 * 0.63 * 38 + 1e-9) << i;
    EXPECT_NEAR(texts[3].fontPoints, 1.046 * 0.63 * 20, 1e-9);
    EXPECT_NEAR(texts[5].fontPoints, 1.046 * 0.63 * 40, 1e-9);
    EXPECT_EQ(texts[4].text, "３．１４");
    EXPECT_EQ(wstest::opsOf(f->Picture1->page, PageOp::Box).size(), 6u);
}

TEST_F(Layouts, TheHundredProblemSheetBoxesEveryAnswerButThoseOfColumnFive) {
    QStringList lines;
    for (int k = 1; k <= 15; ++k) lines << record(1, k);
    writeSource(lines);
    teacher::BuildWorksheetTable(choose({1}, 3));
    m.PrintTitle = QStringLiteral("分数のたし算");
    auto* f = show(6);
    const auto& page = f->Picture1->page;
    const QStringList texts = wstest::textsOf(page);
    EXPECT_EQ(texts.mid(0, 2), (QStringList{"百問計算", "分数のたし算"}));
    EXPECT_FALSE(texts.contains("１列目"));   // no header row
    EXPECT_TRUE(texts.contains("⑮"));
    std::map<long, int> boxesAt;   // by left edge
    for (const auto& op : wstest::opsOf(page, PageOp::Box)) {
        ++boxesAt[std::lround(pageX(*f, op.p1.x()))];
        EXPECT_EQ(std::lround(pageX(*f, op.p2.x())) - std::lround(pageX(*f, op.p1.x())), 770);
    }
    EXPECT_EQ(boxesAt, (std::map<long, int>{{1280, 15}, {1780, 15}, {5280, 15}, {7280, 15}, {10280, 15}}));
    // The cut line right of the answer column's edge.
    bool cut = false;
    for (const auto& op : wstest::opsOf(page, PageOp::Line))
        cut = cut || (op.p1.x() == op.p2.x() && std::lround(pageX(*f, op.p1.x())) == 8200 &&
                      std::lround(pageY(*f, op.p1.y())) == 0);
    EXPECT_TRUE(cut);
}

}  // namespace
