#include "framework/board/seisekitime1.h"

#include "framework/board/boardrules.h"
#include "framework/board/forms.h"
#include "framework/board/graphpage.h"
#include "framework/board/keyfile.h"
#include "framework/board/listings.h"
#include "framework/board/rankings.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/run.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/course.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace board {
namespace {

int tw(double v) { return int(std::lround(v)); }

// Runs a function when the watched widget is clicked with the left button.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
protected:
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

void bordered(QLabel* l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); }

plat::PictureBox* picture(QWidget* parent, const QString& name, std::uint32_t back) {
    auto* p = new plat::PictureBox(parent);
    p->setObjectName(name);
    plat::setBackColor(p, back);
    return p;
}

}  // namespace

// The course panel, which the pupil may drag about the board.
class CoursePanel : public plat::PictureBox {
public:
    CoursePanel(seisekitime1* board) : plat::PictureBox(board), board_(board) {}
protected:
    void mousePressEvent(QMouseEvent* e) override {
        board_->dragStartX_ = tw(e->position().x() / board_->scale());
        board_->dragStartY_ = tw(e->position().y() / board_->scale());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() != Qt::LeftButton) return;
        const QRect r = board_->twips(this);
        const int left = r.x() + tw(e->position().x() / board_->scale()) - board_->dragStartX_;
        const int top = r.y() + tw(e->position().y() / board_->scale()) - board_->dragStartY_;
        if (!CoursePanelFits(left, top, r.width(), r.height())) return;
        board_->moveTo(this, left, top);
        board_->moveTo(board_->Picture9, left + r.width(), top);
    }
private:
    seisekitime1* board_;
};

