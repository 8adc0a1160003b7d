// The criteria editor driven by keys as the teacher drives it: moving in the grid, typing, clearing
// and copying cells, saving, reloading and leaving; and the way in from the board of FracSub1.
#include "framework/board/seisekitime1.h"
#include "framework/foundation/results.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/teacher/FrmTimeData.h"
#include "platform/screens.h"
#include "platform/text.h"
#include "programs/FracSub1/identity.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/postkeys.h"
#include "tests/support/results_support.h"
#include "tests/support/utf16_bytes.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

class Stand : public plat::Form {
public:
    explicit Stand(const QString& name) : plat::Form(name) {}
};

const QString kHeader = QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,");

class CriteriaEditor : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QString file() const { return inst.data + QStringLiteral("タイム回数データ.txt"); }

    void install(void (*program)() = &programs::vu::install, bool standBoard = true) {
        inst.writeStandardSetup();
        tsupport::Installation::writeText(file(), {QStringLiteral("my header,x,,,,,,,,,,"),
                                                   QStringLiteral("60,120,30,3,1,5,0,7,1,,,"),
                                                   QStringLiteral("50,100,40,4,1.5,0,0,7,1,,,"),
                                                   QStringLiteral("40,80,50,5,2,0,0,14,1,a,b,c")});
        tsupport::writeResults(inst.resultsFile(), {});
        program();
        fw::program().SingleInstance = false;
        if (standBoard)
            plat::registerForm(QStringLiteral("seisekitime1"), [] { return new Stand(QStringLiteral("seisekitime1")); });
        fw::LoadStartupData();
    }
    teacher::FrmTimeData* open() {
        plat::showForm(QStringLiteral("FrmTimeData"));
        return plat::loaded<teacher::FrmTimeData>(QStringLiteral("FrmTimeData"));
    }
    static void key(teacher::FrmTimeData* f, Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(f->Gridinputtext, k, mods);
    }
    static void type(teacher::FrmTimeData* f, const QString& s) { QTest::keyClicks(f->Gridinputtext, s); }
    static bool yellow(teacher::FrmTimeData* f, int r, int c) {
        return f->MSFlexGrid1->item(r, c)->background().color() == plat::vbColor(0x00FFFF);
    }
    QString written() const { return plat::fromCp932(tsupport::Installation::readBytes(file())); }
};

TEST_F(CriteriaEditor, ShowsTheLevelsUnderFixedHeaders) {
    install();
    teacher::FrmTimeData* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(f->MSFlexGrid1->rowCount(), 4);
    EXPECT_EQ(f->MSFlexGrid1->columnCount(), 13);
    EXPECT_EQ(f->CriteriaRowCount, 3);
    EXPECT_EQ(f->cellText(0, 0), QStringLiteral("レベル"));
    EXPECT_EQ(f->cellText(0, 1), QStringLiteral("目標Time"));   // not the file's own header
    EXPECT_EQ(f->cellText(3, 0), QStringLiteral("3"));
    EXPECT_EQ(f->cellText(3, 12), QStringLiteral("c"));
    EXPECT_EQ(f->row(), 1);
    EXPECT_EQ(f->col(), 1);
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("60"));
    EXPECT_EQ(f->Label3->text(), QStringLiteral("合格基準タイム\n　大部分の人ががんばったら出せそうなタイムにしてください"));
    EXPECT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル1 今まで0回  （★=1）"));
    EXPECT_EQ(f->List3->count(), 102);
    EXPECT_EQ(f->List4->count(), 102);
}

TEST_F(CriteriaEditor, ArrowsMoveWithinTheLevelCells) {
    install();
    teacher::FrmTimeData* f = open();
    struct Step { Qt::Key key; int row, col; };
    const Step steps[] = {{Qt::Key_Up, 1, 1},    {Qt::Key_Left, 1, 1},  {Qt::Key_Down, 2, 1}, {Qt::Key_Down, 3, 1},
                          {Qt::Key_Down, 3, 1},  {Qt::Key_Right, 3, 2}, {Qt::Key_Return, 3, 2},
                          {Qt::Key_Escape, 3, 2}, {Qt::Key_Up, 2, 2}};
    for (const Step& s : steps) {
        key(f, s.key);
        EXPECT_EQ(f->row(), s.row) << s.key;
        EXPECT_EQ(f->col(), s.col) << s.key;
        EXPECT_EQ(f->Gridinputtext->text(), f->cellText(s.row, s.col));
    }
    for (int i = 0; i < 15; ++i) key(f, Qt::Key_Right);
    EXPECT_EQ(f->col(), 12);
    EXPECT_EQ(f->Label3->text(), QString());
    EXPECT_EQ(f->CriteriaDirty, 0);
}

