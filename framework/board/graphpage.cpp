/*
 * Runs the graph panel on the board's Picture11, on the screen or on A4 paper. The constructor
 * lays out the visible controls plus hidden buttons that only code clicks. A drawing goes from
 * Command17Click, Command24Click or a list click through guarded and drawChosen to Command21Click.
 * Command21Click stacks the selected levels into slots, and for each slot calls Command23Click
 * twice to fill Figures from the rankings, then Command19Click to read records and paint one
 * graph. These handlers talk through the Graph* fields, so GraphTarget, GraphTop, GraphLevel and
 * GraphPupil must be set before Command19Click runs. Several steps yield, so QPointer checks end
 * the work once the page is gone.
 */
#include "framework/board/graphpage.h"

#include "framework/board/boardrules.h"
#include "framework/board/otherpupils.h"
#include "framework/board/rankings.h"
#include "framework/board/seisekitime1.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/screens.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace board {

// Each row moves down by 0.3H from 0.05H. For H=1000 the tops are 50, 350 and 650; a fourth row
// reaches 950, which is above 900, so it starts a new page at 50. The level is row + levelOffset -
// 1, so row 1 with offset 1 gives level 1.
std::vector<GraphSlot> GraphSlots(const std::vector<int>& rows, int levelOffset, int levelCount, double H) {
    std::vector<GraphSlot> out;
    double top = 0.05 * H - 0.3 * H;
    for (int r : rows) {
        GraphSlot s;
        top += 0.3 * H;
        if (top > 3 * (0.3 * H)) {
            s.newPage = true;
            top = 0.05 * H;
        }
        s.top = top;
        s.level = r + levelOffset - 1;
        // The first level outside 1..levelCount ends the list, so every row after it is dropped as
        // well.
        if (s.level > levelCount || s.level < 1) break;
        out.push_back(s);
    }
    return out;
}

namespace {

// The button is parented to the panel and never shown; only code clicks it.
QPushButton* hiddenButton(QWidget* parent, const QString& name, const QString& caption = QString()) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->hide();
    return b;
}

}  // namespace

GraphPage::GraphPage(seisekitime1* board) : QObject(board), board_(board) {
    QWidget* p11 = board->Picture11;
    plat::setBackColor(p11, 0x80FF);
    board->place(p11, 120, 1740, 15120, 9660);

    Picture12 = new plat::KeptPicture(p11);
    Picture12->setObjectName(QStringLiteral("Picture12"));
    Picture12->backColor = 0xFFFF80;
    board->place(Picture12, 120, 120, 10680, 9420);
    Picture12->setTwipsSize(10680, 9420);

    Label27 = new QLabel(QStringLiteral("ﾚﾍﾞﾙ"), p11);
    Label27->setObjectName(QStringLiteral("Label27"));
    Label27->setAlignment(Qt::AlignCenter);
    board->place(Label27, 10920, 120, 900, 300);
    board->setFont(Label27, 9.75, true);

    List3 = new QListWidget(p11);
    List3->setObjectName(QStringLiteral("List3"));
    List3->setSelectionMode(QAbstractItemView::ExtendedSelection);
    board->place(List3, 10920, 420, 900, 3900);
    board->setFont(List3, 11.25, true);

    List2 = new QListWidget(p11);
    List2->setObjectName(QStringLiteral("List2"));
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List2->setSortingEnabled(true);
    board->place(List2, 11940, 420, 3060, 6000);
    board->setFont(List2, 9.75);
    List2->hide();

    Command25 = new QPushButton(QStringLiteral("他の人のデータを見る"), p11);
    Command25->setObjectName(QStringLiteral("Command25"));
    board->place(Command25, 11940, 420, 3060, 900);
    board->setFont(Command25, 9.75, true);

    const char* c24[] = {"表示", "印刷"};
    for (int i = 0; i < 2; ++i) {
        Command24[i] = new QPushButton(QString::fromUtf8(c24[i]), p11);
        Command24[i]->setObjectName(QStringLiteral("Command24(%1)").arg(i));
        board->place(Command24[i], 10920 + i * 2100, 6600, 1980, 600);
        board->setFont(Command24[i], 11, true);
        // The index is captured by value, so each button passes its own 0 or 1.
        connect(Command24[i], &QPushButton::clicked, this, [this, i] { Command24Click(i); });
        Command21[i] = hiddenButton(p11, QStringLiteral("Command21(%1)").arg(i), QString::fromUtf8(c24[i]));
        connect(Command21[i], &QPushButton::clicked, this, [this, i] { Command21Click(i); });
        Command23[i] = hiddenButton(p11, QStringLiteral("Command23(%1)").arg(i));
        // The result of Command23Click is thrown away here; it only matters inside Command21Click.
        connect(Command23[i], &QPushButton::clicked, this, [this, i] { std::ignore = Command23Click(i); });
    }
    // The paper button stays hidden until ShowPrintButtonFor shows it.
    Command24[1]->hide();
    Command18 = new QPushButton(QStringLiteral("戻る"), p11);
    Command18->setObjectName(QStringLiteral("Command18"));
    board->place(Command18, 10920, 7440, 4080, 600);
    board->setFont(Command18, 11, true);

    Command19 = hiddenButton(p11, QStringLiteral("Command19"));
    Command20 = hiddenButton(p11, QStringLiteral("Command20"), QStringLiteral("印刷"));
    Command22 = hiddenButton(p11, QStringLiteral("Command22"));
    // Only slots 1 and 2 are created, because List4 is indexed by RankMode.
    for (int i = 1; i <= 2; ++i) {
        List4[i] = new QListWidget(p11);
        List4[i]->setObjectName(QStringLiteral("List4(%1)").arg(i));
        List4[i]->hide();
    }

    connect(Command25, &QPushButton::clicked, this, [this] { Command25Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18Click(); });
    connect(Command19, &QPushButton::clicked, this, [this] { Command19Click(); });
    connect(Command22, &QPushButton::clicked, this, [this] { std::ignore = Command22Click(); });
    // The board's graph button runs Command17Click.
    connect(board->Command17, &QPushButton::clicked, this, [this] { Command17Click(); });
    connect(List2, &QListWidget::itemSelectionChanged, this, [this] { listClicked(false); });
    // Changes in the level list are ignored while the panel is hidden, so filling it off screen
    // draws nothing.
    connect(List3, &QListWidget::itemSelectionChanged, this, [this] { listClicked(true); });
}

