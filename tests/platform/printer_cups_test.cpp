// The printer on a real print queue of the test's own: where the drawing lands on the sheet, the
// job's title, and a queue that will not print.
#include "platform/form.h"
#include "platform/printer.h"
#include "platform/screens.h"
#include "tests/support/platform_print.h"
#include "tests/support/private_cups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

class CupsPrinter : public ::testing::Test {
protected:
    std::unique_ptr<tsupport::PrivateCups> cups;
    plat::FakeMessageBoxes boxes;
    plat::Printer& pr = plat::printer();
    void SetUp() override {
        cups = std::make_unique<tsupport::PrivateCups>();
        if (!cups->skipReason().isEmpty()) GTEST_SKIP() << cups->skipReason().toStdString();
        plat::setMessageBoxes(&boxes);
        plat::printToPdfFolder(QString());
        pr.setOrientation(plat::Printer::Portrait);
        pr.setCopies(1);
    }
    void TearDown() override {
        pr.killDoc();
        plat::setMessageBoxes(nullptr);
        cups.reset();
    }
    // A black square of half an inch at the drawing's origin.
    bool printSquare(const QString& title) {
        pr.setDocName(title);
        pr.box(0, 0, 720, 720, 0x000000, true);
        return pr.endDoc();
    }
};

TEST_F(CupsPrinter, DrawingStartsAtThePrintableAreaAndTheJobIsTitled) {
    ASSERT_TRUE(cups->addQueue(QStringLiteral("sheet")));
    ASSERT_TRUE(cups->addQueue(QStringLiteral("margins"), QMarginsF(36, 54, 36, 72)));
    struct Case { QString queue; int left, top; };
    for (const Case& c : {Case{QStringLiteral("sheet"), 0, 0}, Case{QStringLiteral("margins"), 36, 54}}) {
        SCOPED_TRACE(c.queue.toStdString());
        ASSERT_TRUE(cups->setDefault(c.queue));
        ASSERT_TRUE(printSquare(QStringLiteral("山田　太郎 約分"))) << cups->log().toStdString();
        EXPECT_TRUE(boxes.shown.isEmpty());
        ASSERT_TRUE(cups->waitUntilDone(c.queue));
        const QImage page = tsupport::pdfPageImage(cups->outputOf(c.queue));
        ASSERT_EQ(page.size(), QSize(595, 842));
        // The square's corner stands at the corner of the printable area, not 10 points inside it.
        EXPECT_EQ(page.pixelColor(c.left + 2, c.top + 2), QColor(Qt::black));
        EXPECT_EQ(page.pixelColor(c.left + 33, c.top + 33), QColor(Qt::black));
        EXPECT_EQ(page.pixelColor(c.left + 40, c.top + 10), QColor(Qt::white));
        if (c.left > 0) {
            EXPECT_EQ(page.pixelColor(c.left - 4, c.top + 10), QColor(Qt::white));
        }
        EXPECT_EQ(cups->jobTitles(c.queue), QStringList{QStringLiteral("山田　太郎 約分")});
    }
    // The title is for one document; the next one without a title of its own gets the plain one.
    pr.box(0, 0, 720, 720, 0x000000, true);
    ASSERT_TRUE(pr.endDoc());
    EXPECT_EQ(cups->jobTitles(QStringLiteral("margins")).last(), QStringLiteral("印刷"));
}

// A queue out of service, both ways: the command that takes it out, the one that brings it back,
// and what the teacher is told.
struct QueueOff { const char* off; const char* on; QString said; };
std::vector<QueueOff> QueueOffs() {
    return {{"cupsreject", "cupsaccept", QStringLiteral("プリンターが印刷を受け付けていません。印刷できません。")},
            {"cupsdisable", "cupsenable", QStringLiteral("プリンターが停止しています。印刷できません。")}};
}

