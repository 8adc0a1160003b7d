// The page composer: the worksheet table on the preview and on paper, the fitting of cell texts, the
// drawing primitives, printing and closing.
#include "tests/teacher/worksheet_support.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

namespace {

using teacher::PageOp;
using wstest::pageX;
using wstest::pageY;

// Fixture whose tests build a worksheet table from a written source, open the composer and inspect
// the ops recorded on its page targets.
class Composer : public wstest::WorksheetTest {
protected:
    // Fifteen records of level 1; the table built for option 1 in file order.
    void buildTable(int option = 1, const QStringList& extra = {}) {
        // The fifteen level-1 records always come first, so the extra lines land after them in the
        // source.
        QStringList lines;
        for (int k = 1; k <= 15; ++k) lines << record(1, k);
        lines << extra;
        writeSource(lines);
        // Only level 1 is chosen; the option selects how the table is built and defaults to 1.
        teacher::BuildWorksheetTable(choose({1}, option));
    }
    // The text op drawn for a cell text (its first line).
    static const PageOp* textOp(const teacher::PageTarget& t, const QString& text) {
        // Returns the first matching op only; the pointer refers into t.ops and is invalid once
        // that target is cleared or redrawn.
        for (const auto& op : t.ops)
            if (op.kind == PageOp::Text && op.text == text) return &op;
        return nullptr;
    }
};

// Rounded to whole page units, as the rules are placed.
std::set<std::pair<long, long>> horizontalRules(const teacher::frmPrint& f, const teacher::PageTarget& t) {
    // Keeps lines that are level to within one target unit and start at page x 0, keyed by page y
    // and the page x where they end; equal pairs collapse in the set.
    std::set<std::pair<long, long>> out;
    for (const auto& op : wstest::opsOf(t, PageOp::Line))
        if (std::abs(op.p1.y() - op.p2.y()) < 1 && std::lround(pageX(f, op.p1.x())) == 0)
            out.insert({std::lround(pageY(f, op.p1.y())), std::lround(pageX(f, op.p2.x()))});
    return out;
}

// With fifteen records the table has seventeen horizontal rules, the header row plus fifteen
// record rows, 600 page units apart (300 + 16 × 600 = 9900), and five vertical rules that bound
// four columns.
TEST_F(Composer, TheWorksheetTableLiesOnThePageAsItsRowsAndColumnsSay) {
    buildTable();
    auto* f = openComposer();
    ASSERT_NE(f, nullptr);
    const auto& page = f->Picture1->page;
    EXPECT_EQ(f->PrintMode, 0);
    EXPECT_DOUBLE_EQ(f->PreviewScale, 0.63);
    EXPECT_NEAR(f->TargetHeight, 0.63 * 16838, 1);

    std::set<std::pair<long, long>> expected;
    // Seventeen rules from 300 to 9900, each running across to x 10000.
    for (long y = 300; y <= 9900; y += 600) expected.insert({y, 10000});
    EXPECT_EQ(horizontalRules(*f, page), expected);

    std::set<long> verticalX;
    for (const auto& op : wstest::opsOf(page, PageOp::Line)) {
        // Lines that are not vertical are skipped here; the horizontal ones were checked above.
        if (op.p1.x() != op.p2.x()) continue;
        verticalX.insert(std::lround(pageX(*f, op.p1.x())));
        EXPECT_EQ(std::lround(pageY(*f, op.p1.y())), 300);
        EXPECT_EQ(std::lround(pageY(*f, op.p2.y())), 9900);
        EXPECT_EQ(op.pen, 1);
    }
    EXPECT_EQ(verticalX, (std::set<long>{0, 500, 6000, 8000, 10000}));

    // Each row's text sits 100 units below its rule, 100 units right of its column edge.
    struct Cell { QString text; long x, y; };
    // Header "１列目" sits in column 2 below rule 300; "①" and "a1" are in the first record row below
    // rule 900; "b15" is in the last row below rule 9300.
    for (const Cell& c : {Cell{"１列目", 600, 400}, Cell{"①", 100, 1000}, Cell{"a1", 600, 1000},
                          Cell{"c2", 8100, 1600}, Cell{"b15", 6100, 9400}}) {
        const PageOp* op = textOp(page, c.text);
        ASSERT_NE(op, nullptr) << c.text.toStdString();
        EXPECT_EQ(std::lround(pageX(*f, op->p1.x())), c.x) << c.text.toStdString();
        EXPECT_EQ(std::lround(pageY(*f, op->p1.y())), c.y) << c.text.toStdString();
    }
}

// The size search starts at 20 points for this table, as the single "１" shows, and steps down
// until the wrapped text fits.
TEST_F(Composer, ACellTextIsDrawnAtTheFirstSizeDownFromTheStartThatFitsItsRow) {
    // Column 2 is 0.5225 of the page wide: 20 full-width characters fit on one line up to 15 points,
    // 40 need two lines, which fit a 15-row table's row only at 13 points and below.
    const QString twenty = QString(20, QChar(0x3042));
    const QString forty = QString(40, QChar(0x3044));
    buildTable(1, {});
    m.PrintTable(1, 2) = QStringLiteral("１");
    m.PrintTable(2, 2) = twenty;
    m.PrintTable(3, 2) = forty;
    auto* f = openComposer();
    const auto& page = f->Picture1->page;
    // On the preview the size is scaled by 0.9 and by the 0.63 preview scale, so 15 points is
    // about 8.5.
    const double preview = 0.9 * 0.63;   // the wrapped-line text's size factor on the preview
    struct Case { QString text; double points; };
    // The forty-character text wraps after 23 characters, so its first line is looked up by that
    // prefix.
    for (const Case& c : {Case{"１", 20}, Case{twenty, 15}, Case{forty.left(23), 13}}) {
        const PageOp* op = textOp(page, c.text);
        ASSERT_NE(op, nullptr) << c.points;
        EXPECT_NEAR(op->fontPoints, preview * c.points, 1e-9) << c.text.toStdString();
    }
    const PageOp* second = textOp(page, forty.mid(23));
    const PageOp* first = textOp(page, forty.left(23));
    ASSERT_NE(second, nullptr);
    // The second line lies one line pitch (13 points of 25 twips) lower, in page units of the page.
    EXPECT_NEAR(pageY(*f, second->p1.y()) - pageY(*f, first->p1.y()), 10000.0 * 13 * 25 / 16838, 0.01);

    // The printer chooses the same sizes.
    m.PrintTable(4, 2) = twenty;
    // With Check1 checked the composer draws into PrinterPage; clearing it first means textOp sees
    // only this redraw.
    f->Check1->setChecked(true);
    f->PrinterPage.clear();
    f->Command12_Click();
    const PageOp* paper = textOp(f->PrinterPage, twenty);
    ASSERT_NE(paper, nullptr);
    // On paper the factor is 0.89 instead of 0.9 × 0.63, but the chosen 15 points is the same.
    EXPECT_NEAR(paper->fontPoints, 0.89 * 15, 1e-9);
    f->Check1->setChecked(false);
}

TEST_F(Composer, RoomyRowsKeepTheStartSizeAndLandscapeRowsShrinkTheText) {
    buildTable();
    // Two rows per page leave each row tall enough that the text keeps the 50-point start size.
    m.PrintRowCount = QStringLiteral("2");
    auto* f = openComposer();
    const PageOp* roomy = textOp(f->Picture1->page, QStringLiteral("a1"));
    ASSERT_NE(roomy, nullptr);
    EXPECT_NEAR(roomy->fontPoints, 0.9 * 0.63 * 50, 1e-9);
    // The composer is unloaded and events run so the next openComposer creates a fresh form.
    plat::unloadForm(QStringLiteral("frmPrint"));
    plat::doEvents();

    // Rows of 0.06 of the short side: a one-line text fits at 14 points, no more.
    buildTable();
    // A landscape setting unchecks Check2, raises the preview scale to 0.8 and makes the target
    // wider than tall.
    m.PrintPortrait = QStringLiteral("0");
    f = openComposer();
    EXPECT_FALSE(f->Check2->isChecked());
    EXPECT_DOUBLE_EQ(f->PreviewScale, 0.8);
    EXPECT_GT(f->TargetWidth, f->TargetHeight);
    const PageOp* op = textOp(f->Picture1->page, QStringLiteral("a1"));
    ASSERT_NE(op, nullptr);
    EXPECT_NEAR(op->fontPoints, 0.9 * 0.8 * 14, 1e-9);
}

TEST_F(Composer, RuleSettingsMoveOrDropTheRules) {
    buildTable();
    // An offset of 50 moves every horizontal rule 50 page units down, so the first rule is at 350
    // and the last at 9950.
    m.PrintRuleOffset = QStringLiteral("50");
    m.PrintNoVRules = QStringLiteral("1");
    auto* f = openComposer();
    const auto rules = horizontalRules(*f, f->Picture1->page);
    EXPECT_EQ(rules.begin()->first, 350);
    EXPECT_EQ(rules.rbegin()->first, 9950);
    for (const auto& op : wstest::opsOf(f->Picture1->page, PageOp::Line)) EXPECT_NE(op.p1.x(), op.p2.x());

    // Setting the second flag and redrawing removes the remaining horizontal rules, leaving no
    // line ops at all.
    m.PrintNoHRules = QStringLiteral("1");
    f->Command12_Click();
    EXPECT_TRUE(wstest::opsOf(f->Picture1->page, PageOp::Line).empty());
}

TEST_F(Composer, PrintingSendsTheWholePageAndLeavesThePreviewAsItWas) {
    // Option 3 builds the table differently, but printing must still restore the preview exactly.
    buildTable(3);
    auto* f = openComposer();
    const QStringList before = wstest::textsOf(f->Picture1->page);
    QTest::mouseClick(f->Command9, Qt::LeftButton);
    // One click produces one PDF; the size check only rules out an empty document.
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    EXPECT_GT(QFileInfo(plat::printedPdfFiles()[0]).size(), 1000);
    EXPECT_EQ(f->PrintMode, 0);
    EXPECT_FALSE(f->Check1->isChecked());
    EXPECT_EQ(wstest::textsOf(f->Picture1->page), before);
    EXPECT_EQ(plat::loadedFormNames(), QStringList{"frmPrint"});

    // Command8 closes the composer; after events run the form is gone and no printer document is
    // left open.
    QTest::mouseClick(f->Command8, Qt::LeftButton);
    plat::doEvents();
    EXPECT_EQ(plat::loadedForm(QStringLiteral("frmPrint")), nullptr);
    EXPECT_FALSE(plat::printer().inDocument());
}

TEST_F(Composer, AnUnseenAutomaticPrintShowsOnlyItsPanelPrintsOnceAndCloses) {
    buildTable();
    m.PrintHidePreview = QStringLiteral("1");
    m.PrintAutoPrint = QStringLiteral("1");
    QStringList seen;
    QTimer probe;
    // What the screen shows while the page is drawn.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The zero-interval timer fires whenever events are processed during drawing; the isEmpty
        // guard keeps only the first snapshot.
        if (auto* f = plat::loaded<teacher::frmPrint>(QStringLiteral("frmPrint")); f && seen.isEmpty())
            seen << QString::number(f->Picture4->isVisible()) << QString::number(f->Picture1->isVisible())
                 << QString::number(f->Command9->isVisible()) << f->Label1->text();
    });
    probe.start(0);
    openComposer();
    plat::doEvents();
    // Only Picture4 with its message is visible; Picture1 and the print button stay hidden.
    EXPECT_EQ(seen, (QStringList{"1", "0", "0", "印刷中　しばらくお待ちください"}));
    EXPECT_EQ(plat::printedPdfFiles().size(), 1);
    EXPECT_EQ(plat::loadedForm(QStringLiteral("frmPrint")), nullptr);
}

