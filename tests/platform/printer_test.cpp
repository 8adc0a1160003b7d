// The printer and the kept picture: what lands on paper (a PDF) and on the screen.
#include "platform/printer.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "tests/support/printed_page.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs pdftotext with -layout and writes to "-", which sends the text to standard output. It waits
// up to 20 s. If the tool is missing or times out, the result is empty and every contains() check
// on it fails.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // Blanks of either width come out as runs of ASCII blanks; keep one.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \u3000]+")), QStringLiteral(" "));
}

// pdfinfo's report is read for its "Pages:" line and its paper-size name.
QString pdfInfo(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrinterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    plat::FakeMessageBoxes boxes;
    // Every test shares one printer, so SetUp resets orientation and copies, and TearDown drops
    // any open document and stops sending output to the folder.
    plat::Printer& pr = plat::printer();
    void SetUp() override {
        plat::setMessageBoxes(&boxes);
        // Sends each finished document to a PDF in the temporary folder; printedPdfFiles() lists
        // those PDFs afterwards.
        plat::printToPdfFolder(dir.path());
        pr.setOrientation(plat::Printer::Portrait);
        pr.setCopies(1);
    }
    void TearDown() override {
        pr.killDoc();
        plat::printToPdfFolder(QString());
        plat::setMessageBoxes(nullptr);
    }
};

TEST_F(PrinterTest, A4InTwipsByOrientation) {
    pr.setPaperSize(plat::Printer::PaperA4);
    // A4 is 210 × 297 mm at 1440 twips an inch: 210 / 25.4 × 1440 ≈ 11906 and 297 / 25.4 × 1440 ≈
    // 16838. Landscape swaps them.
    EXPECT_EQ(pr.width(), 11906);
    EXPECT_EQ(pr.height(), 16838);
    pr.setOrientation(plat::Printer::Landscape);
    EXPECT_EQ(pr.width(), 16838);
    EXPECT_EQ(pr.height(), 11906);
}

