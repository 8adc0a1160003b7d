#include "framework/teacher/FrmTimeData.h"

#include "framework/foundation/results.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/criteria.h"
#include "framework/foundation/state.h"
#include "framework/teacher/criteriaedit.h"
#include "platform/records.h"
#include "platform/screens.h"

#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>
#include <numeric>
#include <tuple>

namespace teacher {
namespace {

const QString kCaution = QStringLiteral("注意");
constexpr int Columns = 13;
constexpr std::uint32_t FixedCellColour = 0xC0C0C0;
constexpr std::uint32_t ChangedCellColour = 0x00FFFF;   // yellow

plat::PictureBox* panel(QWidget* parent, const QString& name, std::uint32_t back) {
    auto* p = new plat::PictureBox(parent);
    p->setObjectName(name);
    plat::setBackColor(p, back);
    return p;
}

// A distribution list's first line is its heading: where the list is narrower than the heading, the
// heading goes on in a second line rather than losing its end.
class HeadingWraps : public QStyledItemDelegate {
public:
    explicit HeadingWraps(QListWidget* list) : QStyledItemDelegate(list), list_(list) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.row() != 0) return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem o(option);
        o.rect = QRect(0, 0, list_->viewport()->width(), 1);
        return QStyledItemDelegate::sizeHint(o, index);
    }
    // A row is as wide as the list's widest line, which may run past the list's right edge; the
    // heading is broken to the part that shows.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        if (index.row() == 0) o.rect.setWidth(std::min(o.rect.width(), list_->viewport()->width()));
        QStyledItemDelegate::paint(p, o, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(o, index);
        if (index.row() == 0) o->features |= QStyleOptionViewItem::WrapText;
    }

private:
    QListWidget* list_;
};

// Row 0 of the grid, the headings, as a fixed row: a view of the grid's own cells, one row high, over
// the top of the grid's cells. It shows row 0 whatever row the grid scrolls to.
class HeadingRow : public QTableView {
public:
    explicit HeadingRow(QTableWidget* grid) : QTableView(grid), grid_(grid), cells_(grid->viewport()) {
        setObjectName(QStringLiteral("HeadingRow"));
        setModel(grid->model());
        setFrameShape(QFrame::NoFrame);
        horizontalHeader()->hide();
        horizontalHeader()->setMinimumSectionSize(1);
        verticalHeader()->hide();
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextElideMode(Qt::ElideNone);
        setWordWrap(false);
        // Above the grid's cells, below its scroll bars.
        cells_->stackUnder(this);
        cells_->installEventFilter(this);
        connect(grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { follow(); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { follow(); });
        connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, [this](int row) {
            if (row == 0) follow();
        });
        connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    }
    // The grid's column widths and row 0's height, over the top of its cells.
    void follow() {
        for (int r = 1; r < grid_->rowCount(); ++r) setRowHidden(r, true);
        for (int c = 0; c < grid_->columnCount(); ++c) setColumnWidth(c, grid_->columnWidth(c));
        setRowHeight(0, grid_->rowHeight(0));
        const QRect cells = cells_->geometry();
        setGeometry(cells.x(), cells.y(), cells.width(), std::min(cells.height(), grid_->rowHeight(0)));
        horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
        setVisible(grid_->rowCount() > 0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == cells_ && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) follow();
        return false;
    }

private:
    QTableWidget* grid_;
    QWidget* cells_;   // the grid's viewport
};

// The criteria grid, its row 0 kept in view. A row scrolled to the top of the cells lies under the
// headings: a row the grid scrolls to is brought out below them.
class CriteriaGrid : public QTableWidget {
public:
    explicit CriteriaGrid(QWidget* parent) : QTableWidget(parent) {
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        heading = new HeadingRow(this);
    }
    // Gone before the grid is taken apart, never following a grid half gone.
    ~CriteriaGrid() override { delete heading; }
    HeadingRow* heading = nullptr;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        QTableWidget::scrollTo(index, hint);
        if (index.row() >= 1 && rowViewportPosition(index.row()) < rowHeight(0))
            verticalScrollBar()->setValue(index.row() - 1);   // the scroll is by rows
    }
};

}  // namespace

