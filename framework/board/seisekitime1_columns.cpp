// The level board's columns: the templates of the control arrays, one column per level, and the
// horizontal paging.
#include "framework/board/boardrules.h"
#include "framework/board/seisekitime1.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/state.h"

#include <QMouseEvent>
#include <functional>

namespace board {
using namespace detail;
namespace {

// Runs a function when the watched widget is clicked with the left button.
class ClickFilter : public QObject {
public:
    // The filter is a child of the watched widget, so it is destroyed along with it; installing
    // itself in the constructor means the caller only has to create it.
    ClickFilter(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
protected:
    // A left-button press runs the function and returns true, so the widget never receives that
    // press; every other event, including the release and right clicks, passes through unchanged.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            f_();
            return true;
        }
        return false;
    }
private:
    std::function<void()> f_;
};

}  // namespace

// Builds element 0 of each control array, hidden and at a placeholder width of 1000. Load later
// resizes these templates to the column width, and createColumns clones them, so this must run
// first, from the constructor. Each array starts with exactly one element so that index i can be
// level i.
void seisekitime1::createTemplates() {
    // A negative back leaves the label's background as it is; every call below passes a colour.
    auto makeLabel = [this](const QString& name, int height, std::int64_t back, double pt, bool frame) {
        auto* l = new QLabel(this);
        l->setObjectName(name + QStringLiteral("(0)"));
        l->setAlignment(Qt::AlignCenter);
        if (back >= 0) plat::setBackColor(l, std::uint32_t(back));
        if (frame) bordered(l);
        place(l, 0, 0, 1000, height);
        setFont(l, pt, true);
        l->hide();
        return std::vector<QLabel*>{l};
    };
    Label1 = makeLabel(QStringLiteral("Label1"), 420, 0x00C000, 12, true);
    Label3 = makeLabel(QStringLiteral("Label3"), 420, 0x00FF00, 12, true);
    Label9 = makeLabel(QStringLiteral("Label9"), 300, 0xE0E0E0, 9.75, true);
    Label10 = makeLabel(QStringLiteral("Label10"), 300, 0xE0E0E0, 9.75, true);
    Label14 = makeLabel(QStringLiteral("Label14"), 300, 0xE0E0E0, 9.75, true);
    Label15 = makeLabel(QStringLiteral("Label15"), 300, 0xE0E0E0, 9.75, true);
    Label8 = makeLabel(QStringLiteral("Label8"), 300, 0xFFFFFF, 9.75, true);
    Label7 = makeLabel(QStringLiteral("Label7"), 300, 0xFFFFFF, 9, true);

    // The button is hidden like every template; its clones are shown by createColumns where they
    // are used.
    auto makeButton = [this](const QString& name, const QString& caption, int height, double pt) {
        QPushButton* b = button(name + QStringLiteral("(0)"), caption, 0, 0, 1000, height, pt);
        b->hide();
        return std::vector<QPushButton*>{b};
    };
    // The font is applied again with the third argument true, which button() is not given.
    Command4 = makeButton(QStringLiteral("Command4"), QString(), 450, 13.5);
    setFont(Command4[0], 13.5, true);
    Command4[0]->setToolTip(QStringLiteral("クリックしてスタートします。番号を押してもよろしい"));
    Command28 = makeButton(QStringLiteral("Command28"), QStringLiteral("練習"), 450, 9.75);
    Command30 = makeButton(QStringLiteral("Command30"), QStringLiteral("解説"), 450, 9.75);
    Command3 = makeButton(QStringLiteral("Command3"), QString(), 300, 9.75);
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("タイム初期化"), 300, 9.75);

    // Text1 is built directly rather than through a helper. It is read-only and takes no focus, so
    // a click on it cannot take the keys away from the form's KeyPress.
    auto* t = new QLineEdit(this);
    t->setObjectName(QStringLiteral("Text1(0)"));
    t->setReadOnly(true);
    t->setAlignment(Qt::AlignCenter);
    t->setFocusPolicy(Qt::NoFocus);
    plat::setBackColor(t, 0x808080);
    place(t, 0, 0, 1000, 375);
    setFont(t, 12, true);
    t->hide();
    Text1 = {t};

    // The result list template. Clones copy its palette, so the background colour set here reaches
    // every column.
    auto* l5 = new QListWidget(this);
    l5->setObjectName(QStringLiteral("List5(0)"));
    setUpResultList(l5);
    plat::setBackColor(l5, 0xC0FFFF);
    place(l5, 0, 0, 1000, 6690);
    setFont(l5, 9.75, false, false, plat::gothicFamily());
    l5->hide();
    List5 = {l5};
}