seisekitime1::seisekitime1() : plat::Form(QStringLiteral("seisekitime1")) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("trellis"));
    setFont(this, 9.75);

    // ---- the strip at the top ----
    Label11 = label(QStringLiteral("Label11"), QString(), 120, 60, 3000, 1020, 24, 0x800000, -1, Qt::AlignCenter);
    Label11->setWordWrap(true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    place(Picture1, 3240, 60, 3720, 480);
    const char* o1[] = {"", "BEST表示", "本日のみ", "オール表示"};
    for (int i = 1; i <= 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(o1[i]), Picture1);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        o->setFocusPolicy(Qt::NoFocus);
        place(o, (i - 1) * 1240, 0, 1240, 480);
        setFont(o, 9.75, true);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1Click(i); });
        Option1[i] = o;
    }
    const char* o2[] = {"ﾀｲﾑ表示", "ﾎﾟｲﾝﾄ表示", "個人ﾀｲﾑ"};
    for (int i = 0; i <= 2; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(o2[i]), this);
        o->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        o->setFocusPolicy(Qt::NoFocus);
        place(o, 3240 + i * 1240, 600, 1240, 480);
        setFont(o, 9.75, true);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option2Click(i); });
        Option2[i] = o;
    }

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setToolTip(QStringLiteral("表示する学年を選びます"));
    place(Combo1, 7080, 80, 1680, 420);
    setFont(Combo1, 11);
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1Click(); });

    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    place(Combo2, 7080, 620, 2880, 420);
    setFont(Combo2, 11);
    Combo2->hide();
    connect(Combo2, &QComboBox::activated, this, [this](int) { Combo2Click(); });

    Command27 = button(QStringLiteral("Command27"), QStringLiteral("印刷"), 8880, 80, 1080, 420, 9.75);
    Command26 = button(QStringLiteral("Command26"), QStringLiteral("表示１"), 8880, 80, 1080, 420, 9.75);
    Command17 = button(QStringLiteral("Command17"), QStringLiteral("グラフ"), 8880, 620, 1080, 420, 9.75);
    Command17->hide();

    Picture3 = picture(this, QStringLiteral("Picture3"), 0xFFFFFF);
    place(Picture3, 10080, 60, 1800, 480);
    Label17 = new QLabel(Picture3);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setAlignment(Qt::AlignCenter);
    place(Label17, 0, 0, 1800, 480);
    setFont(Label17, 11, true);
    Picture4 = picture(this, QStringLiteral("Picture4"), 0xFFFFFF);
    place(Picture4, 10080, 600, 1800, 480);
    Label18 = new QLabel(Picture4);
    Label18->setObjectName(QStringLiteral("Label18"));
    Label18->setAlignment(Qt::AlignCenter);
    place(Label18, 0, 0, 1800, 480);
    setFont(Label18, 9.75, true);

    Command1 = button(QStringLiteral("Command1"), QStringLiteral("戻る(0)"), 12000, 60, 1080, 480, 11);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("データ処理"), 12000, 600, 1080, 480, 9.75);
    Command8->hide();
    Command27->hide();

    Label12 = label(QStringLiteral("Label12"), QString(), 13200, 60, 2040, 480, 11, 0x000000, 0xFFFFFF, Qt::AlignCenter);
    Label13 = label(QStringLiteral("Label13"), QString(), 13200, 600, 2040, 480, 9.75, 0x000000, 0xFFFFFF, Qt::AlignCenter);
    bordered(Label12);
    bordered(Label13);

    Label5 = label(QStringLiteral("Label5"), QString(), 0, 1200, plat::DesignWidth, 525, 14, 0x000000, -1, Qt::AlignCenter);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8Click(); });
    connect(Command27, &QPushButton::clicked, this, [] {
        if (plat::isRegistered(QStringLiteral("FormPrint0"))) plat::showForm(QStringLiteral("FormPrint0"));
    });

    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setMinimum(1);
    HScroll1->setMaximum(1);
    HScroll1->setPageStep(3);
    HScroll1->setSingleStep(1);
    HScroll1->setValue(1);
    HScroll1->hide();
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int) { HScroll1Change(); });

    Command9 = button(QStringLiteral("Command9"), QString(), 0, 0, 100, 100);
    Command9->hide();
    connect(Command9, &QPushButton::clicked, this, [this] { Command9Click(); });
    Command15 = button(QStringLiteral("Command15"), QStringLiteral("ステップ.datの初期化"), 0, 0, 2400, 420);
    Command15->hide();
    connect(Command15, &QPushButton::clicked, this, [this] { Command15Click(); });

    Picture11 = picture(this, QStringLiteral("Picture11"), 0xFFFFFF);
    place(Picture11, 0, 1200, plat::DesignWidth, 10320);
    Picture11->hide();
    graphPage = new GraphPage(this);

    // ---- wait panels ----
    // A wait panel: its line and a progress bar under it.
    auto waitPanel = [&](QWidget* panel, const QString& text, int textTop, int textHeight, double pt,
                         const QString& barName, int barTop) {
        auto* w = new QLabel(text, panel);
        w->setAlignment(Qt::AlignCenter);
        place(w, 0, textTop, plat::DesignWidth, textHeight);
        setFont(w, pt, true);
        auto* bar = new QProgressBar(panel);
        bar->setObjectName(barName);
        bar->setTextVisible(false);
        place(bar, 3840, barTop, 7680, 300);
        panel->hide();
        return bar;
    };
    Picture6 = picture(this, QStringLiteral("Picture6"), 0xC0C0C0);
    ProgressBar2 = waitPanel(Picture6, QStringLiteral("Just a momento, please."), 3000, 900, 26.25,
                             QStringLiteral("ProgressBar2"), 4200);
    Picture2 = picture(this, QStringLiteral("Picture2"), 0xC0FFC0);
    ProgressBar1 = waitPanel(Picture2, QStringLiteral("Just a moment, please."), 4800, 1200, 36,
                             QStringLiteral("ProgressBar1"), 6240);
    place(Picture2, 0, 0, plat::DesignWidth, plat::DesignHeight);

    // ---- the teacher's data-processing panel ----
    Picture7 = picture(this, QStringLiteral("Picture7"), 0x00C000);
    place(Picture7, 4657, 3000, 6045, 3945);
    Label22 = new QLabel(QStringLiteral("Doorfobの場所"), Picture7);
    Label22->setObjectName(QStringLiteral("Label22"));
    plat::setBackColor(Label22, 0x008000);
    plat::setForeColor(Label22, 0xFFFFFF);
    Text2 = new QLineEdit(Picture7);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command10[0] = new QPushButton(QStringLiteral("データ変更"), Picture7);
    Command10[0]->setObjectName(QStringLiteral("Command10(0)"));
    Command10[1] = new QPushButton(QStringLiteral("合格タイムデータ変更"), Picture7);
    Command10[1]->setObjectName(QStringLiteral("Command10(1)"));
    Command12 = new QPushButton(QStringLiteral("戻る"), Picture7);
    Command12->setObjectName(QStringLiteral("Command12"));
    for (auto* b : {Command10[0], Command10[1], Command12}) {
        b->setFocusPolicy(Qt::NoFocus);
        setFont(b, 11, true);
    }
    setFont(Label22, 14.25, true);
    setFont(Text2, 12);
    if (fw::program().keyFileLock) {
        place(Label22, 240, 240, 5565, 420);
        place(Text2, 240, 720, 5565, 420);
        place(Command10[0], 720, 1440, 2880, 855);
        place(Command10[1], 720, 2640, 2880, 855);
        place(Command12, 3765, 2640, 1800, 855);
    } else {
        Label22->hide();
        Text2->hide();
        place(Command10[0], 720, 900, 2880, 855);
        place(Command10[1], 720, 2205, 2880, 855);
        place(Command12, 3765, 2205, 1800, 855);
    }
    connect(Command10[0], &QPushButton::clicked, this, [this] { Command10Click(0); });
    connect(Command10[1], &QPushButton::clicked, this, [this] { Command10Click(1); });
    connect(Command12, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    Picture7->hide();

    // ---- the course panel ----
    auto* course = new CoursePanel(this);
    course->setObjectName(QStringLiteral("Picture8"));
    plat::setBackColor(course, 0x00FFFF);
    Picture8 = course;
    place(Picture8, 4890, 5400, 5355, 2565);
    Label23 = new QLabel(Picture8);
    Label24 = new QLabel(Picture8);
    Label25 = new QLabel(Picture8);
    Label23->setObjectName(QStringLiteral("Label23"));
    Label24->setObjectName(QStringLiteral("Label24"));
    Label25->setObjectName(QStringLiteral("Label25"));
    for (QLabel* l : {Label23, Label24}) {
        l->setAlignment(Qt::AlignCenter);
        bordered(l);
        setFont(l, 18);
    }
    setFont(Label25, 11);
    place(Label23, 240, 120, 4875, 540);
    place(Label24, 240, 720, 4875, 540);
    place(Label25, 240, 1380, 1800, 420);
    Command11 = new QPushButton(QStringLiteral("O.K."), Picture8);
    Command11->setObjectName(QStringLiteral("Command11"));
    setFont(Command11, 18);
    place(Command11, 2160, 1380, 1560, 960);
    Command13 = new QPushButton(QStringLiteral("ステップ詳細を見る"), Picture8);
    Command13->setObjectName(QStringLiteral("Command13"));
    place(Command13, 3840, 1860, 1440, 480);
    Command13->hide();
    Picture9 = picture(this, QStringLiteral("Picture9"), 0x80FFFF);
    place(Picture9, 4890 + 5355, 5400, 4935, 5055);
    List1 = new QListWidget(Picture9);
    List1->setObjectName(QStringLiteral("List1"));
    setFont(List1, 11.25, true);
    place(List1, 120, 120, 4695, 4200);
    Command14 = new QPushButton(QStringLiteral("ステップ詳細を消す"), Picture9);
    Command14->setObjectName(QStringLiteral("Command14"));
    place(Command14, 2400, 4440, 2415, 480);
    Picture10 = picture(this, QStringLiteral("Picture10"), 0x00FF00);
    place(Picture10, 11640, 1290, 3495, 345);
    Label26 = new QLabel(QStringLiteral("規定回数クリア、自由にしてよろしい"), Picture10);
    Label26->setObjectName(QStringLiteral("Label26"));
    place(Label26, 0, 0, 3495, 345);
    setFont(Label26, 9.75, true);
    Picture8->hide();
    Picture9->hide();
    Picture10->hide();
    connect(Command11, &QPushButton::clicked, this, [this] {
        const auto& c = fw::S().course;
        Command4Click(c.StepLevelTable[std::clamp(c.CurrentStep, 0, fw::MaxCourseStep)]);
    });
    connect(Command13, &QPushButton::clicked, this, [this] {
        Command13->hide();
        Command14->show();
        Picture9->show();
    });
    connect(Command14, &QPushButton::clicked, this, [this] {
        Command14->hide();
        Picture9->hide();
        Command13->show();
    });

    createTemplates();
}