TEST_F(PrinterTest, DocumentOfTwoPagesWithJapaneseText) {
    pr.fontSize = 12;
    pr.printAt(1440, 1440, QStringLiteral("一枚目　山田"));
    pr.drawWidth = 30;
    pr.line(1440, 3000, 8000, 3000, 0x0000FF);
    pr.box(1440, 4000, 4000, 6000, 0xFF0000, true);
    pr.pset(5000, 5000, 0x00FF00);
    ASSERT_TRUE(pr.newPage());
    pr.printAt(1440, 1440, QStringLiteral("二枚目"));
    ASSERT_TRUE(pr.endDoc());

    const QStringList files = plat::printedPdfFiles();
    // The first document in a fresh folder is named doc001.pdf.
    ASSERT_EQ(files, QStringList{dir.filePath(QStringLiteral("doc001.pdf"))});
    const QString info = pdfInfo(files[0]);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
    const QString text = pdfText(files[0]);
    EXPECT_TRUE(text.contains(QStringLiteral("一枚目 山田"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("一枚目")), text.indexOf(QStringLiteral("二枚目")));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(PrinterTest, EachDocumentIsAFileOfItsOwnAndDroppedOnesLeaveNone) {
    pr.printAt(0, 0, QStringLiteral("A"));
    ASSERT_TRUE(pr.endDoc());
    pr.printAt(0, 0, QStringLiteral("dropped"));
    pr.killDoc();
    // A killed document leaves nothing open, and endDoc on nothing open still reports success.
    EXPECT_TRUE(pr.endDoc());   // nothing open: nothing printed
    pr.printAt(0, 0, QStringLiteral("B"));
    ASSERT_TRUE(pr.endDoc());
    const QStringList files = plat::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(pdfText(files[0]).contains(QStringLiteral("A")));
    EXPECT_TRUE(pdfText(files[1]).contains(QStringLiteral("B")));
    // This passes when doc002.pdf is absent, or present without the killed document's text.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("doc002.pdf"))) &&
                 pdfText(dir.filePath(QStringLiteral("doc002.pdf"))).contains(QStringLiteral("dropped")));
}

TEST_F(PrinterTest, AFailingJobIsReportedOnceAndEndDocSaysSo) {
    // Output to a folder that doesn't exist makes the job fail at endDoc.
    plat::printToPdfFolder(dir.filePath(QStringLiteral("no/such/folder")));
    pr.printAt(0, 0, QStringLiteral("x"));
    pr.line(0, 0, 100, 100, 0);
    EXPECT_FALSE(pr.endDoc());
    // Two drawing calls went into the failed job, yet only one message box is expected.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_TRUE(plat::printedPdfFiles().isEmpty());
    // The next document starts afresh.
    plat::printToPdfFolder(dir.path());
    pr.printAt(0, 0, QStringLiteral("y"));
    EXPECT_TRUE(pr.endDoc());
    EXPECT_EQ(plat::printedPdfFiles().size(), 1);
}

// Every fill style of a box on paper as on the screen: the printed page, rendered at the screen's
// 96 dots an inch, shows inside each box the pattern a kept picture shows there.
TEST_F(PrinterTest, EveryFillStyleOnPaperAsOnTheScreen) {
    // Two rows of four boxes.
    constexpr int Styles = 8, Side = 1440, Step = 1800;
    // Boxes go four to a row, 1800 twips apart, from 720. For example, style 5 sits at (720 +
    // 1800, 720 + 1800) = (2520, 2520).
    const auto left = [](int style) { return 720 + style % 4 * Step; };
    const auto top = [](int style) { return 720 + style / 4 * Step; };
    plat::KeptPicture pic;
    pic.backColor = 0xFFFFFF;
    pic.setTwipsSize(8000, 5000);
    for (int style = 0; style < Styles; ++style) {
        const double x = left(style), y = top(style);
        // Every box is drawn on both the printer and the kept picture through the shared Canvas
        // interface, with the same settings.
        for (plat::Canvas* c : std::initializer_list<plat::Canvas*>{&pr, &pic}) {
            c->drawWidth = 1;
            c->fillStyle = style;
            c->fillColor = 0x000000;
            c->box(x, y, x + Side, y + Side, 0x000000);
        }
    }
    ASSERT_TRUE(pr.endDoc());
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    const QImage paper = tsupport::renderedPdfPage(plat::printedPdfFiles()[0], 96, 96, dir.filePath("page"));
    // renderedPdfPage gives a null image when the page can't be rendered. The test is then skipped
    // rather than failed.
    if (paper.isNull()) GTEST_SKIP() << "pdftoppm is not installed: the printed page cannot be rendered";
    const QImage screen = pic.image().convertToFormat(QImage::Format_Grayscale8);
    auto dark = [](const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; };

    for (int style = 0; style < Styles; ++style) {
        SCOPED_TRACE(style);
        // The inside, off the outline, in pixels of 15 twips.
        const QRect inside(left(style) / 15 + 3, top(style) / 15 + 3, Side / 15 - 6, Side / 15 - 6);
        int ink = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) ink += dark(screen, x, y);
        const int area = inside.width() * inside.height();
        // Style 0 must be solid and style 1 empty. For every other style, ink must cover between
        // 5% and 50% of the 8100 pixels, that is, between 405 and 4050.
        if (style == 0) EXPECT_EQ(ink, area);
        else if (style == 1) EXPECT_EQ(ink, 0);
        else EXPECT_TRUE(ink > area / 20 && ink < area / 2) << ink << " of " << area;
        // Each one's ink within a pixel of the other's, the paper's pattern moved by less than one of
        // its 8-pixel repeats (where a repeat starts is the printer's): the same lines, as far apart.
        auto within = [&](const QImage& a, const QImage& b, int sx, int sy) {
            int inked = 0, matched = 0;
            // The scan stays 4 pixels inside the region, so shifts up to 4 plus the one-pixel
            // neighbourhood never reach the outline.
            for (int y = inside.top() + 4; y <= inside.bottom() - 4; ++y)
                for (int x = inside.left() + 4; x <= inside.right() - 4; ++x) {
                    if (!dark(a, x, y)) continue;
                    ++inked;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(b, x + sx + dx, y + sy + dy);
                    matched += near;
                }
            // A region with no ink counts as fully matched, so empty style 1 compares equal.
            return inked == 0 ? 1.0 : double(matched) / inked;
        };
        double best = 0;
        // Shifts from −3 to 4 cover the eight offsets of one 8-pixel repeat.
        for (int sy = -3; sy <= 4; ++sy)
            for (int sx = -3; sx <= 4; ++sx)
                best = std::max(best, std::min(within(screen, paper, sx, sy), within(paper, screen, -sx, -sy)));
        EXPECT_GE(best, 0.98);
        int paperInk = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) paperInk += dark(paper, x, y);
        if (style == 1) {
            EXPECT_EQ(paperInk, 0);
        }
    }
}

