// The level board's result views: the display kinds, the result views, the grade filter and the
// period, and the record listings (today's results, a period, the pupil's own times) drawn into the
// level lists.
#include "framework/board/boardrules.h"
#include "framework/board/graphpage.h"
#include "framework/board/listings.h"
#include "framework/board/seisekitime1.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/rowpaint.h"
#include "platform/screens.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace board {
namespace {

// Whether every row fits the list's width, scroll bar and item margins allowed for. Then one row's
// size serves for all (measuring each row's text was most of the time a 20000-row listing took);
// a row that may not fit keeps the list measuring every row, so that it gets its scroll bar rather
// than being cut. Summed per character: the list's gothic font is fixed-pitch, without kerning.
bool rowsFit(const QListWidget* l, const ListRows& rows) {
    const QFontMetricsF fm(l->font());
    const qreal room = l->width() - 2 * l->frameWidth() - l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l) -
                       4 * (l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, l) + 1) - 2;
    // The advances of the characters met so far, for the font of the lists, in the font engine's
    // 64ths of a pixel: whole numbers, summed exactly as the advances themselves. Far above any row
    // a character not yet met, and further still one that never fits (a surrogate, or an advance
    // that is not a whole number of 64ths): such a row is measured.
    constexpr std::int32_t Unmet = std::int32_t(1) << 20, Never = std::int32_t(1) << 28;
    static QFont cachedFor;
    static std::vector<std::int32_t> units;
    if (units.empty() || !(cachedFor == l->font())) {
        cachedFor = l->font();
        units.assign(0x10000, Unmet);
        std::fill(units.begin() + 0xD800, units.begin() + 0xE000, Never);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView row = rows.view(i);
        std::int64_t sum = 0;
        for (const QChar c : row) sum += units[c.unicode()];
        if (sum >= Unmet) {
            sum = 0;
            for (const QChar c : row) {
                std::int32_t& u = units[c.unicode()];
                if (u == Unmet) {
                    const qreal a = fm.horizontalAdvance(c) * 64;
                    u = a >= 0 && a < Unmet && std::floor(a) == a ? std::int32_t(a) : Never;
                }
                if (u == Never) return false;
                sum += u;
            }
        }
        if (!(double(sum) / 64 <= room)) return false;
    }
    return true;
}

}  // namespace

namespace detail {

// A level's result list. Every listing hands its rows over in the order they are shown (the record
// listings by date, time and result, the rankings by place), so the list itself does not sort: sorted
// inserts go one row at a time.
void setUpResultList(QListWidget* l) {
    l->setSortingEnabled(false);
    l->setFocusPolicy(Qt::NoFocus);
    plat::paintRowsDirectly(l);
}

namespace {
const char* const StaleRows = "staleRows";
bool stale(const QListWidget* l) { return l->property(StaleRows).toBool(); }

// The texts of a result list's rows, held once for the whole list: its items read their text here
// by their place, so that a listing hands tens of thousands of rows over at once instead of a text
// set on every item.
class RowTexts : public QObject {
public:
    explicit RowTexts(QObject* list) : QObject(list) { setObjectName(Name); }
    static RowTexts* of(const QListWidget* l) {
        return static_cast<RowTexts*>(l->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly));
    }
    static constexpr QLatin1StringView Name{"rowTexts"};
    ListRows rows;
    QHash<qsizetype, QString> replaced;   // rows given a text by hand since the list was filled
};

// A row of a result list: its text is the list's RowTexts at its place. Rows are only added and
// taken off at the end (the list never sorts), so the place an item was made for stays its place.
class ListRow : public QListWidgetItem {
public:
    ListRow(RowTexts* texts, qsizetype at) : texts_(texts), at_(at) {}
    QVariant data(int role) const override {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && at_ < texts_->rows.size()) {
            const auto it = texts_->replaced.constFind(at_);
            return it != texts_->replaced.cend() ? *it : texts_->rows[at_];
        }
        return QListWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && at_ < texts_->rows.size()) {
            texts_->replaced.insert(at_, value.toString());
            if (QListWidget* l = listWidget()) emit l->model()->dataChanged(l->indexFromItem(this), l->indexFromItem(this));
            return;
        }
        QListWidgetItem::setData(role, value);
    }

private:
    RowTexts* texts_;
    qsizetype at_;
};

RowTexts* rowTextsOf(QListWidget* l) {
    RowTexts* t = RowTexts::of(l);
    return t ? t : new RowTexts(l);
}

void clearRows(QListWidget* l) {
    l->setProperty(StaleRows, false);
    l->clear();
    if (RowTexts* t = RowTexts::of(l)) {
        t->rows = ListRows();
        t->replaced.clear();
    }
}
}  // namespace

void fillResultList(QListWidget* l, const QStringList& rows) { fillResultList(l, ListRows(rows)); }

