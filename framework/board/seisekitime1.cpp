// The level board: its fixed controls, creation and activation, and the keyboard. The level columns
// are in seisekitime1_columns.cpp, starting runs, unlocking and the course panel in
// seisekitime1_levels.cpp, the teacher's panel in seisekitime1_teacher.cpp, the result views and
// record listings in seisekitime1_views.cpp, the rankings in seisekitime1_rankings.cpp and the graph
// screen in graphpage.cpp.
#include "framework/board/seisekitime1.h"

#include "framework/board/boardrules.h"
#include "framework/board/forms.h"
#include "framework/board/graphpage.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/course.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QButtonGroup>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace board {
using namespace detail;

seisekitime1::seisekitime1() : plat::Form(fw::screen::seisekitime1) {
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("trellis"));
    setFont(this, 9.75);

    // ---- the strip at the top ----
    Label11 = label(QStringLiteral("Label11"), QString(), 120, 60, 3000, 1020, 24, 0x800000, -1, Qt::AlignCenter);
    Label11->setWordWrap(true);
    // In the font the activation gives the title, so that a drawing before it makes that font.
    setFont(Label11, TitlePoints(fw::S().identity.ProgramTitle), true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    place(Picture1, 3240, 60, 3720, 480);
    // Each option set is a group of its own: Qt's automatic exclusivity reaches every radio button
    // below a parent, so the display kinds on the form would fight the result views in Picture1.
    // A click on the chosen option keeps it chosen and draws its view again.
    auto* views = new QButtonGroup(this);
    auto* kinds = new QButtonGroup(this);
    const char* o1[] = {"", "BEST表示", "本日のみ", "オール表示"};
    for (int i = 1; i <= 3; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(o1[i]), Picture1);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        o->setFocusPolicy(Qt::NoFocus);
        place(o, (i - 1) * 1240, 0, 1240, 480);
        setFont(o, 9.75, true);
        views->addButton(o, i);
        connect(o, &QRadioButton::clicked, this, [this, i] { std::ignore = Option1Click(i); });
        Option1[i] = o;
    }
    const char* o2[] = {"ﾀｲﾑ表示", "ﾎﾟｲﾝﾄ表示", "個人ﾀｲﾑ"};
    for (int i = 0; i <= 2; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(o2[i]), this);
        o->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        o->setFocusPolicy(Qt::NoFocus);
        place(o, 3240 + i * 1240, 600, 1240, 480);
        setFont(o, 9.75, true);
        kinds->addButton(o, i);
        connect(o, &QRadioButton::clicked, this, [this, i] { std::ignore = Option2Click(i); });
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

    // A white box at the top right with one centred line in it.
    auto whiteBox = [&](const QString& name, int top, QLabel*& line, const QString& lineName, double pt) {
        QWidget* box = picture(this, name, 0xFFFFFF);
        place(box, 10080, top, 1800, 480);
        line = new QLabel(box);
        line->setObjectName(lineName);
        line->setAlignment(Qt::AlignCenter);
        place(line, 0, 0, 1800, 480);
        setFont(line, pt, true);
        return box;
    };
    Picture3 = whiteBox(QStringLiteral("Picture3"), 60, Label17, QStringLiteral("Label17"), 11);
    Picture4 = whiteBox(QStringLiteral("Picture4"), 600, Label18, QStringLiteral("Label18"), 9.75);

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
        if (plat::isRegistered(fw::screen::FormPrint0)) plat::showForm(fw::screen::FormPrint0);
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

    createTeacherPanel();

    createCoursePanel();

    createTemplates();
}

// What the columns and the activation write into captions made empty: figures, the words of the
// counts, targets, start buttons and views, the level names' common part, the school's name, the
// program's title and the grade filter's items; and what the lists' rows and the pupil's caption hold:
// the grade marks and the pupils' names and grades.
QString seisekitime1::offscreenSample() const {
    QString sample = QStringLiteral("0123456789１２３４５６７８９０ -=/:()（）×◎－＝今日まで回点最近目標秒以上累計順本日総起動後分"
                                    "ｽﾀｰﾄレベル小中獲得ポイントの位●①②③④⑤⑥ⅠⅡⅢ　") +
                     fw::S().settings.SiteName + fw::S().identity.ProgramTitle + practice::GradeFilterTexts().join(QString());
    QSet<char16_t> seen;
    for (const QChar c : std::as_const(sample)) seen.insert(c.unicode());
    const auto add = [&](const QString& text) {
        for (const QChar c : text)
            if (!seen.contains(c.unicode())) {
                seen.insert(c.unicode());
                sample += c;
            }
    };
    const fw::RosterState& roster = fw::S().roster;
    for (const QString& name : roster.RosterNames) add(name);
    for (const QString& grade : roster.RosterGradeLabels) add(grade);
    return sample;
}