TEST_F(Composer, ClicksThatArriveWhileAPageIsDrawnWaitForItsEnd) {
    buildTable();
    auto* f = openComposer();
    // "印刷" while the preview is drawn: the page is printed once the drawing is done.
    QTimer::singleShot(0, f->Command9, [f] { f->Command9->click(); });
    f->Command12->click();
    EXPECT_EQ(plat::printedPdfFiles().size(), 1);
    EXPECT_EQ(f->PrintMode, 0);

    // "戻る" while printing: nothing reaches the paper and the composer closes.
    QTimer::singleShot(0, f->Command8, [f] { f->Command8->click(); });
    f->Command9->click();
    plat::doEvents();
    EXPECT_EQ(plat::printedPdfFiles().size(), 1);
    EXPECT_FALSE(plat::printer().inDocument());
    EXPECT_EQ(plat::loadedForm(QStringLiteral("frmPrint")), nullptr);
}

// ---- primitives ----------------------------------------------------------------------------------

class Primitives : public Composer {
protected:
    teacher::frmPrint* f = nullptr;
    void SetUp() override {
        // A layout of 0 leaves the targets empty, so each primitive's ops can be counted from
        // zero.
        m.PrintLayout = QStringLiteral("0");   // draws nothing
        m.PrintPortrait = QStringLiteral("1");
        f = openComposer();
    }
    // PrintTarget is whichever target the composer currently draws into, preview or printer.
    teacher::PageTarget& target() { return *f->PrintTarget; }
    void toPrinter() {
        f->Check1->setChecked(true);
        f->PrinterPage.clear();
    }
};