TEST_F(CupsPrinter, AQueueThatRefusesOrIsStoppedIsReportedAndPrintsNothing) {
    ASSERT_TRUE(cups->addQueue(QStringLiteral("office")));
    ASSERT_TRUE(cups->setDefault(QStringLiteral("office")));
    for (const QueueOff& c : QueueOffs()) {
        SCOPED_TRACE(c.off);
        boxes.shown.clear();
        QFile::remove(cups->outputOf(QStringLiteral("office")));
        ASSERT_TRUE(cups->admin(QString::fromLatin1(c.off), {QStringLiteral("office")}));
        pr.printAt(0, 0, QStringLiteral("一枚目"));
        pr.newPage();
        pr.printAt(0, 0, QStringLiteral("二枚目"));
        EXPECT_FALSE(pr.endDoc());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(boxes.shown[0].text, c.said);
        EXPECT_EQ(cups->activeJobs(QStringLiteral("office")), 0);   // nothing left waiting to come out
        EXPECT_FALSE(QFile::exists(cups->outputOf(QStringLiteral("office"))));

        // Back in service, the next document prints.
        ASSERT_TRUE(cups->admin(QString::fromLatin1(c.on), {QStringLiteral("office")}));
        EXPECT_TRUE(printSquare(QStringLiteral("佐藤　花子")));
        EXPECT_EQ(boxes.shown.size(), 1u);
        ASSERT_TRUE(cups->waitUntilDone(QStringLiteral("office")));
        EXPECT_TRUE(QFile::exists(cups->outputOf(QStringLiteral("office"))));
    }
}

TEST_F(CupsPrinter, AQueueThatTurnsAwayWhileTheDocumentIsDrawnIsFoundWhenItIsSent) {
    ASSERT_TRUE(cups->addQueue(QStringLiteral("office")));
    ASSERT_TRUE(cups->setDefault(QStringLiteral("office")));
    for (const QueueOff& c : QueueOffs()) {
        SCOPED_TRACE(c.off);
        boxes.shown.clear();
        pr.printAt(0, 0, QStringLiteral("一枚目"));
        ASSERT_TRUE(pr.inDocument());
        ASSERT_TRUE(cups->admin(QString::fromLatin1(c.off), {QStringLiteral("office")}));
        EXPECT_FALSE(pr.endDoc());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(boxes.shown[0].text, c.said);
        // A job said not to print is not left to come out when the queue is started again.
        EXPECT_EQ(cups->activeJobs(QStringLiteral("office")), 0);
        ASSERT_TRUE(cups->admin(QString::fromLatin1(c.on), {QStringLiteral("office")}));
    }
}

TEST_F(CupsPrinter, AJobThePrintSystemFailsIsReportedAndNothingIsLeftWaiting) {
    // The queue takes the job, but its device cannot be written.
    ASSERT_TRUE(cups->addQueue(QStringLiteral("broken")));
    ASSERT_TRUE(cups->admin(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("broken"), QStringLiteral("-v"),
                                                        QStringLiteral("file:///no/such/folder/out.pdf")}));
    ASSERT_TRUE(cups->setDefault(QStringLiteral("broken")));
    EXPECT_FALSE(printSquare(QStringLiteral("山田　太郎")));
    ASSERT_EQ(boxes.shown.size(), 1u) << cups->log().toStdString();
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("印刷できませんでした。プリンターを確かめてください。"));
    EXPECT_EQ(cups->activeJobs(QStringLiteral("broken")), 0);
}

// A temporary folder of the user's own (mode 700, as `mktemp -d` makes it) lets no other user pass:
// the print server's filters, which run as lp, must still reach the job.
class CupsPrinterInAPrivateTemp : public CupsPrinter {
protected:
    QTemporaryDir closed;
    QByteArray oldTmp = qgetenv("TMPDIR");
    bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    void SetUp() override {
        ASSERT_TRUE(closed.isValid());
        ASSERT_TRUE(QFile::setPermissions(closed.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                             QFileDevice::ExeOwner));
        qputenv("TMPDIR", QFile::encodeName(closed.path()));
        CupsPrinter::SetUp();
    }
    void TearDown() override {
        CupsPrinter::TearDown();
        if (hadTmp) qputenv("TMPDIR", oldTmp);
        else qunsetenv("TMPDIR");
    }
};

TEST_F(CupsPrinterInAPrivateTemp, AJobIsPrinted) {
    ASSERT_TRUE(cups->addQueue(QStringLiteral("sheet")));
    ASSERT_TRUE(cups->setDefault(QStringLiteral("sheet")));
    ASSERT_TRUE(printSquare(QStringLiteral("山田　太郎 約分"))) << cups->log().toStdString();
    EXPECT_TRUE(boxes.shown.isEmpty());
    ASSERT_TRUE(cups->waitUntilDone(QStringLiteral("sheet")));
    const QImage page = tsupport::pdfPageImage(cups->outputOf(QStringLiteral("sheet")));
    ASSERT_EQ(page.size(), QSize(595, 842)) << cups->log().toStdString();
    EXPECT_EQ(page.pixelColor(2, 2), QColor(Qt::black));
}

}  // namespace