FrmTimeData::FrmTimeData() : plat::Form(fw::screen::FrmTimeData) {
    setWindowTitle(QStringLiteral("Form1"));
    plat::setBackColor(this, 0xC0FFC0);

    // Behind the editor layer; none of these acts.
    Label2 = label(QStringLiteral("Label2"), QString(), 1200, 1200, 9000, 1200, 14);
    Command6 = button(QStringLiteral("Command6"), QStringLiteral("戻る"), 12600, 9960, 2040, 900, 14);

    Picture1 = panel(this, QStringLiteral("Picture1"), 0xC0FFC0);
    Picture1->hide();
    auto labelOn = [this](QWidget* parent, const QString& name, const QString& caption, int l, int t, int w, int h,
                          double pt) {
        auto* x = new QLabel(caption, parent);
        x->setObjectName(name);
        place(x, l, t, w, h);
        setFont(x, pt);
        return x;
    };
    Label4 = labelOn(Picture1, QStringLiteral("Label4"), QString(), 0, 0, plat::DesignWidth, 300, 9);
    plat::setBackColor(Label4, 0x00C000);
    Label5 = labelOn(Picture1, QStringLiteral("Label5"), QStringLiteral("成績の基準となるデータを変更できます"), 240,
                     360, 12000, 720, 24);

    auto* grid = new CriteriaGrid(Picture1);
    MSFlexGrid1 = grid;
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setColumnCount(Columns);
    MSFlexGrid1->horizontalHeader()->hide();
    // The widths are the grid's own rule's: the style's least width would widen an empty column
    // past the grid's right edge.
    MSFlexGrid1->horizontalHeader()->setMinimumSectionSize(1);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    MSFlexGrid1->setFocusPolicy(Qt::NoFocus);
    MSFlexGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A grid clips what does not fit, without an ellipsis, so a heading's first characters show.
    MSFlexGrid1->setTextElideMode(Qt::ElideNone);
    MSFlexGrid1->setWordWrap(false);
    place(MSFlexGrid1, 240, 1200, 8400, 7920);
    setFont(MSFlexGrid1, 10);
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int r, int c) { MSFlexGrid1_Click(r, c); });
    connect(grid->heading, &QTableView::clicked, this, [this](const QModelIndex& i) { MSFlexGrid1_Click(0, i.column()); });
    connect(MSFlexGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (Gridinputtext->isVisible()) PlaceCellEditor();
    });

    // On the grid's cells: scrolled with them, and hidden under the headings or past the grid's edge
    // where its cell is.
    Gridinputtext = new QLineEdit(MSFlexGrid1->viewport());
    Gridinputtext->setObjectName(QStringLiteral("Gridinputtext"));
    Gridinputtext->setFrame(false);
    Gridinputtext->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    plat::setBackColor(Gridinputtext, 0x80FF80);
    setFont(Gridinputtext, 12);
    Gridinputtext->hide();
    connect(Gridinputtext, &QLineEdit::textChanged, this, [this] { TextToGrid転送(); });

    Label6 = labelOn(Picture1, QStringLiteral("Label6"), QStringLiteral("列の説明"), 240, 9240, 1500, 360, 10);
    Label3 = labelOn(Picture1, QStringLiteral("Label3"), QString(), 240, 9600, 8400, 1200, 15.75);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setWordWrap(true);

    auto buttonOn = [this](const QString& name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, Picture1);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        place(b, left, 10680, 2400, 600);
        setFont(b, 12);
        return b;
    };
    Command2 = buttonOn(QStringLiteral("Command2"), QStringLiteral("元に戻す"), 10080);
    Command3 = buttonOn(QStringLiteral("Command3"), QStringLiteral("更新記録"), 12600);
    Command4 = buttonOn(QStringLiteral("Command4"), QStringLiteral("戻る"), 12600);
    place(Command2, 8880, 10200, 1920, 660);
    place(Command3, 11040, 10200, 1920, 660);
    place(Command4, 13200, 10200, 1920, 660);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    Label1 = labelOn(Picture1, QStringLiteral("Label1"),
                     QStringLiteral("スペース：セルクリア　　Shift + ↓：セルコピー"), 240, 10920, 8400, 360, 10);

    Picture3 = panel(Picture1, QStringLiteral("Picture3"), 0x004000);
    place(Picture3, 8880, 1200, 6240, 8760);
    Label7 = labelOn(Picture3, QStringLiteral("Label7"), QStringLiteral("現在までの成績度数分布"), 120, 60, 4800, 420,
                     14.25);
    setFont(Label7, 14.25, true);
    plat::setForeColor(Label7, 0xFFFFFF);
    Label9 = labelOn(Picture3, QStringLiteral("Label9"), QStringLiteral("全成績"), 120, 540, 2340, 300, 10);
    Label10 = labelOn(Picture3, QStringLiteral("Label10"), QStringLiteral("最高タイム"), 3180, 540, 2940, 300, 10);
    plat::setForeColor(Label9, 0xFFFFFF);
    plat::setForeColor(Label10, 0xFFFFFF);
    for (auto** l : {&List3, &List4}) {
        *l = new QListWidget(Picture3);
        plat::setBackColor(*l, 0xFFFFC0);
        (*l)->setFocusPolicy(Qt::NoFocus);
        (*l)->setItemDelegate(new HeadingWraps(*l));
        (*l)->setResizeMode(QListView::Adjust);   // the heading wraps anew when the width changes
        // Its 102 lines never fit: a bar that is always there keeps the heading's width steady.
        (*l)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    List3->setObjectName(QStringLiteral("List3"));
    List4->setObjectName(QStringLiteral("List4"));
    place(List3, 120, 900, 2940, 7740);
    place(List4, 3180, 900, 2940, 7740);
    setFont(List3, 12, false, false, QStringLiteral("ＭＳ ゴシック"));
    setFont(List4, 12, false, false, QStringLiteral("ＭＳ ゴシック"));

    // Nothing shows these options; each shows the distribution again.
    Picture4 = panel(Picture1, QStringLiteral("Picture4"), 0xC0FFC0);
    place(Picture4, 8880, 10920, 2400, 480);
    Option1[0] = new QRadioButton(QStringLiteral("度数表示"), Picture4);
    Option1[1] = new QRadioButton(QStringLiteral("度数非表示"), Picture4);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        place(Option1[i], 60 + 1200 * i, 60, 1140, 360);
        connect(Option1[i], &QRadioButton::clicked, this, [this] {
            Picture3->show();
            Command7_Click();
        });
    }
    Option1[0]->setChecked(true);
    Picture4->hide();

    Picture6 = panel(this, QStringLiteral("Picture6"), 0x808000);
    auto* wait = new QLabel(QStringLiteral("Just a moment,please."), Picture6);
    wait->setAlignment(Qt::AlignCenter);
    place(wait, 0, 4800, plat::DesignWidth, 1200);
    setFont(wait, 24);
    Picture6->hide();

    distributionLater_ = new QTimer(this);
    distributionLater_->setSingleShot(true);
    distributionLater_->setInterval(0);
    connect(distributionLater_, &QTimer::timeout, this, [this] { refreshDistribution(); });
}