void seisekitime1::createTemplates() {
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

    auto makeButton = [this](const QString& name, const QString& caption, int height, double pt) {
        QPushButton* b = button(name + QStringLiteral("(0)"), caption, 0, 0, 1000, height, pt);
        b->hide();
        return std::vector<QPushButton*>{b};
    };
    Command4 = makeButton(QStringLiteral("Command4"), QString(), 450, 13.5);
    setFont(Command4[0], 13.5, true);
    Command4[0]->setToolTip(QStringLiteral("クリックしてスタートします。番号を押してもよろしい"));
    Command28 = makeButton(QStringLiteral("Command28"), QStringLiteral("練習"), 450, 9.75);
    Command30 = makeButton(QStringLiteral("Command30"), QStringLiteral("解説"), 450, 9.75);
    Command3 = makeButton(QStringLiteral("Command3"), QString(), 300, 9.75);
    Command2 = makeButton(QStringLiteral("Command2"), QStringLiteral("タイム初期化"), 300, 9.75);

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

    auto* l5 = new QListWidget(this);
    l5->setObjectName(QStringLiteral("List5(0)"));
    l5->setSortingEnabled(true);
    l5->setFocusPolicy(Qt::NoFocus);
    plat::setBackColor(l5, 0xC0FFFF);
    place(l5, 0, 0, 1000, 6690);
    setFont(l5, 9.75, false, false, plat::gothicFamily());
    l5->hide();
    List5 = {l5};
}