TEST_F(CriteriaEditor, TypingChangesTheCellAndSavingWritesAndReloads) {
    install();
    teacher::FrmTimeData* f = open();
    // A typed character lands at the end; Space clears the cell.
    type(f, QStringLiteral("5"));
    EXPECT_EQ(f->cellText(1, 1), QStringLiteral("605"));
    key(f, Qt::Key_Space);
    EXPECT_EQ(f->cellText(1, 1), QString());
    type(f, QStringLiteral("45"));
    EXPECT_EQ(f->cellText(1, 1), QStringLiteral("45"));
    EXPECT_TRUE(yellow(f, 1, 1));
    EXPECT_FALSE(yellow(f, 2, 1));
    EXPECT_EQ(f->CriteriaDirty, 1);
    // A cleared cell is saved as an empty item.
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Down);
    key(f, Qt::Key_Space);
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Right);
    type(f, QStringLiteral("5"));   // 1.5 -> 1.55

    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_EQ(f->CriteriaDirty, 0);
    EXPECT_EQ(written(), kHeader + QStringLiteral("\r\n45,120,30,3,1,5,0,7,1,,,\r\n50,,40,4,1.55,0,0,7,1,,,\r\n"
                                                  "40,80,50,5,2,0,0,14,1,a,b,c\r\n"));
    const auto& c = fw::S().criteria;
    EXPECT_EQ(c.PassTime[1], 45);
    EXPECT_EQ(c.PassLineTime[2], 0);
    EXPECT_FLOAT_EQ(c.PointFactor[2], 1.55f);
    EXPECT_EQ(c.CriteriaSpare12[3], QStringLiteral("c"));

    // Leaving after a save asks nothing.
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    plat::doEvents();
    EXPECT_EQ(plat::loadedFormNames(), QStringList{QStringLiteral("seisekitime1")});
}

TEST_F(CriteriaEditor, ShiftDownCopiesWithoutMarkingAChange) {
    install();
    teacher::FrmTimeData* f = open();
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Right);   // column 3, "30"
    key(f, Qt::Key_Down, Qt::ShiftModifier);
    key(f, Qt::Key_Down, Qt::ShiftModifier);
    key(f, Qt::Key_Down, Qt::ShiftModifier);   // already at the last row
    EXPECT_EQ(f->row(), 1);
    EXPECT_EQ(f->cellText(2, 3), QStringLiteral("30"));
    EXPECT_EQ(f->cellText(3, 3), QStringLiteral("30"));
    EXPECT_FALSE(yellow(f, 2, 3));
    EXPECT_EQ(f->CriteriaDirty, 0);
    // Leaving asks nothing, and the copies are saved only when saved.
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_TRUE(written().contains(QStringLiteral("\r\n40,80,30,5,")));
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(CriteriaEditor, LeavingWithChangesAsksAndReloadKeepsAsking) {
    install();
    const QString before = written();
    teacher::FrmTimeData* f = open();
    key(f, Qt::Key_Space);
    type(f, QStringLiteral("70"));
    QTest::mouseClick(f->Command2, Qt::LeftButton);   // reload: the cell is back, the change still counts
    EXPECT_EQ(f->cellText(1, 1), QStringLiteral("60"));
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("60"));
    EXPECT_FALSE(yellow(f, 1, 1));
    EXPECT_EQ(f->CriteriaDirty, 1);

    env.boxes.answer = plat::Answer::No;
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("データが変更されています。記録しますか？"));
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(written(), before);
    plat::doEvents();
    EXPECT_EQ(plat::loadedFormNames(), QStringList{QStringLiteral("seisekitime1")});
}

TEST_F(CriteriaEditor, CellsTheFileCouldNotHoldAreRefused) {
    install();
    const QString before = written();
    teacher::FrmTimeData* f = open();
    type(f, QStringLiteral(",\""));
    EXPECT_EQ(f->cellText(1, 1), QStringLiteral("60"));
    ASSERT_EQ(env.boxes.shown.size(), 2);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));

    // A text in a numeric column: the save is refused and the cell is shown.
    key(f, Qt::Key_Down);
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Space);
    type(f, QStringLiteral("abc"));
    key(f, Qt::Key_Up);
    env.boxes.answer = plat::Answer::Yes;
    QTest::mouseClick(f->Command4, Qt::LeftButton);   // yes, save: refused, the editor stays
    ASSERT_EQ(env.boxes.shown.size(), 4);
    EXPECT_EQ(env.boxes.shown[3].text, QStringLiteral("レベル2の最低Timeには数を入れてください。"));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(f->row(), 2);
    EXPECT_EQ(f->col(), 2);
    EXPECT_TRUE(plat::loadedFormNames().contains(QStringLiteral("FrmTimeData")));
}