// On the preview, page x 0 maps to 0.005 of the target width and 10 points to 6.3 (0.63 × 10).
TEST_F(Primitives, TextAtTheOriginAndPensOnPreviewAndPaper) {
    f->文字(0, 0, QStringLiteral("あ"), 10);
    f->ライン(0, 100, 1000, 100, 1, 0);
    f->四角(0, 0, 100, 100, 0, 0, 1, 1);
    auto preview = target().ops;
    ASSERT_EQ(preview.size(), 3u);
    EXPECT_NEAR(preview[0].p1.x(), 0.005 * f->TargetWidth, 1e-9);
    EXPECT_NEAR(preview[0].p1.y(), 0, 1e-9);
    EXPECT_NEAR(preview[0].fontPoints, 6.3, 1e-9);
    EXPECT_EQ(preview[1].pen, 1);
    EXPECT_EQ(preview[2].pen, 1);

    toPrinter();
    f->文字(0, 0, QStringLiteral("あ"), 10);
    f->ライン(0, 100, 1000, 100, 1, 0);
    f->四角(0, 0, 100, 100, 0, 0, 1, 1);
    f->ライン(0, 100, 1000, 100, 5, 0);
    auto paper = f->PrinterPage.ops;
    ASSERT_EQ(paper.size(), 4u);
    // On paper x gains the factors 0.89 and 1.06, and 10 points become 8.9.
    EXPECT_NEAR(paper[0].p1.x(), 0.89 * 1.06 * 0.005 * f->TargetWidth, 1e-9);
    EXPECT_NEAR(paper[0].fontPoints, 8.9, 1e-9);
    EXPECT_EQ(paper[1].pen, 4);    // 3.6 rounded
    EXPECT_EQ(paper[2].pen, 6);
    // Pen 5 on paper is 5 × 3.6 = 18.
    EXPECT_EQ(paper[3].pen, 18);
    f->Check1->setChecked(false);
}