GraphPage::~GraphPage() {
    // A print job the board leaves behind is dropped, not half sent.
    if (GraphPrinting == 1 && plat::printer().inDocument()) plat::printer().killDoc();
}

int GraphPage::levelCount() const { return fw::S().identity.LevelCount; }

void GraphPage::ShowPrintButtonFor(const QString& pupilName) {
    Command24[1]->setVisible(MayPrintFor(pupilName));
}

// One drawing at a time: a button pressed meanwhile is dropped, a list clicked meanwhile is drawn
// once the drawing is done.
void GraphPage::guarded(const std::function<void()>& work) {
    if (busy_) return;
    QPointer<GraphPage> self(this);
    busy_ = true;
    again_ = false;
    work();
    // The work may yield and the page may be deleted meanwhile; if so, no member is touched again.
    if (!self) return;
    // List clicks that arrive during the work only set again_. They are replayed here as a screen
    // drawing until none are left.
    while (again_) {
        again_ = false;
        drawChosen(0);
        if (!self) return;
    }
    busy_ = false;
}

void GraphPage::listClicked(bool levelList) {
    // selecting_ is set while code changes the selection, so those changes do not draw.
    if (selecting_) return;
    if (levelList && !board_->Picture11->isVisible()) return;
    if (busy_) {
        again_ = true;
        return;
    }
    guarded([this] { drawChosen(0); });
}

void GraphPage::Command17Click() {
    guarded([this] {
        GraphPupil = fw::S().pupil.CurrentPupil;
        selecting_ = true;
        List2->hide();
        Command25->show();
        List2->clearSelection();
        // Selects the first three level rows (at most as many as the list holds), clears any
        // chosen other pupils, resets the offset and font, and then draws on the screen.
        for (int r = 0; r < 3 && r < List3->count(); ++r) List3->item(r)->setSelected(true);
        selecting_ = false;
        GraphFontSize = 6;
        GraphLevelOffset = 1;
        Command21Click(0);
    });
}