// A heading wider than its cell (a column made narrow by hand) is clipped as a grid clips it: the
// characters that fit are drawn as they would be alone, with no ellipsis taking their place.
TEST_F(CriteriaEditor, LongHeadingsAreClippedNotShortenedWithAnEllipsis) {
    install();
    teacher::FrmTimeData* f = open();
    f->resize(1024, 768);
    f->show();
    QTableWidget* grid = f->MSFlexGrid1;
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    for (int c : {1, 3, 5}) {
        const QString full = f->cellText(0, c);
        const QFontMetrics fm(grid->item(0, c)->font().resolve(grid->font()));
        grid->setColumnWidth(c, fm.horizontalAdvance(full) * 2 / 3);
        const QRect cell = grid->visualItemRect(grid->item(0, c));
        ASSERT_GT(fm.horizontalAdvance(full), cell.width() - 2 * margin) << c;   // it does not fit
        QString fits;
        for (const QChar ch : full)
            if (fm.horizontalAdvance(fits + ch) <= cell.width() - 2 * margin) fits += ch;
            else break;
        ASSERT_GE(fits.size(), 1) << c;
        auto drawnAs = [&](const QString& text) {
            grid->item(0, c)->setText(text);
            const QImage img = grid->viewport()->grab(cell).toImage();
            grid->item(0, c)->setText(full);
            return img;
        };
        const QImage drawn = drawnAs(full);
        const QImage alone = drawnAs(fits);
        EXPECT_NE(drawn, drawnAs(fits + QChar(0x2026))) << qPrintable(full) << " drawn with an ellipsis";
        // Up to the end of the characters that fit, less the cell's left padding: the next character
        // begins after it.
        const int upTo = std::min(drawn.width(), fm.horizontalAdvance(fits));
        EXPECT_EQ(drawn.copy(0, 0, upTo, drawn.height()), alone.copy(0, 0, upTo, alone.height()))
            << qPrintable(full) << " shows as less than " << qPrintable(fits);
    }
}