// Appends one element per level to every array, so afterwards size() - 1 equals the clamped level
// count; placeColumns, HScroll1Change, Activate and KeyPress all read the count that way. It uses
// colWidth_, margin_ and rowTop_, which Load sets before calling it. A second call would append a
// second set of columns.
void seisekitime1::createColumns() {
    auto& st = fw::S();
    const int count = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel - 1);
    const int p = st.pupil.CurrentPupil;
    const double w = colWidth_;
    auto name = [](const QString& base, int i) { return QStringLiteral("%1(%2)").arg(base).arg(i); };

    for (int i = 1; i <= count; ++i) {
        // For example, with w = 3000 and margin_ = 300, column 3 starts at 2 * 3000 + 300 = 6300
        // twips.
        const double x = (i - 1) * w + margin_;
        // This is the template's width, which Load has already set to 0.2 of the column width; the
        // level name sits to the right of it.
        const double l1w = twips(Label1[0]).width();

        QLabel* l1 = cloneLabel(Label1[0], name(QStringLiteral("Label1"), i));
        moveTo(l1, tw(x), tw(rowTop_[1]));
        l1->setText(QString::number(i));
        l1->show();
        Label1.push_back(l1);

        QLabel* l3 = cloneLabel(Label3[0], name(QStringLiteral("Label3"), i));
        moveTo(l3, tw(x + l1w), tw(rowTop_[1]));
        const NameCaption nc = LevelNameCaption(i);
        l3->setText(nc.caption);
        l3->setToolTip(nc.tooltip);
        if (nc.small) setFont(l3, 11, true);
        // The filter is owned by the label, so it needs no bookkeeping here.
        new ClickFilter(l3, [this, i] { Label3Click(i); });
        l3->show();
        Label3.push_back(l3);

        QPushButton* c4 = cloneButton(Command4[0], name(QStringLiteral("Command4"), i));
        c4->setToolTip(Command4[0]->toolTip());
        moveTo(c4, tw(x), tw(rowTop_[2]));
        c4->setText(StartCaption(i));
        c4->show();
        connect(c4, &QPushButton::clicked, this, [this, i] { Command4Click(i); });
        Command4.push_back(c4);

        // The practice button shares the start button's position. raise() puts it on top when its
        // level's flag is 1.
        QPushButton* c28 = cloneButton(Command28[0], name(QStringLiteral("Command28"), i));
        moveTo(c28, tw(x), tw(rowTop_[2]));
        c28->setVisible(st.board.PracticeButtonFlags[i] == 1);
        c28->raise();
        connect(c28, &QPushButton::clicked, this, [this, i] { Command28Click(i); });
        Command28.push_back(c28);

        // Right-aligned in the column: its left edge is the column's left edge plus w, minus its
        // own width.
        QPushButton* c30 = cloneButton(Command30[0], name(QStringLiteral("Command30"), i));
        moveTo(c30, tw(x + w - twips(Command30[0]).width()), tw(rowTop_[2]));
        c30->setVisible(st.board.ExplanationButtonFlags[i] == 1);
        c30->raise();
        connect(c30, &QPushButton::clicked, this, [this, i] { Command30Click(i); });
        Command30.push_back(c30);

        // Copying the palette and setting autoFillBackground carries the template's grey
        // background over. The box starts hidden at the start button's position.
        auto* t1 = new QLineEdit(this);
        t1->setObjectName(name(QStringLiteral("Text1"), i));
        t1->setReadOnly(true);
        t1->setAlignment(Qt::AlignCenter);
        t1->setFocusPolicy(Qt::NoFocus);
        t1->setPalette(Text1[0]->palette());
        t1->setAutoFillBackground(true);
        place(t1, tw(x), tw(rowTop_[2]), twips(Text1[0]).width(), twips(Text1[0]).height());
        setFont(t1, 12, true);
        t1->hide();
        Text1.push_back(t1);

        QLabel* l9 = cloneLabel(Label9[0], name(QStringLiteral("Label9"), i));
        QLabel* l10 = cloneLabel(Label10[0], name(QStringLiteral("Label10"), i));
        moveTo(l9, tw(x), tw(rowTop_[3]));
        moveTo(l10, tw(x + twips(Label9[0]).width()), tw(rowTop_[3]));
        l9->setText(QString::number(i));
        l10->setText(QString::number(i));
        l9->show();
        l10->show();
        Label9.push_back(l9);
        Label10.push_back(l10);
        QLabel* l14 = cloneLabel(Label14[0], name(QStringLiteral("Label14"), i));
        QLabel* l15 = cloneLabel(Label15[0], name(QStringLiteral("Label15"), i));
        moveTo(l14, tw(x), tw(rowTop_[4]));
        moveTo(l15, tw(x + twips(Label14[0]).width()), tw(rowTop_[4]));
        // Left empty here; Activate writes the total and today counts into these labels.
        l14->clear();
        l15->clear();
        l14->show();
        l15->show();
        Label14.push_back(l14);
        Label15.push_back(l15);

        QLabel* l8 = cloneLabel(Label8[0], name(QStringLiteral("Label8"), i));
        moveTo(l8, tw(x), tw(rowTop_[5]));
        // Not refreshed by the activation: the statistics as sign-in or the result screen left them.
        if (st.identity.LevelKind[i] == 1) l8->setText(RecentText(i, p));
        l8->show();
        Label8.push_back(l8);

        auto* l5 = new QListWidget(this);
        l5->setObjectName(name(QStringLiteral("List5"), i));
        setUpResultList(l5);
        l5->setPalette(List5[0]->palette());
        l5->setAutoFillBackground(true);
        place(l5, tw(x), tw(rowTop_[6]), twips(List5[0]).width(), twips(List5[0]).height());
        setFont(l5, 9.75, false, false, plat::gothicFamily());
        l5->show();
        l5->raise();
        List5.push_back(l5);

        QLabel* l7 = cloneLabel(Label7[0], name(QStringLiteral("Label7"), i));
        moveTo(l7, tw(x), tw(rowTop_[7]));
        l7->setText(TargetsText(i));
        l7->show();
        Label7.push_back(l7);

        // These clones are neither placed, shown nor connected here. They only keep the array
        // indexes aligned with the levels.
        Command3.push_back(cloneButton(Command3[0], name(QStringLiteral("Command3"), i)));
        Command2.push_back(cloneButton(Command2[0], name(QStringLiteral("Command2"), i)));
    }
}