TEST(KeptPictureTest, DrawsInTwipsAndKeepsItUntilCleared) {
    plat::KeptPicture pic;
    pic.backColor = 0xFFFF80;
    pic.setTwipsSize(3000, 1500);
    // 3000 × 1500 twips at 15 twips a pixel gives 200 × 100 pixels.
    EXPECT_EQ(pic.image().size(), QSize(200, 100));
    EXPECT_EQ(pic.colorAt(10, 10), plat::vbColor(0xFFFF80));
    pic.drawWidth = 5;
    pic.pset(1500, 750, 0x0000FF);
    // 0x0000FF comes out red, so these colour values carry red in the low byte and blue in the
    // high byte.
    EXPECT_EQ(pic.colorAt(1500, 750), QColor(255, 0, 0));
    pic.line(0, 300, 3000, 300, 0xFF0000);
    EXPECT_EQ(pic.colorAt(2000, 300), QColor(0, 0, 255));
    const double w = pic.textWidth(QStringLiteral("ああ"));
    // Two full-width characters measure within a twip of four half-width ones.
    EXPECT_NEAR(pic.textWidth(QStringLiteral("aaaa")), w, 1.0);   // full width is twice half width
    pic.printAt(100, 900, QStringLiteral("■"));
    // printAt leaves the current position on the next line, back at x 0.
    EXPECT_GT(pic.currentY, 900);
    EXPECT_EQ(pic.currentX, 0);
    pic.cls();
    EXPECT_EQ(pic.colorAt(1500, 750), plat::vbColor(0xFFFF80));
}

// A picture is cleared to the back colour of the moment it was cleared, whether it is next drawn on,
// read or shown, and whatever colour was set in between.
TEST(KeptPictureTest, ClearedToTheColourOfTheClearWhenNextDrawnReadOrShown) {
    enum Next { Draw, Read, Show };
    for (Next next : {Draw, Read, Show}) {
        QWidget window;
        window.resize(300, 200);
        // The window is the picture's parent, so the picture goes when the window goes at the end
        // of each pass.
        auto* pic = new plat::KeptPicture(&window);
        pic->backColor = 0x00FF00;
        pic->setTwipsSize(3000, 1500);
        pic->pset(1500, 750, 0x0000FF);
        pic->backColor = 0x0000FF;
        // The clear happens while the back colour is 0x0000FF (red). The blue set afterwards must
        // not reach the cleared picture.
        pic->cls();
        pic->backColor = 0xFF0000;
        // The widget is sized to the picture's 200 × 100 pixels, so grab() shows the whole of it.
        pic->setGeometry(0, 0, 200, 100);
        QImage shown;
        switch (next) {
        // 150 twips is pixel 10. The dot checked at (10, 10) shows that drawing after the clear
        // lands on the cleared picture.
        case Draw: pic->pset(150, 150, 0x000000); break;
        case Read: break;
        case Show: shown = pic->grab().toImage(); break;
        }
        const QImage& img = next == Show ? shown : pic->image();
        // Pixel (100, 50) is where the dot at twips (1500, 750) was drawn before the clear.
        EXPECT_EQ(img.pixelColor(100, 50), QColor(255, 0, 0)) << next;   // the earlier dot is gone
        EXPECT_EQ(img.pixelColor(190, 90), QColor(255, 0, 0)) << next;
        if (next == Draw) {
            EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 0, 0));
        }
    }
}

}  // namespace