// The dark pixels of an area of an image: the box they fill.
QRect inkIn(const QImage& img, const QRect& area) {
    QRect ink;
    for (int y = std::max(0, area.top()); y <= area.bottom() && y < img.height(); ++y)
        for (int x = std::max(0, area.left()); x <= area.right() && x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 150) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Every heading of the grid and of the two distribution lists shows whole at the usual screen sizes,
// with three levels and with 35 (a scroll bar then takes its share of the grid's width), and with
// a distribution whose heading holds a three-digit count and a two-digit unit.
TEST_F(CriteriaEditor, EveryHeadingShowsWholeAtEachScreenSize) {
    for (const int levels : {3, 35}) {
        install();
        QStringList lines{kHeader};
        for (int i = 1; i <= levels; ++i) lines << QStringLiteral("%1,%2,60,3,1.5,0,0,7,1,,,").arg(30 + i).arg(600 + i);
        tsupport::Installation::writeText(file(), lines);
        QList<fw::ResultRecord> runs;
        for (int i = 0; i < 150; ++i) runs << tsupport::resultRecord(QDate(2026, 6, 1), 1 + i % 5, 1, 35);
        tsupport::writeResults(inst.resultsFile(), runs);
        teacher::FrmTimeData* f = open();
        ASSERT_EQ(f->CriteriaRowCount, levels);
        ASSERT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル1 今まで150回  （★=15）"));
        for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1080)}) {
            SCOPED_TRACE(testing::Message() << levels << " levels at " << screen.width() << "x" << screen.height());
            f->resize(screen);
            plat::doEvents();
            QTableWidget* grid = f->MSFlexGrid1;
            EXPECT_EQ(grid->verticalScrollBar()->isVisible(), levels > 30);
            const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
            const QImage drawn = grid->viewport()->grab().toImage();
            for (int c = 0; c < 13; ++c) {
                const QString text = f->cellText(0, c);
                if (text.isEmpty()) continue;
                // The cell (its grid line left out) less its padding holds the text in the font it is
                // drawn in, and the ink drawn in the cell is as wide as the text's ink drawn alone.
                const QFont font = grid->item(0, c)->font().resolve(grid->font());
                const QFontMetrics fm(font);
                const QRect cell = grid->visualItemRect(grid->item(0, c));
                EXPECT_LE(fm.horizontalAdvance(text), cell.width() - 2 * margin) << qPrintable(text);
                EXPECT_LE(fm.height(), cell.height()) << qPrintable(text);
                QImage alone(fm.horizontalAdvance(text) + 20, fm.height() + 10, QImage::Format_RGB32);
                alone.fill(QColor(192, 192, 192));
                {
                    QPainter p(&alone);
                    p.setFont(font);
                    p.drawText(10, 5 + fm.ascent(), text);
                }
                const QRect ink = inkIn(drawn, cell);
                EXPECT_GE(ink.width(), inkIn(alone, alone.rect()).width() - 1) << qPrintable(text);
                EXPECT_LT(ink.right(), cell.right() - 1) << qPrintable(text);
                // Never smaller than four fifths of the grid's own font.
                EXPECT_GE(QFontInfo(font).pixelSize(), 0.8 * QFontInfo(grid->font()).pixelSize()) << qPrintable(text);
            }
            // A value shows whole in the editor laid over its cell.
            const QFontMetrics em(f->Gridinputtext->font());
            EXPECT_LE(em.horizontalAdvance(f->Gridinputtext->text()), f->Gridinputtext->width() - 2);
            // Each list's heading, its lines broken where the list shows them, fits the part of the
            // list's first row that shows; no ink stands at that part's right or bottom edge.
            for (QListWidget* list : {f->List3, f->List4}) {
                const QString text = list->item(0)->text();
                const QRect row = list->visualItemRect(list->item(0)) & list->viewport()->rect();
                const QFontMetrics lm(list->font());
                const QRect need = lm.boundingRect(QRect(0, 0, row.width() - 2 * margin, 10000),
                                                   Qt::TextWordWrap, text);
                EXPECT_LE(need.height(), row.height()) << qPrintable(text);
                EXPECT_LE(need.width(), row.width() - 2 * margin) << qPrintable(text);
                const QRect ink = inkIn(list->viewport()->grab().toImage(), row);
                EXPECT_FALSE(ink.isEmpty());
                EXPECT_LT(ink.right(), row.right() - 1) << qPrintable(text);
                EXPECT_LT(ink.bottom(), row.bottom()) << qPrintable(text);
            }
        }
        plat::unloadAllForms();
        plat::doEvents();
    }
}

// A value wider than its heading shows whole in its cell at the small screen sizes with 35 levels,
// where the scroll bar takes its share of the grid: a five-digit 禁点; 禁回 and 禁点 set so high
// that they never block; and those beside a note in a spare column, which leave the headings too
// little room even at four fifths of their size (the headings then give way, cut at their end).
TEST_F(CriteriaEditor, AValueWiderThanItsHeadingShowsWholeAtEachScreenSize) {
    const char* const levelLines[] = {"%1,%2,600,30,1.25,999,12345,14,30,,,",
                                      "%1,%2,600,30,1.25,9999999,9999999,14,30,,,",
                                      "1%1,1%2,99999,9999,1.3333,99999999,99999999,36500,36500,,,",
                                      "%1,%2,600,30,1.25,9999999,9999999,14,30,メモ欄です,,"};
    for (const char* levelLine : levelLines) {
        install();
        QStringList lines{kHeader};
        for (int i = 1; i <= 35; ++i) lines << QString::fromUtf8(levelLine).arg(300 + i).arg(600 + i);
        tsupport::Installation::writeText(file(), lines);
        teacher::FrmTimeData* f = open();
        ASSERT_EQ(f->CriteriaRowCount, 35);
        for (const QSize screen : {QSize(800, 600), QSize(1024, 768)}) {
            SCOPED_TRACE(testing::Message() << levelLine << " at " << screen.width() << "x" << screen.height());
            f->resize(screen);
            plat::doEvents();
            QTableWidget* grid = f->MSFlexGrid1;
            ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
            // The editor on the last column: every column still within the grid, the level numbers
            // too (the grid would scroll sideways to the cell).
            for (int i = 0; i < 12; ++i) key(f, Qt::Key_Right);
            ASSERT_EQ(f->col(), 12);
            for (int c = 0; c < 13; ++c)
                EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualItemRect(grid->item(2, c)))) << c;
            const QImage drawn = grid->viewport()->grab().toImage();
            const QFontMetrics fm(grid->font());
            const QFontMetrics em(f->Gridinputtext->font());
            for (int c = 0; c < 13; ++c) {
                const QString text = f->cellText(2, c);
                if (text.isEmpty()) continue;
                const QRect cell = grid->visualItemRect(grid->item(2, c));
                ASSERT_TRUE(grid->viewport()->rect().contains(cell)) << c;
                // The value's ink in its cell is as wide as its ink drawn alone, and stands clear of
                // the cell's left edge, where a value too wide is cut.
                QImage alone(fm.horizontalAdvance(text) + 20, fm.height() + 10, QImage::Format_RGB32);
                alone.fill(Qt::white);
                {
                    QPainter p(&alone);
                    p.setFont(grid->font());
                    p.drawText(10, 5 + fm.ascent(), text);
                }
                const QRect ink = inkIn(drawn, cell.adjusted(0, 0, -1, -1));
                EXPECT_GE(ink.width(), inkIn(alone, alone.rect()).width() - 1) << qPrintable(text);
                EXPECT_GT(ink.left(), cell.left() + 1) << qPrintable(text);
                // And whole in the editor's larger font, as the value shows while it is edited.
                EXPECT_LE(em.horizontalAdvance(text), cell.width() - 2) << qPrintable(text);
            }
        }
        plat::unloadAllForms();
        plat::doEvents();
    }
}