void seisekitime1::Load() {
    auto& st = fw::S();
    const int count = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel - 1);

    // ---- creation, first part ----
    st.board.ListPeriod = 3;
    plat::setBackColor(this, st.settings.BoardColour);
    plat::setBackColor(Picture2, st.settings.BoardColour);
    moveTo(Picture2, 0, 0);

    colWidth_ = ColumnWidth(count);
    if (count >= 5) {
        HScroll1->setMaximum(ScrollMaximum(count));
        HScroll1->show();
    } else {
        HScroll1->setMaximum(1);
    }
    const double w = colWidth_;
    sizeTo(Label1[0], tw(0.2 * w), 420);
    sizeTo(Label3[0], tw(w - 0.2 * w), 420);
    sizeTo(Label7[0], tw(w), 300);
    sizeTo(Label8[0], tw(w), 300);
    sizeTo(List5[0], tw(w), 6690);
    sizeTo(Command4[0], tw(w), 450);
    sizeTo(Text1[0], tw(w), 375);
    for (QLabel* l : {Label9[0], Label10[0], Label14[0], Label15[0]}) sizeTo(l, tw(w / 2), 300);
    sizeTo(Command28[0], tw(0.2 * w), 450);
    sizeTo(Command30[0], tw(0.2 * w), 450);

    Combo1->addItems(practice::GradeFilterTexts());
    Combo1->setEditText(st.roster.GradeFilter);
    Combo2->addItems({QStringLiteral("　　　今週の全成績"), QStringLiteral("　　先週からの全成績"),
                      QStringLiteral("　　１ヶ月間の全成績"), QStringLiteral("　　１年間の全成績"),
                      QStringLiteral("　　今までの全成績\"")});
    Combo2->setCurrentIndex(2);

    margin_ = 0.02 * plat::DesignWidth;
    moveTo(List5[0], tw(margin_), twips(List5[0]).y());
    plat::doEvents();

    // ---- the columns ----
    const QRect l5 = twips(Label5);
    rowTop_[1] = l5.y() + 1.05 * l5.height();
    rowTop_[2] = rowTop_[1] + 420;
    rowTop_[3] = rowTop_[2] + 450;
    rowTop_[4] = rowTop_[3] + 300;
    rowTop_[5] = rowTop_[2] + 450 + 300 + 300;
    rowTop_[6] = rowTop_[5] + 300;
    rowTop_[7] = rowTop_[6] + 6690;
    createColumns();

    place(Picture2, 0, 0, plat::DesignWidth, plat::DesignHeight);
    const int hsTop = 10620;
    place(HScroll1, tw(margin_), hsTop, tw(4 * w), 330);
    place(Picture6, 0, l5.y(), plat::DesignWidth, hsTop - l5.y());
}

void seisekitime1::createColumns() {
    auto& st = fw::S();
    const int count = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel - 1);
    const int p = st.pupil.CurrentPupil;
    const double w = colWidth_;
    const bool hasExplanation = fw::program().name != QStringLiteral("FracAdd1") &&
                                fw::program().name != QStringLiteral("FracDecimal");
    auto name = [](const QString& base, int i) { return QStringLiteral("%1(%2)").arg(base).arg(i); };

    for (int i = 1; i <= count; ++i) {
        const double x = (i - 1) * w + margin_;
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

        QPushButton* c28 = cloneButton(Command28[0], name(QStringLiteral("Command28"), i));
        moveTo(c28, tw(x), tw(rowTop_[2]));
        c28->setVisible(st.board.PracticeButtonFlags[i] == 1);
        c28->raise();
        connect(c28, &QPushButton::clicked, this, [this, i] { Command28Click(i); });
        Command28.push_back(c28);

        QPushButton* c30 = cloneButton(Command30[0], name(QStringLiteral("Command30"), i));
        moveTo(c30, tw(x + w - twips(Command30[0]).width()), tw(rowTop_[2]));
        c30->setVisible(hasExplanation && st.board.ExplanationButtonFlags[i] == 1);
        c30->raise();
        connect(c30, &QPushButton::clicked, this, [this, i] { Command30Click(i); });
        Command30.push_back(c30);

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
        l5->setSortingEnabled(true);
        l5->setFocusPolicy(Qt::NoFocus);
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

        Command3.push_back(cloneButton(Command3[0], name(QStringLiteral("Command3"), i)));
        Command2.push_back(cloneButton(Command2[0], name(QStringLiteral("Command2"), i)));
    }
}