void FrmTimeData::Load() {
    Label2->setText(QStringLiteral("成績の基準となるデータを変更できます。\nプログラムを選んでください。"));
    place(Picture1, 0, 0, plat::DesignWidth, plat::DesignHeight);
    place(Picture6, 0, 0, plat::DesignWidth, plat::DesignHeight);
}

QString FrmTimeData::cellText(int r, int c) const {
    const QTableWidgetItem* it = MSFlexGrid1->item(r, c);
    return it ? it->text() : QString();
}

void FrmTimeData::setCellText(int r, int c, const QString& text) {
    QTableWidgetItem* it = MSFlexGrid1->item(r, c);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (r == 0 || c == 0) {
            it->setBackground(plat::vbColor(FixedCellColour));
            // Headings start at the cell's left edge, where a clipped one still reads.
            it->setTextAlignment(r == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        }
        it->setFlags(Qt::ItemIsEnabled);
        MSFlexGrid1->setItem(r, c, it);
    }
    it->setText(text);
}

void FrmTimeData::setCurrent(int r, int c) {
    row_ = r;
    col_ = c;
    rowSel_ = r;
    MSFlexGrid1->setCurrentCell(r, c, QItemSelectionModel::NoUpdate);
}

void FrmTimeData::Activate() {
    MSFlexGrid1->setColumnCount(Columns);
    MSFlexGrid1->setRowCount(16);
    Label4->clear();
    Picture1->show();
    reloadGrid();
    setCurrent(std::min(1, lastRow()), 1);
    Gridinputtext->setVisible(lastRow() >= 1);
    fitGrid();
    PlaceCellEditor();
    if (!GridToText転送()) return;
    Command7_Click();
}