void fillResultList(QListWidget* l, const ListRows& rows) {
    l->setUniformItemSizes(rowsFit(l, rows));
    l->setProperty(StaleRows, false);
    RowTexts* texts = rowTextsOf(l);
    const int n = int(rows.size());
    {
        // The view is told once, below, as for a list emptied and filled.
        const QSignalBlocker quiet(l->model());
        if (l->count() > n) l->model()->removeRows(n, l->count() - n);
        texts->rows = rows;
        texts->replaced.clear();
        for (int i = l->count(); i < n; ++i) l->insertItem(i, new ListRow(texts, i));
    }
    // The view starts afresh, as on a list emptied and filled: laid out anew, no current row, at the top.
    l->reset();
    l->verticalScrollBar()->setValue(0);
    l->horizontalScrollBar()->setValue(0);
}

void emptyResultList(QListWidget* l) {
    if (l->isHidden() && l->count() > 0) {
        l->setProperty(StaleRows, true);
        return;
    }
    clearRows(l);
}

void dropStaleRows(QListWidget* l) {
    if (stale(l)) clearRows(l);
}

void showResultList(QListWidget* l) {
    dropStaleRows(l);
    l->show();
}

}  // namespace detail

using namespace detail;

// While a listing is drawn: no run can be started, nor the board left, and the lists wait behind the
// wait panel.
void seisekitime1::coverColumns() {
    const int count = int(Command4.size()) - 1;
    Command1->setEnabled(false);
    for (int i = 1; i <= count; ++i) {
        Command4[i]->setEnabled(false);
        List5[i]->hide();
    }
    Picture6->raise();
    Picture6->show();
}

// The lists of every level but the practice levels.
void seisekitime1::showLevelLists() {
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count; ++i)
        if (!fw::IsPracticeName(Label3[i]->text())) showResultList(List5[i]);
}

// The display kind. Its options set the result views' captions; the view then drawn is the kind's
// view of the result view that is selected.
bool seisekitime1::Option2Click(int index) {
    // The wait panel shows only when the view takes longer than a frame.
    const plat::FramePaint paced;
    auto& b = fw::S().board;
    Command17->hide();
    Picture11->hide();
    coverColumns();
    if (!plat::yieldFor(this)) return false;
    if (b.SuppressOptionRedraw == 1) return true;   // the activation finishes the board itself

    switch (index) {
    case 0:   // "ﾀｲﾑ表示": BestTimes, Today or Period, by the result view selected
        Option1[1]->setText(QStringLiteral("BEST表示"));
        Option1[2]->setText(QStringLiteral("本日のみ"));
        Option1[3]->setEnabled(true);
        b.RankValueKind = fw::RankValueKind::Time;
        break;
    case 1:   // "ﾎﾟｲﾝﾄ表示": PointsTotal, PointsToday or PointsPeriod, by the result view selected
        Combo2->hide();
        Option1[1]->setText(QStringLiteral("合計累計"));
        Option1[2]->setText(QStringLiteral("合計本日"));
        Option1[3]->setText(QStringLiteral("すべて"));
        Option1[3]->setEnabled(true);
        b.RankValueKind = fw::RankValueKind::Points;
        if (!plat::yieldFor(this)) return false;
        break;
    case 2:   // "個人ﾀｲﾑ"
        return showView(BoardView::OwnTimes);
    default: return true;
    }
    for (int i = 1; i <= 3; ++i)
        if (Option1[i]->isChecked()) return showView(*ResultView(b.RankValueKind, i));
    return true;
}

// The result view, in the display kind in force.
bool seisekitime1::Option1Click(int index) {
    const std::optional<BoardView> v = ResultView(fw::S().board.RankValueKind, index);
    return v ? showView(*v) : true;
}

// Draws a view into the level lists. Meanwhile the board is covered: no run can be started, nor the
// board left, nor another view chosen.
bool seisekitime1::showView(BoardView v) {
    if (v == BoardView::OwnTimes) {
        Command17->show();
        Combo2->hide();
        return Command16Click();   // uncovers the board itself
    }
    const plat::FramePaint paced;
    auto& b = fw::S().board;
    const int count = int(Command4.size()) - 1;
    coverColumns();
    Combo2->hide();
    Picture1->setEnabled(false);
    if (!plat::yieldFor(this)) return false;
    // The kind, and the points ranking's order, for the listings and the rankings drawn below.
    b.RankValueKind = IsPointsView(v) ? fw::RankValueKind::Points : fw::RankValueKind::Time;
    if (v == BoardView::PointsTotal) b.PointsOrder = fw::PointsOrder::Total;
    if (v == BoardView::PointsToday) b.PointsOrder = fw::PointsOrder::Today;

    switch (v) {
    case BoardView::BestTimes:   // each level's ranking by best time, "ベスト成績"
        if (!Command6Click()) return false;
        break;
    case BoardView::Today:   // today's runs of the class, "本日の成績"
        if (!Command5Click()) return false;
        break;
    case BoardView::Period:
    case BoardView::PointsPeriod:   // the runs of the period chosen in Combo2, times or points first
        if (!Command7Click()) return false;
        break;
    case BoardView::PointsTotal:
    case BoardView::PointsToday: {
        const bool total = v == BoardView::PointsTotal;
        Label5->setText(total ? QStringLiteral("獲得ポイント（今まで順位）") : QStringLiteral("獲得ポイント（今日の順位）"));
        if (total) ProgressBar1->setValue(0);
        ProgressBar2->setValue(0);
        ProgressBar2->setMaximum(std::max(1, count));
        for (int i = 1; i <= count; ++i) {
            if (total) ProgressBar1->setValue(i);
            ProgressBar2->setValue(i);
            if (!Command3Click(i)) return false;   // the level's ranking by points
        }
        break;
    }
    case BoardView::OwnTimes: break;
    }
    if (IsPointsView(v)) Picture1->setEnabled(true);
    Command1->setEnabled(true);
    Command9Click();
    showLevelLists();
    Picture6->hide();
    return true;
}