void seisekitime1::Activate() {
    QPointer<seisekitime1> self(this);
    auto& st = fw::S();
    const int count = int(Command4.size()) - 1;
    const QString pupilName = st.pupil.CurrentPupilName;
    const int p = st.pupil.CurrentPupil;

    Command27->setVisible(pupilName.contains(QStringLiteral("師匠")) && st.identity.PrintEnabled == 1);
    Command8->setVisible(IsTeacherName(pupilName));
    graphPage->ShowPrintButtonFor(pupilName);

    Label17->setText(QStringLiteral("起動後%1分").arg(fw::MinutesSinceSignIn()));

    st.board.BoardReady = 0;
    sizeTo(Picture2, plat::DesignWidth, twips(Picture2).height());
    Picture2->raise();
    Picture2->show();
    plat::doEvents();
    if (!self) return;

    Option1[1]->setText(QStringLiteral("累計順"));
    Option1[2]->setText(QStringLiteral("本日順"));

    plat::unloadForm(QStringLiteral("namesel"));
    fw::ComputeResultStatistics();

    std::int64_t today = 0;
    for (int l = 1; l <= fw::MaxLevel; ++l) today += st.stats.TodayRuns(l, p);
    st.board.TodayRunsAllLevels = std::int32_t(today);
    Label18->setText(QStringLiteral("本日総回数＝%1回").arg(today));

    ProgressBar1->setMaximum(std::max(1, count));
    st.board.RankValueKind = 2;
    st.board.ViewMode = 1;
    st.board.SuppressOptionRedraw = 1;
    Option1[1]->setChecked(true);
    Option1Click(1);
    if (!self) return;
    Option2Click(1);
    if (!self) return;
    Option2[1]->setChecked(true);
    Command1->setEnabled(true);
    st.board.SuppressOptionRedraw = 0;

    for (int i = 1; i <= count; ++i) {
        if (IsPracticeName(Label3[i]->text())) {
            // A practice run may take its time.
            st.criteria.PassTime[i] = 600;
            st.criteria.PassLineTime[i] = 600;
        } else {
            List5[i]->show();
        }
    }
    Picture6->hide();

    Label12->setText(st.pupil.CurrentPupilGrade + u' ' + practice::TrimBlanks(pupilName));
    Label13->setText(st.settings.SiteName + u':' + QString::number(p));
    Label11->setText(st.identity.ProgramTitle);
    setFont(Label11, TitlePoints(st.identity.ProgramTitle), true);

    int& pos = st.board.BoardScrollPos;
    if (pos == 0 || pos > HScroll1->maximum()) pos = 1;
    const int wanted = pos;
    HScroll1->setValue(wanted);
    st.board.BoardScrollPos = wanted;
    placeColumns();
    plat::doEvents();
    if (!self) return;

    for (int i = 1; i <= count; ++i) {
        plat::setBackColor(Label7[i], 0xE0E0E0);
        plat::setBackColor(Label8[i], 0xE0E0E0);
        if (IsPracticeName(Label3[i]->text())) {
            for (QWidget* w : std::initializer_list<QWidget*>{List5[i], Label7[i], Label8[i], Label14[i], Label15[i],
                                                              Label9[i], Label10[i]})
                w->hide();
        }
        Label15[i]->setText(TotalCountText(i, p));
        Label14[i]->setText(TodayCountText(i, p));
    }

    if (st.settings.CourseMode == 1 && st.course.CourseFinished == 0) {
        practice::ReadStepRecord();
        for (int i = 1; i <= count; ++i) Command4[i]->setEnabled(false);
        const int l = st.course.StepLevelTable[std::clamp(st.course.CurrentStep, 0, fw::MaxCourseStep)];
        if (l >= 1 && l <= count) Command4[l]->setEnabled(true);
    } else {
        for (int i = 1; i <= count; ++i) Command4[i]->setEnabled(false);
        Command9Click();
    }

    Picture2->hide();
    ProgressBar1->hide();
    plat::doEvents();
    if (!self) return;
    Command26->hide();
    st.board.BoardReady = 1;
}

void seisekitime1::placeColumns() {
    const int count = int(Command4.size()) - 1;
    const int pos = fw::S().board.BoardScrollPos;
    const double m = twips(List5[0]).x();
    for (int i = 1; i <= count; ++i) {
        const double x = ColumnLeft(m, twips(List5[i]).width(), i, pos, plat::DesignWidth);
        const int left = tw(x);
        for (QWidget* w : std::initializer_list<QWidget*>{List5[i], Command4[i], Command28[i], Text1[i], Label1[i],
                                                          Label7[i], Label8[i], Label9[i], Label14[i]})
            moveTo(w, left, twips(w).y());
        moveTo(Label3[i], left + twips(Label1[0]).width(), twips(Label3[i]).y());
        moveTo(Label10[i], left + twips(Label9[i]).width(), twips(Label10[i]).y());
        moveTo(Label15[i], left + twips(Label14[i]).width(), twips(Label15[i]).y());
        moveTo(Command30[i], left + twips(Command4[i]).width() - twips(Command30[i]).width(), twips(Command30[i]).y());
    }
}

void seisekitime1::HScroll1Change() {
    auto& st = fw::S();
    const int count = int(Command4.size()) - 1;
    st.board.BoardScrollPos = HScroll1->value() > count ? 1 : HScroll1->value();
    placeColumns();
}

bool seisekitime1::KeyPress(QChar ch) {
    if (fw::S().board.BoardReady == 0) return false;
    // A folder typed into the key-file box is text, not a key of the board.
    if (focusWidget() == Text2 && Picture7->isVisible()) return false;
    const int count = int(Command4.size()) - 1;
    if (const int level = LevelOfKey(ch, count)) {
        Command4Click(level);
        return true;
    }
    if (ch == u'0' && Command1->isEnabled()) {
        Command1Click();
        return true;
    }
    return false;
}

// ---- starting runs ------------------------------------------------------------------------------

// The board stays under its wait panel; the drill unloads it when it is ready.
void seisekitime1::startLevel(int i) {
    Picture2->raise();
    Picture2->show();
    fw::S().run.SelectedLevel = i;
    plat::doEvents();
    fw::S().board.BoardReady = 0;
    fw::StartRun();
}

void seisekitime1::Command4Click(int i) {
    if (i < 1 || i >= int(Command4.size())) return;
    if (Picture7->isVisible() || !Command4[i]->isEnabled()) return;
    startLevel(i);
}