void FrmTimeData::reloadGrid() {
    const auto rows = ReadCriteriaRows(fw::CriteriaFilePath());
    readable_ = rows.has_value();
    MSFlexGrid1->clearContents();
    MSFlexGrid1->setRowCount(1);
    const QStringList head = CriteriaHeaderTexts();
    for (int c = 0; c < Columns; ++c) setCellText(0, c, head[c]);
    if (!rows) {
        plat::msgBox(QStringLiteral("「タイム回数データ.txt」が読めません。"), kCaution);
    } else {
        MSFlexGrid1->setRowCount(int(rows->size()) + 1);
        for (int n = 1; n <= int(rows->size()); ++n) {
            setCellText(n, 0, QString::number(n));
            for (int c = 1; c < Columns; ++c) setCellText(n, c, (*rows)[std::size_t(n - 1)].value(c - 1));
        }
    }
    CriteriaRowCount = lastRow();
    fitGrid();
}

// Every column is as wide as its heading and the values it holds need, and the room left over is
// shared out evenly: equal widths cut the longer headings off. Values are measured in the editor's
// larger font, so a value shows whole while it is edited too. Where the headings do not fit so (a
// small screen, a scroll bar beside the grid) they are set a little smaller, down to four fifths;
// where they still do not, the values keep their width and the headings are cut.
void FrmTimeData::fitGrid() {
    QTableWidget* g = MSFlexGrid1;
    const int rowHeight = std::max(1, g->height() / 33);
    for (int r = 0; r < g->rowCount(); ++r) g->setRowHeight(r, rowHeight);

    const int frame = 2 * g->frameWidth();
    int room = g->width() - frame;
    if (g->rowCount() * rowHeight > g->height() - frame)
        room -= g->verticalScrollBar()->sizeHint().width();   // as the grid lays its bar out
    // The cell's text margins on either side, and its grid line.
    const int padding = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 1;
    const QFontMetrics value(Gridinputtext->font());
    std::array<int, Columns> values{};   // with the padding
    for (int c = 0; c < Columns; ++c) {
        for (int r = 1; r < g->rowCount(); ++r)
            values[std::size_t(c)] = std::max(values[std::size_t(c)], value.horizontalAdvance(cellText(r, c)));
        values[std::size_t(c)] += padding;
    }
    auto needs = [&](const QFont& headingFont) {
        const QFontMetrics heading(headingFont);
        std::array<int, Columns> need{};
        for (int c = 0; c < Columns; ++c)
            need[std::size_t(c)] =
                std::max(values[std::size_t(c)], heading.horizontalAdvance(cellText(0, c)) + padding);
        return need;
    };
    QFont headingFont = g->font();   // the form sizes its fonts in pixels
    const int full = QFontInfo(headingFont).pixelSize();
    std::array<int, Columns> need = needs(headingFont);
    auto total = [&need] { return std::accumulate(need.begin(), need.end(), 0); };
    for (int px = full - 1; total() > room && px >= 0.8 * full; --px) {
        headingFont.setPixelSize(px);
        need = needs(headingFont);
    }
    for (int c = 0; c < Columns; ++c)
        if (QTableWidgetItem* it = g->item(0, c)) it->setFont(headingFont);

    const int valuesTotal = std::accumulate(values.begin(), values.end(), 0);
    std::array<int, Columns> width{};
    if (total() <= room) {
        const int spare = room - total();
        for (int c = 0; c < Columns; ++c)
            width[std::size_t(c)] = need[std::size_t(c)] + spare / Columns + (c < spare % Columns ? 1 : 0);
    } else if (valuesTotal <= room) {
        // The values show whole; the headings share what is left, each in proportion to what it
        // lacks, and are cut at their end.
        const int left = room - valuesTotal, lacking = total() - valuesTotal;
        for (int c = 0; c < Columns; ++c)
            width[std::size_t(c)] = values[std::size_t(c)] +
                                    int(std::int64_t(need[std::size_t(c)] - values[std::size_t(c)]) * left / lacking);
    } else {   // values too wide for the grid: each column gives up its share
        for (int c = 0; c < Columns; ++c)
            width[std::size_t(c)] = std::max(1, int(std::int64_t(values[std::size_t(c)]) * room / valuesTotal));
    }
    for (int c = 0; c < Columns; ++c) g->setColumnWidth(c, width[std::size_t(c)]);
}