TEST_F(Primitives, LabelsCentreTheirTextOrDrawNothing) {
    // The label is centred on page point (5000, 5000), so its middle lies at 0.505 of the width
    // and 0.5 of the height.
    f->ラベル文字(5000, 5000, 0, 0xFFFFFF, 0, 1, QStringLiteral("分数"), 0, 20, 0);
    ASSERT_EQ(target().ops.size(), 1u);
    const PageOp t = target().ops[0];
    const double w = target().textWidth(t.text), h = target().textHeight(t.text);
    EXPECT_NEAR(t.p1.x() + w / 2, f->TargetWidth * (0.005 + 0.5), 1.0);
    EXPECT_NEAR(t.p1.y() + h / 2, f->TargetHeight * 0.5, 1.0);

    target().clear();
    // A last argument of 2 draws nothing, not even the text.
    f->ラベル文字(5000, 5000, 0, 0xFFFFFF, 0, 1, QStringLiteral("分数"), 0, 20, 2);
    EXPECT_TRUE(target().ops.empty());

    // With its box: the box is three widths of "あ" wide and the text in its middle.
    f->ラベル文字(5000, 5000, 0, 0xFFFFFF, 0, 1, QStringLiteral("分数"), 0, 20, 1);
    ASSERT_EQ(target().ops.size(), 2u);
    const PageOp box = target().ops[0], text = target().ops[1];
    EXPECT_EQ(box.kind, PageOp::Box);
    // The tolerance is one page unit in target units.
    EXPECT_NEAR(box.p2.x() - box.p1.x(), 3 * target().textWidth(QStringLiteral("あ")), f->TargetWidth / 10000 + 1e-6);
    EXPECT_NEAR(text.p1.x() + target().textWidth(text.text) / 2, (box.p1.x() + box.p2.x()) / 2, 1.0);
}