void seisekitime1::Command28Click(int i) {
    if (i < 1 || i >= int(Command4.size()) || Picture7->isVisible()) return;
    startLevel(i);
}

void seisekitime1::Label3Click(int i) {
    if (i < 1 || i >= int(Command4.size())) return;
    if (Picture7->isVisible() || !Command4[i]->isEnabled()) return;
    fw::S().run.SelectedLevel = i;
    fw::StartRun();
    plat::unloadForm(QStringLiteral("seisekitime1"));
}

void seisekitime1::Command30Click(int i) {
    auto& b = fw::S().board;
    b.VideoItem = b.LevelVideoTable[std::clamp(i, 0, fw::MaxLevel)];
    // Only vu has a video form.
    if (plat::isRegistered(QStringLiteral("FrmVideo")))
        plat::showForm(QStringLiteral("FrmVideo"));
}

void seisekitime1::Command1Click() {
    Picture2->raise();
    Picture2->show();
    plat::doEvents();
    plat::showForm(QStringLiteral("namesel"));
    plat::doEvents();
}

// ---- the teacher's panel ------------------------------------------------------------------------

void seisekitime1::Command8Click() {
    Picture7->raise();
    Picture7->show();
    if (!fw::program().keyFileLock) return;
    const auto folder = ReadKeyFileFolder();
    if (!folder) plat::msgBox(LockMessage(LockOutcome::SettingsUnreadable), QStringLiteral("注意"));
    KeyFileFolder = folder.value_or(QString());
    Text2->setText(KeyFileFolder);
}

void seisekitime1::Command10Click(int k) {
    const QString editor = k == 0 ? QStringLiteral("FrmData") : QStringLiteral("FrmTimeData");
    if (fw::program().keyFileLock) {
        const LockOutcome o = KeyFileLock(Text2->text(), KeyFileFolder);
        if (o != LockOutcome::Open) {
            plat::msgBox(LockMessage(o), QStringLiteral("注意"));
            return;
        }
    }
    // The editors show the board again when they are left.
    if (!plat::isRegistered(editor)) return;
    plat::showForm(editor);
    if (!fw::program().keyFileLock) Picture7->show();
    plat::unloadForm(QStringLiteral("seisekitime1"));
}

void seisekitime1::Command15Click() {
    if (!WriteBlankStepFile())
        plat::msgBox(QStringLiteral("ステップ原.datに書き込めませんでした。"), QStringLiteral("注意"));
}

// ---- unlocking and the course panel -------------------------------------------------------------

void seisekitime1::Command9Click() {
    auto& st = fw::S();
    auto& c = st.course;
    const int count = int(Command4.size()) - 1;
    UpdateLastLevelCleared();

    if (st.settings.CourseMode == 1 && c.CourseFinished == 0) {
        practice::ReadStepRecord();
        if (c.CourseFinished == 0) {
            moveTo(Picture8, 4890, 5400);
            moveTo(Picture9, 4890 + twips(Picture8).width(), 5400);
            List1->clear();
            for (int s = 1; s <= c.CourseLength; ++s) List1->addItem(StepListLine(s));
            Picture8->raise();
            Picture9->raise();
            Picture8->show();
            Picture9->show();
            Command11->setFocus();
            const int l = c.StepLevelTable[std::clamp(c.CurrentStep, 0, fw::MaxCourseStep)];
            Label23->setText(QStringLiteral("ステップ%1").arg(c.CurrentStep));
            Label24->setText(QStringLiteral("レベル%1をやりなさい").arg(l));
            Label25->setText(QStringLiteral("%1周目").arg(c.CourseLap + 1));
            HScroll1->setValue(std::min(CourseScrollValue(l, count), HScroll1->maximum()));
            for (int i = 1; i <= count; ++i) Command4[i]->setEnabled(false);
            if (l >= 1 && l <= count) Command4[l]->setEnabled(true);
        } else {
            Picture10->show();
        }
    } else if (st.settings.CourseMode == 1 && c.CourseFinished == 1) {
        Picture10->show();
    }

    if (st.settings.CourseMode == 0 || c.CourseFinished == 1) {
        std::vector<char> enabled(count + 1, 0);
        for (int i = 1; i <= count; ++i) enabled[i] = Command4[i]->isEnabled() ? 1 : 0;
        const Unlock u = FreeModeUnlock(enabled);
        for (int i = 1; i <= count; ++i) {
            Command4[i]->setEnabled(u.enabled[i] != 0);
            switch (u.cover[i]) {
            case Cover::Blocked:
                Text1[i]->setText(QStringLiteral("やりすぎ禁止"));
                Text1[i]->raise();
                Text1[i]->show();
                break;
            case Cover::Hidden: Text1[i]->hide(); break;
            case Cover::Untouched: break;
            }
        }
    }
    Picture6->raise();
}

// ---- result views -------------------------------------------------------------------------------