void seisekitime1::Load() {
    auto& st = fw::S();
    const int count = std::clamp(st.identity.LevelCount, 0, fw::MaxLevel - 1);

    // ---- creation, first part ----
    st.board.ListPeriod = fw::ListPeriod::OneMonth;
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
    for (const PeriodItem& item : PeriodItems) Combo2->addItem(item.text.toString());
    Combo2->setCurrentIndex(PeriodItemIndex(st.board.ListPeriod));

    margin_ = 0.02 * plat::DesignWidth;
    moveTo(List5[0], tw(margin_), twips(List5[0]).y());
    if (!plat::yieldFor(this)) return;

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

void seisekitime1::Activate() {
    // The covers and bars of the activation show only when it takes longer than a frame.
    const plat::FramePaint paced;
    auto& st = fw::S();
    const int count = int(Command4.size()) - 1;
    const QString pupilName = st.pupil.CurrentPupilName;
    const int p = st.pupil.CurrentPupil;

    // The form itself takes the keys, not the grade filter's text: a pupil's stray letters would go
    // into the filter and empty every list. Taken before the window is activated, so that Qt does not
    // hand the focus to the first control that accepts it.
    setFocus(Qt::OtherFocusReason);

    Command27->setVisible(MayPrintFor(pupilName) && fw::program().PrintEnabled == 1);
    Command8->setVisible(IsTeacherName(pupilName));
    graphPage->ShowPrintButtonFor(pupilName);

    Label17->setText(QStringLiteral("起動後%1分").arg(fw::MinutesSinceSignIn()));

    st.board.BoardReady = 0;
    sizeTo(Picture2, plat::DesignWidth, twips(Picture2).height());
    Picture2->raise();
    Picture2->show();
    if (!plat::yieldFor(this)) return;

    Option1[1]->setText(QStringLiteral("累計順"));
    Option1[2]->setText(QStringLiteral("本日順"));

    plat::unloadForm(fw::screen::namesel);
    fw::ComputeResultStatistics();

    std::int64_t today = 0;
    for (int l = 1; l <= fw::MaxLevel; ++l) today += st.stats.TodayRuns(l, p);
    st.board.TodayRunsAllLevels = std::int32_t(today);
    Label18->setText(QStringLiteral("本日総回数＝%1回").arg(today));

    ProgressBar1->setMaximum(std::max(1, count));
    // The first view: the points ranking of every level by total points. The display kind's option is
    // then only selected; its handler clears the board and leaves the rest to the activation.
    st.board.SuppressOptionRedraw = 1;
    Option1[1]->setChecked(true);
    if (!showView(BoardView::PointsTotal)) return;
    if (!Option2Click(1)) return;
    Option2[1]->setChecked(true);
    Command1->setEnabled(true);
    st.board.SuppressOptionRedraw = 0;

    for (int i = 1; i <= count; ++i) {
        if (fw::IsPracticeName(Label3[i]->text())) {
            // A practice run may take its time.
            st.criteria.PassTime[i] = 600;
            st.criteria.PassLineTime[i] = 600;
        } else {
            showResultList(List5[i]);
        }
    }
    Picture6->hide();

    Label12->setText(st.pupil.CurrentPupilGrade + u' ' + fw::TrimBlanks(pupilName));
    Label13->setText(st.settings.SiteName + u':' + QString::number(p));
    Label11->setText(st.identity.ProgramTitle);
    setFont(Label11, TitlePoints(st.identity.ProgramTitle), true);

    int& pos = st.board.BoardScrollPos;
    if (pos == 0 || pos > HScroll1->maximum()) pos = 1;
    const int wanted = pos;
    HScroll1->setValue(wanted);
    st.board.BoardScrollPos = wanted;
    placeColumns();
    if (!plat::yieldFor(this)) return;

    for (int i = 1; i <= count; ++i) {
        plat::setBackColor(Label7[i], 0xE0E0E0);
        plat::setBackColor(Label8[i], 0xE0E0E0);
        if (fw::IsPracticeName(Label3[i]->text())) {
            hidePracticeColumn(i);
        }
        Label15[i]->setText(TotalCountText(i, p));
        Label14[i]->setText(TodayCountText(i, p));
    }

    if (fw::program().CourseMode == 1 && st.course.CourseFinished == 0) {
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
    if (!plat::yieldFor(this)) return;
    Command26->hide();
    st.board.BoardReady = 1;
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

}  // namespace board

void board::registerBoardForms() {
    plat::registerForm(fw::screen::seisekitime1, [] { return new board::seisekitime1(); });
}