// Changes only the horizontal position of each column's controls and keeps their tops. m is the
// template's x, which Load moved to the margin. ColumnLeft derives each column's left edge from
// the scroll position.
void seisekitime1::placeColumns() {
    const int count = int(Command4.size()) - 1;
    const int pos = fw::S().board.BoardScrollPos;
    const double m = twips(List5[0]).x();
    for (int i = 1; i <= count; ++i) {
        const double x = ColumnLeft(m, twips(List5[i]).width(), i, pos, plat::DesignWidth);
        const int left = tw(x);
        // Each of these is placed at the column's left edge.
        for (QWidget* w : std::initializer_list<QWidget*>{List5[i], Command4[i], Command28[i], Text1[i], Label1[i],
                                                          Label7[i], Label8[i], Label9[i], Label14[i]})
            moveTo(w, left, twips(w).y());
        // The controls that sit beside another one are placed after their partner's width. The
        // explanation button stays right-aligned to the start button.
        moveTo(Label3[i], left + twips(Label1[0]).width(), twips(Label3[i]).y());
        moveTo(Label10[i], left + twips(Label9[i]).width(), twips(Label10[i]).y());
        moveTo(Label15[i], left + twips(Label14[i]).width(), twips(Label15[i]).y());
        moveTo(Command30[i], left + twips(Command4[i]).width() - twips(Command30[i]).width(), twips(Command30[i]).y());
    }
}

// A scroll value above the level count falls back to 1. For example, with 6 levels a value of 7
// stores 1. The stored position is then used by placeColumns to lay the columns out again.
void seisekitime1::HScroll1Change() {
    auto& st = fw::S();
    const int count = int(Command4.size()) - 1;
    st.board.BoardScrollPos = HScroll1->value() > count ? 1 : HScroll1->value();
    placeColumns();
}

}  // namespace board