void FrmTimeData::resizeEvent(QResizeEvent* e) {
    plat::Form::resizeEvent(e);
    // The fonts scale with the form: the columns are measured again, and the editor follows its cell.
    if (!MSFlexGrid1 || !Gridinputtext || MSFlexGrid1->rowCount() == 0) return;
    fitGrid();
    if (Gridinputtext->isVisible()) moveCellEditor();
}

void FrmTimeData::Command2_Click() {
    reloadGrid();
    // The cell under the editor stays where it was, as far as the grid still reaches, and the editor
    // shows what the cell now holds.
    if (lastRow() < 1) {
        Gridinputtext->hide();
        return;
    }
    setCurrent(std::clamp(row_, 1, lastRow()), col_);
    Gridinputtext->show();
    PlaceCellEditor();
    if (!GridToText転送()) return;
    Command7_Click();
}

bool FrmTimeData::Command3_Click() {
    if (!readable_) {
        plat::msgBox(QStringLiteral("「タイム回数データ.txt」が読めなかったので記録しません。"), kCaution);
        return false;
    }
    for (int r = 1; r <= CriteriaRowCount; ++r) {
        for (int c = 1; c < Columns; ++c) {
            const QString problem = CheckCriteriaCell(r, c, cellText(r, c));
            if (problem.isEmpty()) continue;
            plat::msgBox(problem, kCaution);
            setCurrent(r, c);
            PlaceCellEditor();
            if (!GridToText転送()) return false;
            Command7_Click();
            return false;
        }
    }
    Picture6->raise();
    Picture6->show();
    if (!plat::yieldFor(this)) return false;
    setCellText(0, 0, QStringLiteral("レベル"));
    QStringList header;
    for (int c = 1; c < Columns; ++c) header << cellText(0, c);
    std::vector<QStringList> rows;
    for (int r = 1; r <= CriteriaRowCount; ++r) {
        QStringList cells;
        for (int c = 1; c < Columns; ++c) cells << cellText(r, c);
        rows.push_back(cells);
    }
    const QString path = fw::CriteriaFilePath();
    // Written whole through a temporary file: a failure leaves the old file as it was.
    if (!plat::rewriteFile(path, CriteriaFileBytes(header, rows))) {
        Picture6->hide();
        plat::msgBox(QStringLiteral("「タイム回数データ.txt」に記録できませんでした。"), kCaution);
        return false;
    }
    CriteriaDirty = 0;
    if (plat::yieldFor(this)) Picture6->hide();
    // The new values count at once, even should the form have gone during the yield.
    fw::ReadCriteriaFile(path);
    return true;
}

void FrmTimeData::Command4_Click() {
    if (CriteriaDirty == 1 &&
        plat::msgBox(QStringLiteral("データが変更されています。記録しますか？"), kCaution, plat::Buttons::YesNo) ==
            plat::Answer::Yes &&
        !Command3_Click())
        return;   // not written: the teacher stays with the changes
    Picture6->raise();
    Picture6->show();
    plat::showForm(fw::screen::seisekitime1);
    plat::unloadForm(fw::screen::FrmTimeData);
}

void FrmTimeData::TextToGrid転送() {
    if (row_ < 1 || row_ > lastRow()) return;
    const QString text = Gridinputtext->text();
    if (text != cellText(row_, col_)) {
        MSFlexGrid1->item(row_, col_)->setBackground(plat::vbColor(ChangedCellColour));
        CriteriaDirty = 1;
    }
    setCellText(row_, col_, text);
}

bool FrmTimeData::GridToText転送() {
    Gridinputtext->setText(cellText(row_, col_));
    if (!plat::yieldFor(this)) return false;
    Gridinputtext->setCursorPosition(std::min<int>(10, int(Gridinputtext->text().size())));
    return true;
}

