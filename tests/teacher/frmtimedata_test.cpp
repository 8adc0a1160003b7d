// The criteria editor driven by keys as the teacher drives it: moving in the grid, typing, clearing
// and copying cells, saving, reloading and leaving; and the way in from the board of FracSub1.
#include "framework/board/seisekitime1.h"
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
#include "tests/support/results_support.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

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
