// The worksheet preview as the screen shows it, against the page as it comes out of the printer:
// the same rules and the same last answer, once the page is drawn and again after printing.
#include "framework/teacher/FormPrint0.h"
#include "tests/support/printed_page.h"
#include "tests/teacher/worksheet_support.h"

#include <QFileInfo>
#include <QScreen>
#include <QTest>
#include <vector>

namespace {

// A page area of an image: where page units 0..10000 across and down lie, in its pixels.
struct PageArea {
    double left, top, width, height;
    QRect rect() const { return QRectF(left, top, width, height).toAlignedRect().adjusted(0, 0, 3, 3); }
};

// What the screen shows of the preview: the window's stored pixels, not a fresh paint.
QImage shownPreview(const teacher::frmPrint& f) {
    const QPoint at = f.Picture1->mapTo(f.window(), QPoint(0, 0));
    return f.screen()
        ->grabWindow(f.window()->winId(), at.x(), at.y(), f.Picture1->width(), f.Picture1->height())
        .toImage()
        .convertToFormat(QImage::Format_Grayscale8);
}

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 176; }

// Centres of the runs of rows (or columns) that are dark across most of the given span: the rules.
std::vector<double> rules(const QImage& img, bool horizontal, int from, int to) {
    std::vector<double> out;
    const int lines = horizontal ? img.height() : img.width();
    int runStart = -1;
    for (int i = 0; i <= lines; ++i) {
        bool rule = false;
        if (i < lines) {
            int ink = 0;
            for (int j = from; j < to; ++j) ink += horizontal ? dark(img, j, i) : dark(img, i, j);
            rule = ink > 0.8 * (to - from);
        }
        if (rule && runStart < 0) runStart = i;
        if (!rule && runStart >= 0) {
            out.push_back((runStart + i - 1) / 2.0);
            runStart = -1;
        }
    }
    return out;
}

int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += dark(img, x, y);
    return n;
}

void expectSameRules(const std::vector<double>& shown, const std::vector<double>& printed, const char* what) {
    ASSERT_EQ(shown.size(), printed.size()) << what;
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], printed[i], 2.0) << what << " rule " << i;
}

class Preview : public wstest::WorksheetTest {};

TEST_F(Preview, ThePreviewShowsEveryRuleAndTheLastAnswerThatThePrintedPageHas) {
    QStringList lines;
    for (int k = 1; k <= 15; ++k) lines << record(1, k);
    writeSource(lines);

    // The teacher opens the settings, chooses one blank per problem and goes on to the composer.
    auto* s = dynamic_cast<teacher::FormPrint0*>(plat::showForm(QStringLiteral("FormPrint0")));
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->Option1[2], Qt::LeftButton, Qt::NoModifier, QPoint(8, s->Option1[2]->height() / 2));
    QTest::mouseClick(s->Command1, Qt::LeftButton);
    auto* f = plat::loaded<teacher::frmPrint>(QStringLiteral("frmPrint"));
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 5; ++i) plat::doEvents();
    const QImage before = shownPreview(*f);

    QTest::mouseClick(f->Command9, Qt::LeftButton);
    for (int i = 0; i < 5; ++i) plat::doEvents();
    const QImage after = shownPreview(*f);
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);

    // Page units on the preview, in its pixels.
    const double perTwip = double(f->Picture1->width()) / f->Picture1->page.width;
    const PageArea onScreen{perTwip * f->TargetWidth * f->PageOriginX, 0, perTwip * f->TargetWidth,
                            perTwip * f->TargetHeight};
    // The printed page, rendered so that its page area has the preview's size in pixels.
    const double paperW = plat::printer().width(), paperH = plat::printer().height();
    const double areaW = f->PrintFactor * 1.06 * paperW, areaH = f->PrintFactor * 1.05 * paperH;
    const double dpiX = onScreen.width / (areaW / 1440), dpiY = onScreen.height / (areaH / 1440);
    const QImage paper = tsupport::renderedPdfPage(plat::printedPdfFiles()[0], dpiX, dpiY, pdfs.filePath(QStringLiteral("page")));
    if (paper.isNull()) GTEST_SKIP() << "pdftoppm is not installed: the printed page cannot be rendered";
    const PageArea onPaper{dpiX / 1440 * areaW * f->PageOriginX, 0, onScreen.width, onScreen.height};

    const QImage printed = paper.copy(onPaper.rect());
    const QRect printedArea(0, 0, printed.width(), printed.height());
    for (const QImage* shown : {&before, &after}) {
        const QImage screen = shown->copy(onScreen.rect());
        const int w = std::min(screen.width(), printed.width()), h = std::min(screen.height(), printed.height());
        // Seventeen rules across the page (one above each row, the header's too, and the closing one) and one
        // at each of the six column edges of five columns, on both.
        const auto across = rules(screen, true, 0, w);
        expectSameRules(across, rules(printed, true, 0, w), "horizontal");
        EXPECT_EQ(across.size(), 17u);
        const int tableTop = int(0.03 * h) + 2, tableBottom = int(0.99 * h) - 2;
        const auto down = rules(screen, false, tableTop, tableBottom);
        expectSameRules(down, rules(printed, false, tableTop, tableBottom), "vertical");
        EXPECT_EQ(down.size(), 6u);
        // Row 15's answer cell (column 5, between the last two rules) has its text on both.
        const QRect lastAnswer(int(0.81 * w), int(0.935 * h), int(0.18 * w), int(0.05 * h));
        EXPECT_GT(inkIn(screen, lastAnswer), 10);
        EXPECT_GT(inkIn(printed, lastAnswer.intersected(printedArea)), 10);
    }
}

}  // namespace