void seisekitime1::Combo1Click() {
    if (!Option2Click(Option2[0]->isChecked() ? 0 : 1)) return;
    if (Command4.size() > 1 && Command4[1]->isEnabled()) Command4[1]->setFocus();
}

void seisekitime1::Combo2Click() {
    if (!Option1[3]->isChecked()) return;
    const int i = Combo2->currentIndex();
    if (i >= 0 && i < int(PeriodItems.size())) SetListPeriod(PeriodItems[std::size_t(i)].period);
}

void seisekitime1::SetListPeriod(fw::ListPeriod period) {
    fw::S().board.ListPeriod = period;
    std::ignore = Option1Click(3);
}

void seisekitime1::回数など表示() {
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count; ++i) {
        Label9[i]->setText(QStringLiteral("今日"));
        Label10[i]->setText(QStringLiteral("今まで"));
        emptyResultList(List5[i]);
    }
}

void seisekitime1::成績リスト色表示() {
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count; ++i) 成績リスト色表示単独(i);
}

void seisekitime1::成績リスト色表示単独(int level) {
    if (level < 1 || level >= int(List5.size())) return;
    const auto& st = fw::S();
    QListWidget* list = List5[level];
    if (list->count() == 0) return;
    // In the time kind only the lists of timed levels hold runs.
    if (st.board.RankValueKind == fw::RankValueKind::Time && st.identity.LevelKind[level] != 1) return;
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

bool seisekitime1::runListing(Listing kind, const QString& buttonName, int dayWindow) {
    QPointer<seisekitime1> self(this);
    const ListingFilter f = CurrentListingFilter(kind, Combo1->currentText(), dayWindow);
    ProgressBar2->setValue(0);
    // The scan may wait for the file, yielding: the bar is held so that a board gone meanwhile is
    // never reached.
    const QPointer<QProgressBar> bar = ProgressBar2;
    const auto opened = [bar](std::int64_t n) {
        if (!bar) return;
        const std::int64_t top = std::min<std::int64_t>(n + 1, std::numeric_limits<int>::max() / 2);
        bar->setMaximum(int(top));
        bar->setMaximum(int(std::lround(bar->maximum() * 1.1)));
    };
    const auto progress = [bar](std::int64_t no) {
        if (bar) bar->setValue(int(std::min<std::int64_t>(no, bar->maximum())));
    };
    ListingScan scan = ScanListing(f, buttonName, opened, progress);
    if (!self) return false;
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count && i < int(scan.rows.size()); ++i) fillResultList(List5[i], ShownRows(scan, i));
    return true;
}

// Today's results of the class.
bool seisekitime1::Command5Click() {
    Label5->setText(QStringLiteral("本日の成績"));
    回数など表示();
    if (!runListing(Listing::Today, QStringLiteral("Command5"), 0)) return false;
    成績リスト色表示();
    Picture1->setEnabled(true);
    return true;
}

// The results of the chosen period.
bool seisekitime1::Command7Click() {
    auto& b = fw::S().board;
    回数など表示();
    b.RecordDayWindow = RecordDayWindowFor(b.ListPeriod, plat::today());
    Label5->clear();
    if (!runListing(Listing::Period, QStringLiteral("Command7"), b.RecordDayWindow)) return false;
    if (!plat::yieldFor(this)) return false;
    成績リスト色表示();
    Picture1->setEnabled(true);
    Combo2->show();
    return true;
}

// The signed-in pupil's own times.
bool seisekitime1::Command16Click() {
    graphPage->OwnTimesChosen();
    auto& b = fw::S().board;
    回数など表示();
    b.RecordDayWindow = 3650;
    Label5->setText(QStringLiteral("個人別ﾀｲﾑ"));
    if (!runListing(Listing::Own, QStringLiteral("Command16"), b.RecordDayWindow)) return false;
    Picture6->hide();
    Command9Click();
    showLevelLists();
    Command1->setEnabled(true);
    return true;
}

}  // namespace board