void FrmTimeData::moveCellEditor() {
    if (row_ < 1 || row_ > lastRow()) return;
    Gridinputtext->setGeometry(MSFlexGrid1->visualItemRect(MSFlexGrid1->item(row_, col_)));
}

void FrmTimeData::PlaceCellEditor() {
    if (row_ >= 1 && row_ <= lastRow()) {
        moveCellEditor();
        Gridinputtext->raise();
        Gridinputtext->setFocus();
        Gridinputtext->setCursorPosition(std::min<int>(10, int(Gridinputtext->text().size())));
    }
    Label3->setText(ColumnHelp(col_, fw::program().RewordedCriteriaHelp));
}

void FrmTimeData::MSFlexGrid1_Click(int r, int c) {
    // The fixed row and column are no cells to edit.
    if (r >= 1 && c >= 1) setCurrent(r, c);
    PlaceCellEditor();
    Command7_Click();
    std::ignore = GridToText転送();   // the last step
}

bool FrmTimeData::KeyDown(int key, Qt::KeyboardModifiers mods) {
    if (focusWidget() != Gridinputtext || !Gridinputtext->isVisible()) return false;
    if (key == Qt::Key_Escape) return false;
    bool moved = false;
    switch (key) {
    case Qt::Key_Up:
        if (row_ > 1) {
            setCurrent(row_ - 1, col_);
            moved = true;
        }
        break;
    case Qt::Key_Down:
        if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
            if (rowSel_ < lastRow()) {
                ++rowSel_;
                const QString text = Gridinputtext->text();
                for (int r = row_; r <= rowSel_; ++r) setCellText(r, col_, text);
            }
        } else if (row_ < lastRow()) {
            setCurrent(row_ + 1, col_);
            moved = true;
        }
        break;
    case Qt::Key_Left:
        if (col_ > 1) {
            setCurrent(row_, col_ - 1);
            moved = true;
        }
        break;
    case Qt::Key_Right:
        if (col_ < Columns - 1) {
            setCurrent(row_, col_ + 1);
            moved = true;
        }
        break;
    default: break;
    }
    if (moved) {
        Gridinputtext->setText(cellText(row_, col_));
        PlaceCellEditor();
    }
    // The key is handled whole before the next: no yield here. Its character lands at position 10,
    // the end of any shorter text, and the distribution follows once the keys typed meanwhile are in.
    Gridinputtext->setText(cellText(row_, col_));
    Gridinputtext->setCursorPosition(std::min<int>(10, int(Gridinputtext->text().size())));
    distributionLater_->start();
    // Keys that type a character (and Backspace) still reach the editor.
    return key >= Qt::Key_Escape && key != Qt::Key_Backspace;
}

bool FrmTimeData::KeyPress(QChar ch) {
    if (focusWidget() != Gridinputtext || !Gridinputtext->isVisible()) return false;
    if (ch == u' ') {
        Gridinputtext->setText(QString());
        return true;
    }
    // The file joins the cells with commas, reads quotes as text marks and holds only what its code
    // page can: a character it could not read back as typed is refused as it is typed.
    if (ch.unicode() < 0x20) return false;
    const QString why = CheckCriteriaCharacters(row_, col_, QString(ch));
    if (why.isEmpty()) return false;
    plat::msgBox(why, kCaution);
    return true;
}

void FrmTimeData::refreshDistribution() {
    // A refresh that waits for the results file lets keys in meanwhile: their refresh comes after it.
    if (refreshing_) {
        refreshAgain_ = true;
        return;
    }
    refreshing_ = true;
    const QPointer<FrmTimeData> self(this);
    Command7_Click();
    if (!self) return;
    refreshing_ = false;
    if (std::exchange(refreshAgain_, false)) distributionLater_->start();
}

void FrmTimeData::Command7_Click() {
    const auto records = ReadAllRecords(fw::ResultsFilePath(), false);
    const Distribution d = ComputeDistribution(records.value_or(std::vector<NumberedRecord>{}));
    HistogramLevel = row_;
    List3->clear();
    List3->addItems(AllResultLines(d, HistogramLevel));
    List4->clear();
    List4->addItems(BestResultLines(d, HistogramLevel));
}

}  // namespace teacher