// 判期間 is a number of days to the statistics: "x" there would make a level that no pupil clears.
TEST_F(CriteriaEditor, ATextInADayColumnIsRefusedWithTheCursorOnIt) {
    install();
    const QString before = written();
    teacher::FrmTimeData* f = open();
    for (int i = 0; i < 7; ++i) key(f, Qt::Key_Right);
    ASSERT_EQ(f->col(), 8);
    key(f, Qt::Key_Space);
    type(f, QStringLiteral("x"));
    key(f, Qt::Key_Down);
    key(f, Qt::Key_Right);
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("レベル1の判期間には数を入れてください。"));
    EXPECT_EQ(written(), before);
    EXPECT_EQ(f->row(), 1);
    EXPECT_EQ(f->col(), 8);
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("x"));
}

TEST_F(CriteriaEditor, DistributionFollowsTheCurrentRow) {
    install();
    tsupport::writeResults(inst.resultsFile(), {tsupport::resultRecord(QDate(2026, 6, 1), 1, 2, 35),
                                                tsupport::resultRecord(QDate(2026, 6, 1), 1, 2, 33),
                                                tsupport::resultRecord(QDate(2026, 6, 1), 2, 2, 99999)});
    teacher::FrmTimeData* f = open();
    EXPECT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル1 今まで0回  （★=1）"));
    key(f, Qt::Key_Down);
    plat::doEvents();   // the distribution follows the key
    EXPECT_EQ(f->HistogramLevel, 2);
    EXPECT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル2 今まで3回  （★=1）"));
    EXPECT_EQ(f->List3->item(4)->text(), QStringLiteral("  30～★★"));
    EXPECT_EQ(f->List4->item(4)->text(), QStringLiteral("  30～★"));
    EXPECT_EQ(f->List4->item(31)->text(), QStringLiteral(" 300～★"));

    // A click on a cell makes it current; a click on the fixed row or column moves nothing.
    auto clickCell = [f](int r, int c) {
        const QRect rect = f->MSFlexGrid1->visualItemRect(f->MSFlexGrid1->item(r, c));
        QTest::mouseClick(f->MSFlexGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    };
    clickCell(3, 4);
    EXPECT_EQ(f->row(), 3);
    EXPECT_EQ(f->col(), 4);
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("5"));
    EXPECT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル3 今まで0回  （★=1）"));
    EXPECT_EQ(f->Label3->text(), QStringLiteral("クリア回数\n　　 次のレベルへ進むことができるようになるための回数"));
    clickCell(0, 2);
    clickCell(2, 0);
    EXPECT_EQ(f->row(), 3);
    EXPECT_EQ(f->col(), 4);
    type(f, QStringLiteral("0"));
    EXPECT_EQ(f->cellText(3, 4), QStringLiteral("50"));
}