bool GraphPage::Command21Click(int index) {
    QPointer<GraphPage> self(this);
    plat::Printer& pr = plat::printer();
    // Index 0 draws on Picture12; any other index draws on the printer.
    if (index != 0) {
        GraphPrinting = 1;
        GraphTarget = &pr;
        pr.drawWidth = 30;
        pr.setPaperSize(plat::Printer::PaperA4);
        pr.setOrientation(plat::Printer::Portrait);
        // One sheet each: copies asked for a worksheet earlier are not for the graphs.
        pr.setCopies(1);
        pr.fontSize = 6;
        pr.fontName = Picture12->fontName;
        // A teacher printing a class tells the jobs in the queue apart by the pupil's name.
        const auto& st = fw::S();
        pr.setDocName(fw::TrimBlanks(st.roster.RosterNames[std::size_t(std::clamp(GraphPupil, 0, fw::MaxPupil))]) +
                      u' ' + st.identity.ProgramTitle);
    } else {
        GraphPrinting = 0;
        GraphTarget = Picture12;
        Picture12->drawWidth = 5;
        Picture12->fontSize = GraphFontSize;
    }
    board_->moveTo(board_->Picture11, 120, 1740);
    // Only the screen picture is cleared; the printer starts each job on a blank sheet.
    if (GraphPrinting == 0) Picture12->cls();

    std::vector<int> rows;
    // Row numbers are counted from 1, as GraphSlots expects.
    for (int r = 1; r <= List3->count(); ++r)
        if (List3->item(r - 1)->isSelected()) rows.push_back(r);
    // Slot tops scale with the target's height, so the screen and the A4 page each hold three
    // graphs.
    const double H = GraphTarget->height();
    bool ok = true;
    for (const GraphSlot& s : GraphSlots(rows, GraphLevelOffset, levelCount(), H)) {
        if (s.newPage) {
            if (GraphPrinting == 0) Picture12->cls();
            else if (!pr.newPage()) {
                ok = false;
                break;
            }
        }
        GraphTop = s.top;
        GraphLevel = s.level;
        if (!Command23Click(0)) return false;
        if (!Command23Click(1)) return false;
        const bool drawn = Command19Click();
        // Command19Click yields, so the page may be gone after it returns.
        if (!self) return false;
        if (!drawn) {
            ok = false;
            break;
        }
    }
    // A print job is sent only when every slot was drawn; otherwise it is killed.
    if (GraphPrinting == 1) {
        if (ok) ok = pr.endDoc();
        else pr.killDoc();
    }
    return ok;
}

void GraphPage::Command24Click(int index) {
    guarded([this, index] { drawChosen(index); });
}

void GraphPage::drawChosen(int index) {
    QPointer<GraphPage> self(this);
    std::vector<int> pupils;
    for (int r = 0; r < List2->count(); ++r)
        if (List2->item(r)->isSelected()) pupils.push_back(PupilOfOtherPupilsRow(List2->item(r)->text()));
    if (pupils.empty()) {
        // With no other pupil chosen, the graphs are drawn for the current GraphPupil.
        Command21Click(index);
        return;
    }
    for (int p : pupils) {
        GraphPupil = p;
        // After a failed job the rest would fail the same way.
        if (!Command21Click(index) || !self) return;
    }
}

void GraphPage::Command25Click() {
    Command25->hide();
    List2->show();
}

void GraphPage::Command18Click() { board_->Picture11->hide(); }

bool GraphPage::Command19Click() {
    auto& st = fw::S();
    // There is no target until Command21Click has set one.
    if (!GraphTarget) return false;
    // The read may wait for the file, yielding: the bar is held so that a board gone meanwhile is
    // never reached.
    const QPointer<QProgressBar> bar = board_->ProgressBar2;
    bar->setValue(0);
    // The bar's maximum is 1.1 × (count + 1), capped at half of the int range; 999 records give
    // 1100.
    const auto opened = [bar](std::int64_t n) {
        const double top = std::min<double>((double(n) + 1) * 1.1, std::numeric_limits<int>::max() / 2);
        if (bar) bar->setMaximum(int(std::lround(top)));
    };
    const auto progress = [bar](std::int64_t no) {
        // Progress is clamped to the maximum, so a record number past it fills the bar.
        if (bar) bar->setValue(int(std::min<std::int64_t>(no, bar->maximum())));
    };
    const QPointer<GraphPage> self(this);
    const GraphWindow window = ReadGraphWindow(opened, progress);
    if (!self) return false;
    // The day window is stored on the board even when the read failed.
    st.board.RecordDayWindow = GraphDayWindow;
    if (!window.ok) return false;

    // These clamped copies only index the arrays; the GraphInput gets the unclamped values.
    const int p = std::clamp(GraphPupil, 0, fw::MaxPupil);
    const int level = std::clamp(GraphLevel, 0, fw::MaxLevel);
    GraphInput in;
    in.width = GraphTarget->width();
    in.height = GraphTarget->height();
    in.top = GraphTop;
    in.printing = GraphPrinting == 1;
    in.fontSize = GraphFontSize;
    in.pupil = GraphPupil;
    in.level = GraphLevel;
    in.levelCount = levelCount();
    in.heading = st.roster.RosterNames[std::size_t(p)];
    // If Label3 has no entry for the level, the title carries an empty level name.
    const QString levelName = level < int(board_->Label3.size()) ? board_->Label3[std::size_t(level)]->text() : QString();
    in.title = st.identity.ProgramTitle + u' ' + levelName;
    const int grade = fw::SchoolGrade(st.roster.SchoolYear, st.roster.RosterBirthYears[std::size_t(p)]);
    // The pupil is plotted only when their grade falls in the group chosen in Combo1.
    in.plotted = fw::GradeInSelectedGroup(grade, board_->Combo1->currentText()).value_or(0) == 1;
    in.now = plat::oaToday() + plat::oaTimeOfDay();
    in.dayWindow = GraphDayWindow;
    // Figures for the level were filled by the two Command23Click calls in Command21Click.
    in.figures = Figures[std::size_t(level)];
    in.foreColor = GraphTarget->foreColor;
    const GraphDrawing g = BuildGraph(in, window.records);

    board_->Picture11->raise();
    board_->Picture11->show();
    if (!plat::yieldFor(this)) return false;
    // The pen is 30 wide for paper and 5 for the screen, as in Command21Click. Afterwards the font
    // size is set back to GraphFontSize.
    GraphTarget->drawWidth = in.printing ? 30 : 5;
    PaintGraph(*GraphTarget, g);
    GraphTarget->fontSize = GraphFontSize;
    if (!plat::yieldFor(this)) return false;
    board_->Picture1->setEnabled(true);
    return true;
}