TEST_F(Primitives, FittedLabelsEndAtLeastTwoPointsLowerAndTellTheCaller) {
    struct Case { int w, h, start; };
    // Each case gives a box and a start size; the smallest box may leave the size at or below
    // zero, when no text is checked.
    for (const Case& c : {Case{4000, 500, 40}, Case{700, 500, 40}, Case{10, 10, 3}}) {
        int size = c.start;
        target().clear();
        // size is passed by reference, and the call writes back the size it settled on.
        f->ラベル文字3(5000, 5000, c.w, c.h, 0, 0xFFFFFF, 0, 1, QStringLiteral("約分練習"), 0, size, 1);
        EXPECT_LE(size, c.start - 2) << c.w;
        const auto texts = wstest::opsOf(target(), PageOp::Text);
        if (size > 0) {
            ASSERT_EQ(texts.size(), 1u);
            // The fitted text is drawn at 1.046 × 0.63 times the returned size.
            EXPECT_NEAR(texts[0].fontPoints, 1.046 * 0.63 * size, 1e-9);
        }
        EXPECT_EQ(wstest::opsOf(target(), PageOp::Box).size(), 1u);
    }
}

TEST_F(Primitives, HiddenAnswerLabelsShowOnlyTheAnswerColour) {
    // With hiding on, a label in colour 0 keeps its box but loses its text, while the 0xC000 label
    // keeps both.
    f->HideAnswerLabels = 1;
    f->ラベル文字2(1000, 1000, 2000, 500, 0, 0xFFFFFF, 0, 1, QStringLiteral("答え"), 0, 12, 1);
    f->ラベル文字2(1000, 2000, 2000, 500, 0, 0xFFFFFF, 0, 1, QStringLiteral("見本"), 0xC000, 12, 1);
    EXPECT_EQ(wstest::textsOf(target()), QStringList{"見本"});
    EXPECT_EQ(wstest::opsOf(target(), PageOp::Box).size(), 2u);
    f->HideAnswerLabels = 0;
    f->ラベル文字2(1000, 3000, 2000, 500, 0, 0xFFFFFF, 0, 1, QStringLiteral("答え"), 0, 12, 1);
    EXPECT_EQ(wstest::textsOf(target()), (QStringList{"見本", "答え"}));
}

TEST_F(Primitives, PicturesKeepTheirProportionsOrFillTheirBox) {
    // Given only a width, the picture's height follows the image's own aspect ratio.
    f->絵張り付け(1000, 1000, 2400);
    f->絵張り付け2(1000, 1000, 2000, 3000);
    const auto pics = wstest::opsOf(target(), PageOp::Picture);
    ASSERT_EQ(pics.size(), 2u);
    const QSizeF kept(pics[0].p2.x() - pics[0].p1.x(), pics[0].p2.y() - pics[0].p1.y());
    EXPECT_NEAR(kept.height() / kept.width(), double(pics[0].image.height()) / pics[0].image.width(), 1e-6);
    // A 2000 × 3000 box is 0.2 of the width and 0.3 of the height of a 10000-unit page.
    EXPECT_NEAR(pics[1].p2.x() - pics[1].p1.x(), 0.2 * f->TargetWidth, 1e-6);
    EXPECT_NEAR(pics[1].p2.y() - pics[1].p1.y(), 0.3 * f->TargetHeight, 1e-6);
}

}  // namespace