// With 200,000 records the distribution takes long to draw, and the teacher types on meanwhile: the
// presses wait in the queue. Each lands whole, in the order typed, in the cell current when it was
// typed; the distribution then shows the level the cursor ended on.
TEST_F(CriteriaEditor, KeysTypedFasterThanTheDistributionLandInOrder) {
    install();
    QList<fw::ResultRecord> runs;
    runs.reserve(200000);
    for (int i = 0; i < 200000; ++i)
        runs << tsupport::resultRecord(QDate(2026, 6, 1), 1 + i % 40, 1 + i % 3, 20 + i % 300);
    tsupport::writeResults(inst.resultsFile(), runs);
    teacher::FrmTimeData* f = open();
    ASSERT_TRUE(f->List3->item(0)->text().startsWith(QStringLiteral("レベル1 今まで66667回")));

    QWidget* editor = f->Gridinputtext;
    for (const QChar c : QStringLiteral(" 45")) tsupport::postKey(editor, c);
    tsupport::postKey(editor, Qt::Key_Right);
    for (const QChar c : QStringLiteral(" 7")) tsupport::postKey(editor, c);
    tsupport::postKey(editor, Qt::Key_Down);
    for (const QChar c : QStringLiteral(" 123456789")) tsupport::postKey(editor, c);
    for (int i = 0; i < 3; ++i) plat::doEvents();

    EXPECT_EQ(f->row(), 2);
    EXPECT_EQ(f->col(), 2);
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("123456789"));
    EXPECT_EQ(f->HistogramLevel, 2);
    EXPECT_TRUE(f->List3->item(0)->text().startsWith(QStringLiteral("レベル2 今まで66667回")));
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_EQ(written(), kHeader + QStringLiteral("\r\n45,7,30,3,1,5,0,7,1,,,\r\n50,123456789,40,4,1.5,0,0,7,1,,,\r\n"
                                                  "40,80,50,5,2,0,0,14,1,a,b,c\r\n"));
}

// Another program holds the results file while the distribution is to be drawn: the editor waits for
// it with the screen alive, and the teacher types on. The keys land whole and in order; the waiting
// distribution is never begun again from within its own wait, and is drawn once the file is free.
struct WhileTheFileIsHeld {
    static inline QWidget* editor = nullptr;
    static inline int holder = -1;        // the other program's hold on the file
    static inline int backOffs = 0;
    static inline std::int64_t lastBackOff = 0;
    static inline int begunWithinAWait = 0;
    static void backOff(fw::LockWait) {
        ++backOffs;
        lastBackOff = plat::tickMs();
        if (backOffs <= 2) for (const QChar c : QString::number(backOffs + 1)) tsupport::postKey(editor, c);
        if (backOffs == 4) {
            ::close(holder);
            holder = -1;
        }
    }
    static void beforeLock() {
        if (lastBackOff != 0 && plat::tickMs() - lastBackOff < fw::LockedFileWaitMs) ++begunWithinAWait;
    }
};

TEST_F(CriteriaEditor, KeysTypedWhileTheDistributionWaitsForTheFileLandInOrder) {
    install();
    env.clock.autoStepMs = 1;   // the waits for the file come to an end
    tsupport::writeResults(inst.resultsFile(), {tsupport::resultRecord(QDate(2026, 6, 1), 1, 1, 35)});
    teacher::FrmTimeData* f = open();
    using W = WhileTheFileIsHeld;
    W::editor = f->Gridinputtext;
    W::holder = tsupport::lockForWriting(QFile::encodeName(inst.resultsFile()).constData());
    ASSERT_GE(W::holder, 0);
    fw::resultsLockWaitHook = &W::backOff;
    fw::beforeResultsLockHook = &W::beforeLock;
    tsupport::postKey(f->Gridinputtext, u' ');
    tsupport::postKey(f->Gridinputtext, u'1');
    for (int i = 0; i < 5; ++i) plat::doEvents();
    fw::resultsLockWaitHook = nullptr;
    fw::beforeResultsLockHook = nullptr;
    if (W::holder >= 0) ::close(W::holder);

    EXPECT_EQ(W::backOffs, 4);
    EXPECT_EQ(W::begunWithinAWait, 0);
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("123"));
    EXPECT_EQ(f->List3->item(0)->text(), QStringLiteral("レベル1 今まで1回  （★=1）"));
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_TRUE(written().contains(QStringLiteral("\r\n123,120,30,")));
}

