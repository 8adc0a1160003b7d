// The printer and the kept picture: what lands on paper (a PDF) and on the screen.
#include "platform/printer.h"
#include "platform/form.h"
#include "platform/screens.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(20000);
    // Blanks of either width come out as runs of ASCII blanks; keep one.
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \u3000]+")), QStringLiteral(" "));
}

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
    plat::Printer& pr = plat::printer();
    void SetUp() override {
        plat::setMessageBoxes(&boxes);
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
    EXPECT_TRUE(pr.endDoc());   // nothing open: nothing printed
    pr.printAt(0, 0, QStringLiteral("B"));
    ASSERT_TRUE(pr.endDoc());
    const QStringList files = plat::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(pdfText(files[0]).contains(QStringLiteral("A")));
    EXPECT_TRUE(pdfText(files[1]).contains(QStringLiteral("B")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("doc002.pdf"))) &&
                 pdfText(dir.filePath(QStringLiteral("doc002.pdf"))).contains(QStringLiteral("dropped")));
}

TEST_F(PrinterTest, AFailingJobIsReportedOnceAndEndDocSaysSo) {
    plat::printToPdfFolder(dir.filePath(QStringLiteral("no/such/folder")));
    pr.printAt(0, 0, QStringLiteral("x"));
    pr.line(0, 0, 100, 100, 0);
    EXPECT_FALSE(pr.endDoc());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_TRUE(plat::printedPdfFiles().isEmpty());
    // The next document starts afresh.
    plat::printToPdfFolder(dir.path());
    pr.printAt(0, 0, QStringLiteral("y"));
    EXPECT_TRUE(pr.endDoc());
    EXPECT_EQ(plat::printedPdfFiles().size(), 1);
}

TEST(KeptPictureTest, DrawsInTwipsAndKeepsItUntilCleared) {
    plat::KeptPicture pic;
    pic.backColor = 0xFFFF80;
    pic.setTwipsSize(3000, 1500);
    EXPECT_EQ(pic.image().size(), QSize(200, 100));
    EXPECT_EQ(pic.colorAt(10, 10), plat::vbColor(0xFFFF80));
    pic.drawWidth = 5;
    pic.pset(1500, 750, 0x0000FF);
    EXPECT_EQ(pic.colorAt(1500, 750), QColor(255, 0, 0));
    pic.line(0, 300, 3000, 300, 0xFF0000);
    EXPECT_EQ(pic.colorAt(2000, 300), QColor(0, 0, 255));
    const double w = pic.textWidth(QStringLiteral("ああ"));
    EXPECT_NEAR(pic.textWidth(QStringLiteral("aaaa")), w, 1.0);   // full width is twice half width
    pic.printAt(100, 900, QStringLiteral("■"));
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
        auto* pic = new plat::KeptPicture(&window);
        pic->backColor = 0x00FF00;
        pic->setTwipsSize(3000, 1500);
        pic->pset(1500, 750, 0x0000FF);
        pic->backColor = 0x0000FF;
        pic->cls();
        pic->backColor = 0xFF0000;
        pic->setGeometry(0, 0, 200, 100);
        QImage shown;
        switch (next) {
        case Draw: pic->pset(150, 150, 0x000000); break;
        case Read: break;
        case Show: shown = pic->grab().toImage(); break;
        }
        const QImage& img = next == Show ? shown : pic->image();
        EXPECT_EQ(img.pixelColor(100, 50), QColor(255, 0, 0)) << next;   // the earlier dot is gone
        EXPECT_EQ(img.pixelColor(190, 90), QColor(255, 0, 0)) << next;
        if (next == Draw) {
            EXPECT_EQ(img.pixelColor(10, 10), QColor(0, 0, 0));
        }
    }
}

}  // namespace