void seisekitime1::Option2Click(int index) {
    QPointer<seisekitime1> self(this);
    auto& b = fw::S().board;
    const int count = int(Command4.size()) - 1;
    Command17->hide();
    Picture11->hide();
    Command1->setEnabled(false);
    for (int i = 1; i <= count; ++i) {
        Command4[i]->setEnabled(false);
        List5[i]->hide();
    }
    Picture6->raise();
    Picture6->show();
    plat::doEvents();
    if (!self || b.SuppressOptionRedraw == 1) return;

    if (index == 0) {
        Option1[1]->setText(QStringLiteral("BEST表示"));
        Option1[2]->setText(QStringLiteral("本日のみ"));
        Option1[3]->setEnabled(true);
        b.RankValueKind = 1;
        for (int i = 1; i <= 3; ++i)
            if (Option1[i]->isChecked()) return Option1Click(i);
    } else if (index == 1) {
        Combo2->hide();
        Option1[1]->setText(QStringLiteral("合計累計"));
        Option1[2]->setText(QStringLiteral("合計本日"));
        Option1[3]->setText(QStringLiteral("すべて"));
        Option1[3]->setEnabled(true);
        b.RankValueKind = 2;
        plat::doEvents();
        if (!self) return;
        if (Option1[1]->isChecked()) {
            b.PointsOrder = 1;
            Option1Click(1);
        } else if (Option1[3]->isChecked()) {
            Option1Click(3);
        } else if (Option1[2]->isChecked()) {
            b.PointsOrder = 2;
            Option1Click(2);
        }
    } else if (index == 2) {
        Command17->show();
        Combo2->hide();
        Command16Click();
    }
}

void seisekitime1::Option1Click(int index) {
    QPointer<seisekitime1> self(this);
    auto& b = fw::S().board;
    const int count = int(Command4.size()) - 1;
    Command1->setEnabled(false);
    for (int i = 1; i <= count; ++i) {
        Command4[i]->setEnabled(false);
        List5[i]->hide();
    }
    Picture6->raise();
    Picture6->show();
    Combo2->hide();
    Picture1->setEnabled(false);
    plat::doEvents();
    if (!self) return;
    if (b.RankValueKind == 0) b.RankValueKind = 1;

    if (b.RankValueKind == 1) {
        if (index == 1) Command6Click();
        else if (index == 2) Command5Click();
        else if (index == 3) Command7Click();
    } else {
        if (b.PointsOrder == 0) b.PointsOrder = 1;
        if (index == 1 || index == 2) {
            b.PointsOrder = index;
            Label5->setText(index == 1 ? QStringLiteral("獲得ポイント（今まで順位）")
                                       : QStringLiteral("獲得ポイント（今日の順位）"));
            if (index == 1) ProgressBar1->setValue(0);
            ProgressBar2->setValue(0);
            ProgressBar2->setMaximum(std::max(1, count));
            for (int i = 1; i <= count; ++i) {
                if (index == 1) ProgressBar1->setValue(i);
                ProgressBar2->setValue(i);
                Command3Click(i);
                if (!self) return;
            }
        } else if (index == 3) {
            Command7Click();
        }
        Picture1->setEnabled(true);
    }
    if (!self) return;
    Command1->setEnabled(true);
    Command9Click();
    for (int i = 1; i <= count; ++i)
        if (!IsPracticeName(Label3[i]->text())) List5[i]->show();
    Picture6->hide();
}

void seisekitime1::Combo1Click() {
    Option2Click(Option2[0]->isChecked() ? 0 : 1);
    if (Command4.size() > 1 && Command4[1]->isEnabled()) Command4[1]->setFocus();
}

void seisekitime1::Combo2Click() {
    if (!Option1[3]->isChecked()) return;
    switch (Combo2->currentIndex()) {
    case 0: SetListPeriodThisWeek(); break;
    case 1: SetListPeriodSinceLastWeek(); break;
    case 2: SetListPeriodOneMonth(); break;
    case 3: SetListPeriodOneYear(); break;
    case 4: SetListPeriodAll(); break;
    default: break;
    }
}

void seisekitime1::SetListPeriodThisWeek() { fw::S().board.ListPeriod = 1; Option1Click(3); }
void seisekitime1::SetListPeriodSinceLastWeek() { fw::S().board.ListPeriod = 2; Option1Click(3); }
void seisekitime1::SetListPeriodOneMonth() { fw::S().board.ListPeriod = 3; Option1Click(3); }
void seisekitime1::SetListPeriodOneYear() { fw::S().board.ListPeriod = 4; Option1Click(3); }
void seisekitime1::SetListPeriodAll() { fw::S().board.ListPeriod = 5; Option1Click(3); }

// ---- listings and rankings ----------------------------------------------------------------------