// A value its use cannot hold is refused when saving, with the cursor on it and the file as it was:
// a 最低Time of 500000000, five times which (the run's time limit) does not fit the run's clock, and
// values past what their column is read into. The largest 最低Time that fits is saved.
TEST_F(CriteriaEditor, AValueItsUseCannotHoldIsRefused) {
    install();
    const QString before = written();
    struct Case { int col; const char* typed; const char* message; };
    for (const Case& c :
         {Case{2, "500000000",
               "レベル1の最低Time「500000000」は大きすぎます。この５倍が時間切れの秒数になるので、429496729までにしてください。"},
          Case{2, "429496730",
               "レベル1の最低Time「429496730」は大きすぎます。この５倍が時間切れの秒数になるので、429496729までにしてください。"},
          Case{1, "3000000000",
               "レベル1の目標Time「3000000000」は大きすぎます。-2147483648から2147483647までの数にしてください。"},
          Case{4, "40000", "レベル1のｸﾘｱ回数「40000」は大きすぎます。-32768から32767までの数にしてください。"},
          Case{5, "1e39", "レベル1のﾎﾟｲﾝﾄ倍率「1e39」は大きすぎます。"}}) {
        SCOPED_TRACE(c.typed);
        teacher::FrmTimeData* f = open();
        for (int i = 1; i < c.col; ++i) key(f, Qt::Key_Right);
        key(f, Qt::Key_Space);
        type(f, QString::fromUtf8(c.typed));
        key(f, Qt::Key_Down);
        env.boxes.shown.clear();
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(env.boxes.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(written(), before);
        EXPECT_EQ(f->row(), 1);
        EXPECT_EQ(f->col(), c.col);
        plat::unloadAllForms();
        plat::doEvents();
    }
    teacher::FrmTimeData* f = open();
    key(f, Qt::Key_Right);
    key(f, Qt::Key_Space);
    type(f, QStringLiteral("429496729"));
    env.boxes.shown.clear();
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    EXPECT_TRUE(written().contains(QStringLiteral("\r\n60,429496729,30,")));
    EXPECT_EQ(fw::S().criteria.PassLineTime[1], 429496729);
}

// A character the criteria file (CP932) cannot hold is never written as "?". Typed, it is refused as
// it is typed, as "," is; in a file saved as UTF-8 or UTF-16, or as a byte read as no character, the
// save refuses with the cursor on it, naming level and column, and leaves the file as it was.
TEST_F(CriteriaEditor, ACharacterTheFileCannotHoldIsRefused) {
    install();
    teacher::FrmTimeData* f = open();
    for (int i = 1; i < 10; ++i) key(f, Qt::Key_Right);
    QTest::sendKeyEvent(QTest::Click, f->Gridinputtext, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    type(f, QStringLiteral("ab"));
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("レベル1の10列目の「é」はファイルに書けない文字です。"));
    EXPECT_EQ(f->cellText(1, 10), QStringLiteral("ab"));
    QTest::mouseClick(f->Command3, Qt::LeftButton);
    EXPECT_TRUE(written().contains(QStringLiteral("\r\n60,120,30,3,1,5,0,7,1,ab,,\r\n")));
    plat::unloadAllForms();
    plat::doEvents();

    const QString text = QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,\r\n"
                                        "60,120,30,3,1,5,0,7,1,,,\r\n"
                                        "50,100,40,4,1.5,0,0,7,1,,café,\r\n");
    const QString cafe = QStringLiteral("レベル2の11列目の「é」はファイルに書けない文字です。");
    const QString unread = QStringLiteral("レベル2の11列目に、ファイルから読めなかった文字があります。入れ直してください。");
    struct FileCase { const char* saved; QByteArray bytes; QString message; };
    const FileCase files[] = {
        {"UTF-8", text.toUtf8(), cafe},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), cafe},
        {"UTF-16 LE", tsupport::utf16Bytes(text, true), cafe},
        {"UTF-16 BE", tsupport::utf16Bytes(text, false), cafe},
        // "é" as Latin-1 beside CP932: no character in either.
        {"CP932 with a stray byte", plat::toCp932(text).replace("caf?", "caf\xE9"), unread},
    };
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.saved);
        tsupport::Installation::writeBytes(file(), c.bytes);
        f = open();
        ASSERT_EQ(f->CriteriaRowCount, 2);
        env.boxes.shown.clear();
        QTest::mouseClick(f->Command3, Qt::LeftButton);
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(env.boxes.shown[0].text, c.message);
        EXPECT_EQ(tsupport::Installation::readBytes(file()), c.bytes);
        EXPECT_EQ(f->row(), 2);
        EXPECT_EQ(f->col(), 11);
        plat::unloadAllForms();
        plat::doEvents();
    }
}