bool GraphPage::Command22Click() {
    const auto& b = fw::S().board;
    std::vector<int> pupils;
    // RankingRows fills pupils in step with rows, so pupils[i] belongs to rows[i].
    const QStringList rows = RankingRows(GraphLevel, RankMode, b.PointsOrder, board_->Combo1->currentText(),
                                         RankRowStyle::Graph, &pupils);
    QListWidget* list = List4[std::size_t(RankMode)];
    list->clear();
    // This yields between clearing and filling; false means the drawing must stop.
    if (!plat::yieldFor(this)) return false;
    // Each row keeps its pupil's number (the list's ItemData), by which the summary finds it.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto* item = new QListWidgetItem(rows[i]);
        item->setData(Qt::UserRole, pupils[std::size_t(i)]);
        list->addItem(item);
    }
    // No row is left selected or current, so the list's rows are all that is kept.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    return true;
}

bool GraphPage::Command23Click(int index) {
    // Indexes other than 0 and 1 do nothing and count as success.
    if (index != 0 && index != 1) return true;
    const int level = std::clamp(GraphLevel, 0, fw::MaxLevel);
    // Index 0 ranks by points and index 1 by time; RankMode also picks the List4 used below.
    RankMode = index == 0 ? fw::RankValueKind::Points : fw::RankValueKind::Time;
    if (!Command22Click()) return false;
    if (!plat::yieldFor(this)) return false;
    GraphRanking ranking;
    QListWidget* list = List4[std::size_t(RankMode)];
    for (int r = 0; r < list->count(); ++r) {
        ranking.rows << list->item(r)->text();
        ranking.pupils.push_back(list->item(r)->data(Qt::UserRole).toInt());
    }
    // The ranking is read back from the list rows and their stored pupil numbers. It is handed to
    // TakePointsFigures or TakeTimeRank, which write into the level's Figures.
    if (index == 0) TakePointsFigures(ranking, GraphPupil, Figures[std::size_t(level)]);
    else TakeTimeRank(ranking, GraphPupil, Figures[std::size_t(level)]);
    return true;
}

void GraphPage::LoadOtherPupilsList() {
    const auto rows = ReadOtherPupils();
    // The list is refilled with the selection signal muted. If ReadOtherPupils fails, the list is
    // left empty.
    selecting_ = true;
    List2->clear();
    if (rows) List2->addItems(*rows);
    selecting_ = false;
}

void GraphPage::OwnTimesChosen() {
    LoadOtherPupilsList();
    selecting_ = true;
    List3->clear();
    // The level list shows 1..levelCount. Its row r, counted from 1, maps to level r once
    // GraphLevelOffset is 1.
    for (int i = 1; i <= levelCount(); ++i) List3->addItem(QString::number(i));
    selecting_ = false;
    GraphLevel = 1;
    GraphPupil = fw::S().pupil.CurrentPupil;
}

}  // namespace board