void seisekitime1::回数など表示() {
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count; ++i) {
        Label9[i]->setText(QStringLiteral("今日"));
        Label10[i]->setText(QStringLiteral("今まで"));
        List5[i]->clear();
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
    if (st.board.RankValueKind != 2 && st.identity.LevelKind[level] != 1) return;
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

bool seisekitime1::runListing(int kind, const QString& buttonName, int dayWindow) {
    QPointer<seisekitime1> self(this);
    const ListingFilter f = CurrentListingFilter(Listing(kind), Combo1->currentText(), dayWindow);
    ProgressBar2->setValue(0);
    const auto opened = [this](std::int64_t n) {
        const std::int64_t top = std::min<std::int64_t>(n + 1, std::numeric_limits<int>::max() / 2);
        ProgressBar2->setMaximum(int(top));
        ProgressBar2->setMaximum(int(std::lround(ProgressBar2->maximum() * 1.1)));
    };
    const auto progress = [this](std::int64_t no) {
        ProgressBar2->setValue(int(std::min<std::int64_t>(no, ProgressBar2->maximum())));
    };
    ListingScan scan = ScanListing(f, buttonName, opened, progress);
    if (!self) return false;
    const int count = int(Command4.size()) - 1;
    for (int i = 1; i <= count && i < int(scan.rows.size()); ++i) {
        // In the list's own order already, so that each row lands at the end of the sorted list.
        QStringList& rows = scan.rows[std::size_t(i)];
        std::sort(rows.begin(), rows.end());
        List5[i]->addItems(rows);
    }
    return true;
}

// Today's results of the class.
void seisekitime1::Command5Click() {
    auto& b = fw::S().board;
    Label5->setText(QStringLiteral("本日の成績"));
    b.ViewMode = 2;
    回数など表示();
    if (!runListing(int(Listing::Today), QStringLiteral("Command5"), 0)) return;
    成績リスト色表示();
    Picture1->setEnabled(true);
}

// The best times of every level.
void seisekitime1::Command6Click() {
    QPointer<seisekitime1> self(this);
    auto& b = fw::S().board;
    const int count = int(Command4.size()) - 1;
    Label5->setText(QStringLiteral("ベスト成績"));
    b.ViewMode = 1;
    回数など表示();
    ProgressBar2->setMaximum(std::max(1, count));
    ProgressBar2->setValue(0);
    for (int i = 1; i <= count; ++i) {
        ProgressBar2->setValue(i);
        if (IsPracticeName(Label3[i]->text())) {
            for (QWidget* w : std::initializer_list<QWidget*>{List5[i], Label7[i], Label8[i], Label14[i], Label15[i],
                                                              Label9[i], Label10[i]})
                w->hide();
        } else {
            Command3Click(i);
            if (!self) return;
        }
        List5[i]->clearSelection();
        List5[i]->setCurrentItem(nullptr);
    }
    Picture1->setEnabled(true);
}

// The results of the chosen period.
void seisekitime1::Command7Click() {
    QPointer<seisekitime1> self(this);
    auto& b = fw::S().board;
    b.ViewMode = 3;
    回数など表示();
    b.RecordDayWindow = RecordDayWindowFor(b.ListPeriod, plat::today());
    Label5->clear();
    if (!runListing(int(Listing::Period), QStringLiteral("Command7"), b.RecordDayWindow)) return;
    plat::doEvents();
    if (!self) return;
    成績リスト色表示();
    Picture1->setEnabled(true);
    Combo2->show();
}

// One level's ranking, in the kind in force.
void seisekitime1::Command3Click(int level) {
    QPointer<seisekitime1> self(this);
    auto& b = fw::S().board;
    if (level < 1 || level >= int(List5.size())) return;
    Label9[level]->setText(QStringLiteral("今日"));
    Label10[level]->setText(QStringLiteral("今まで"));
    if (b.RankValueKind == 0) b.RankValueKind = 1;
    if (b.RankValueKind != 1 && b.PointsOrder == 0) b.PointsOrder = 1;
    const QStringList rows = RankingRows(level, b.RankValueKind, b.PointsOrder, Combo1->currentText());
    QListWidget* list = List5[level];
    list->clear();
    plat::doEvents();
    if (!self) return;
    list->addItems(rows);
    // Bring the pupil's own row into view.
    for (int r = list->count() - 1; r >= 0; --r) {
        if (list->item(r)->text().contains(QStringLiteral("●"))) {
            list->setCurrentRow(r);
            list->scrollToItem(list->item(r));
            break;
        }
    }
    成績リスト色表示単独(level);
}

// The signed-in pupil's own times.
void seisekitime1::Command16Click() {
    graphPage->OwnTimesChosen();
    auto& b = fw::S().board;
    const int count = int(Command4.size()) - 1;
    b.ViewMode = 3;
    回数など表示();
    b.RecordDayWindow = 3650;
    Label5->setText(QStringLiteral("個人別ﾀｲﾑ"));
    if (!runListing(int(Listing::Own), QStringLiteral("Command16"), b.RecordDayWindow)) return;
    Picture6->hide();
    Command9Click();
    for (int i = 1; i <= count; ++i)
        if (!IsPracticeName(Label3[i]->text())) List5[i]->show();
    Command1->setEnabled(true);
}

}  // namespace board

void board::registerBoardForms() {
    plat::registerForm(QStringLiteral("seisekitime1"), [] { return new board::seisekitime1(); });
}