// The headings of row 0 stay in view while the grid scrolls through 35 levels, moved by the arrow
// keys, the scroll bar's arrow or the wheel; a row moved to shows whole below them, and the editor of
// a cell scrolled under them is hidden there with it.
TEST_F(CriteriaEditor, TheHeadingRowStaysInViewWhileTheGridScrolls) {
    install();
    QStringList lines{kHeader};
    for (int i = 1; i <= 35; ++i) lines << QStringLiteral("%1,%2,60,3,1.5,0,0,7,1,,,").arg(30 + i).arg(600 + i);
    tsupport::Installation::writeText(file(), lines);
    teacher::FrmTimeData* f = open();
    f->resize(1024, 768);
    f->show();
    plat::doEvents();
    QTableWidget* grid = f->MSFlexGrid1;
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The band of the screen where the headings show, and the cells below it.
    const QRect cells = grid->viewport()->geometry();
    const int headingHeight = grid->rowHeight(0);
    const QRect band(grid->mapTo(f, cells.topLeft()), QSize(cells.width(), headingHeight));
    const QRect below(0, headingHeight, cells.width(), cells.height() - headingHeight);
    auto shown = [](QWidget* w, const QRect& r) { return w->grab(r).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage atTop = shown(f, band);
    // What shows there is the grid's own row 0.
    EXPECT_EQ(atTop, shown(grid->viewport(), QRect(QPoint(0, 0), band.size())));

    for (int i = 0; i < 34; ++i) key(f, Qt::Key_Down);
    plat::doEvents();
    ASSERT_EQ(f->row(), 35);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(shown(f, band), atTop);
    EXPECT_TRUE(below.contains(f->Gridinputtext->geometry()));
    EXPECT_EQ(f->Gridinputtext->text(), QStringLiteral("65"));

    // Back up to level 1, one key at a time.
    for (int i = 0; i < 34; ++i) {
        key(f, Qt::Key_Up);
        plat::doEvents();
        EXPECT_TRUE(below.contains(f->Gridinputtext->geometry())) << f->row();
        EXPECT_EQ(shown(f, band), atTop) << f->row();
    }
    EXPECT_EQ(bar->value(), 0);

    // The scroll bar's lower arrow: level 1 goes under the headings, its editor with it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() / 2));
    plat::doEvents();
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(shown(f, band), atTop);

    // The wheel scrolls on.
    QWheelEvent down(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid->viewport(), &down);
    plat::doEvents();
    EXPECT_GT(bar->value(), 1);
    EXPECT_EQ(shown(f, band), atTop);
}

// FracSub1: the teacher reaches the editor from the board without a key file; its help is reworded;
// leaving shows the board again.
TEST_F(CriteriaEditor, FracSub1TeacherOpensTheEditorFromTheBoard) {
    install(&programs::FracSub1::install, false);
    plat::registerForm(QStringLiteral("MainFrm"), [] { return new Stand(QStringLiteral("MainFrm")); });
    const QByteArray settings = tsupport::Installation::readBytes(inst.common + QStringLiteral("共通データ.txt"));
    auto& st = fw::S();
    st.pupil.CurrentPupil = 99;
    st.pupil.CurrentPupilName = QStringLiteral("師匠").leftJustified(20, u' ');
    st.identity.LevelCount = 3;
    st.identity.LastLevel = 3;
    fw::ComputeResultStatistics();
    plat::showForm(QStringLiteral("seisekitime1"));
    auto* board = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    QTest::mouseClick(board->Command8, Qt::LeftButton);
    QTest::mouseClick(board->Command10[1], Qt::LeftButton);
    plat::doEvents();
    teacher::FrmTimeData* f = plat::loaded<teacher::FrmTimeData>(QStringLiteral("FrmTimeData"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("seisekitime1")));
    struct Step { int col; const char* help; };
    for (const Step& s : {Step{2, "合格最低ラインタイム\n  この５倍が時間切れになります"},
                          Step{3, "目標ポイント\n　　 目標ポイント"}, Step{4, "目標回数\n　　 目標回数"},
                          Step{5, "ポイント倍率\n  ポイントを何倍にして加算するか\n  むずかしいレベルや生徒のいやがるレベルは高くしてください"}}) {
        key(f, Qt::Key_Right);
        EXPECT_EQ(f->col(), s.col);
        EXPECT_EQ(f->Label3->text(), QString::fromUtf8(s.help));
    }
    QTest::mouseClick(f->Command4, Qt::LeftButton);
    plat::doEvents();
    EXPECT_TRUE(plat::loadedFormNames().contains(QStringLiteral("seisekitime1")));
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("FrmTimeData")));
    EXPECT_EQ(tsupport::Installation::readBytes(inst.common + QStringLiteral("共通データ.txt")), settings);
}

}  // namespace
