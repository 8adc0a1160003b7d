#include "framework/practice/namesel.h"
#include "framework/practice/namesel_parts.h"

#include "framework/foundation/contents.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/forms.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/rowpaint.h"
#include "platform/screens.h"
#include "platform/system.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <cmath>
#include <functional>
#include <tuple>

namespace practice {
using detail::kUnitPrompt;

namespace {

const QString kPrompt = QStringLiteral("名前を選びなさい");

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;
protected:
    void mousePressEvent(QMouseEvent* e) override {
        QLabel::mousePressEvent(e);
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }
};

// The unit list stays without a current unit until the pupil picks one: taking the focus does not
// make the first unit current, so that the first arrow key picks the first unit.
class UnitList : public QListWidget {
public:
    using QListWidget::QListWidget;
protected:
    void focusInEvent(QFocusEvent* e) override {
        if (currentIndex().isValid()) {
            QListWidget::focusInEvent(e);
            return;
        }
        const QSignalBlocker quiet(selectionModel());
        QListWidget::focusInEvent(e);
        selectionModel()->clearCurrentIndex();
    }
};

}  // namespace

namesel::namesel() : plat::Form(fw::screen::namesel) {
    setWindowFlag(Qt::FramelessWindowHint);

    auto* title = new ClickLabel(this);
    title->setObjectName(QStringLiteral("Label4"));
    title->setAlignment(Qt::AlignCenter);
    title->onClick = [this] { Label4Click(); };
    Label4 = title;
    setFont(Label4, 48, true);
    place(Label4, 0, 120, plat::DesignWidth, 1200);

    Label1 = label(QStringLiteral("Label1"), kPrompt, 600, 1560, 8400, 720, 24, 0x000000, 0xFFFFFF,
                   Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label2 = label(QStringLiteral("Label2"), QString(), 600, 2280, 1200, 300);
    Label2->hide();

    Command14 = button(QStringLiteral("Command14"), QStringLiteral("O.K."), 9240, 1560, 1800, 720, 18);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setEditText(QStringLiteral("全学年"));
    Combo1->setToolTip(QStringLiteral("表示する学年を選びなさい"));
    setFont(Combo1, 14);
    place(Combo1, 11520, 1620, 2760, 600);
    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1Click(); });

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // Three columns: entries run down a column and on into the next.
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    plat::paintRowsDirectly(List1);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    List1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(List1, 12, true, false, plat::gothicFamily());
    place(List1, 600, 2520, 14160, 7680);
    connect(List1, &QListWidget::currentRowChanged, this, [this](int) { List1Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List1Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List1DblClick(); });

    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();
    List3 = new QListWidget(this);
    List3->setObjectName(QStringLiteral("List3"));
    List3->hide();

    const char* captions[] = {"回数(今日／今まで）", "ポイント（今日／今まで）", "本日（ポイント／回数）",
                              "今まで（ポイント／回数）"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(captions[i]), this);
        o->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        o->setFocusPolicy(Qt::NoFocus);
        setFont(o, 10, true);
        place(o, 360 + i * 3000, 10440, 3000, 480);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option1Click(i); });
        Option1[i] = o;
    }
    Option1[0]->setChecked(true);

    Command7 = button(QStringLiteral("Command7"), QStringLiteral("MenuDeckへ(0)"), 12480, 10320, 2400, 720, 12);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("印刷"), 14400, 1620, 840, 600, 9);
    Command1->hide();

    Picture8 = label(QStringLiteral("Picture8"), QStringLiteral("開発中"), 120, 120, 1440, 480, 14, 0x0000FF,
                     0xFFFFFF, Qt::AlignCenter);
    Picture8->hide();

    auto* cover = new plat::PictureBox(this);
    cover->setObjectName(QStringLiteral("Picture5"));
    Picture5 = cover;
    place(Picture5, 0, 0, plat::DesignWidth, plat::DesignHeight);
    auto* wait = new QLabel(QStringLiteral("Just a moment, please."), Picture5);
    wait->setAlignment(Qt::AlignCenter);
    place(wait, 0, 4800, plat::DesignWidth, 1200);
    setFont(wait, 36, true);
    plat::setForeColor(wait, 0xFFFFFF);

    // The content sub-menu covers the whole screen, the cover above included, while it is up.
    auto* menu = new plat::PictureBox(this);
    menu->setObjectName(QStringLiteral("Picture10"));
    Picture10 = menu;
    place(Picture10, 0, 0, plat::DesignWidth, plat::DesignHeight);
    plat::setBackColor(Picture10, 0x404000);
    Picture10->hide();
    const auto inMenu = [this](QWidget* w) {
        w->setParent(Picture10);
        w->show();
    };
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("サブメニュー"), 600, 360, 4800, 720, 24, 0xFFFFFF);
    inMenu(Label11);
    Label10 = label(QStringLiteral("Label10"), QString(), 600, 1200, 14160, 1080, 36, 0xFFFFFF, -1, Qt::AlignCenter);
    setFont(Label10, 36, true);
    inMenu(Label10);
    Label3 = label(QStringLiteral("Label3"), kUnitPrompt, 600, 2520, 10800, 720, 24, 0x000000, 0xFFFFFF);
    Label3->setFrameStyle(QFrame::Box | QFrame::Plain);
    inMenu(Label3);
    Command12 = button(QStringLiteral("Command12"), QStringLiteral("O.K."), 11640, 2520, 1800, 720, 18);
    inMenu(Command12);
    List5 = new UnitList(Picture10);
    List5->setObjectName(QStringLiteral("List5"));
    setFont(List5, 18, true);
    place(List5, 600, 3480, 14160, 6720);
    Command13 = button(QStringLiteral("Command13"), QStringLiteral("MenuDeckへ"), 12480, 10440, 2400, 720, 12);
    inMenu(Command13);
    auto* menuCover = new plat::PictureBox(Picture10);
    menuCover->setObjectName(QStringLiteral("Picture11"));
    Picture11 = menuCover;
    place(Picture11, 0, 0, plat::DesignWidth, plat::DesignHeight);
    plat::setBackColor(Picture11, 0x404000);
    auto* menuWait = new QLabel(QStringLiteral("Just a moment, please."), Picture11);
    menuWait->setAlignment(Qt::AlignCenter);
    place(menuWait, 0, 4800, plat::DesignWidth, 1200);
    setFont(menuWait, 36, true);
    plat::setForeColor(menuWait, 0xFFFFFF);
    Picture11->hide();
    connect(List5, &QListWidget::currentRowChanged, this, [this](int) { List5Click(); });
    connect(List5, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { List5Click(); });
    connect(List5, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { List5DblClick(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command7Click(); });

    // On the title strip, in content modes only.
    Command11 = button(QStringLiteral("Command11"), QStringLiteral("実施内容の変更"), 12840, 240, 2280, 600, 12);
    Command11->hide();
    connect(Command11, &QPushButton::clicked, this, [this] { Command11Click(); });
    Image1 = label(QStringLiteral("Image1"), QString(), 240, 240, 960, 960);
    Image1->setScaledContents(true);
    Image1->hide();

    connect(Command14, &QPushButton::clicked, this, [this] { Command14Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7Click(); });
    connect(Command1, &QPushButton::clicked, this, [] {
        if (plat::isRegistered(fw::screen::FormPrint0)) plat::showForm(fw::screen::FormPrint0);
    });
}

void namesel::resizeEvent(QResizeEvent* e) {
    plat::Form::resizeEvent(e);
    // Three columns across the list, whatever the screen.
    const int inner = List1->width() - 2 * List1->frameWidth() - 4;
    List1->setGridSize(QSize(std::max(1, inner / 3), List1->fontMetrics().height() + 2));
}

void namesel::Load() {
    auto& st = fw::S();
    plat::setBackColor(this, st.settings.BoardColour);
    plat::setBackColor(Picture5, st.settings.BoardColour);
    Picture5->raise();
    Picture5->show();
    plat::randomize(std::uint64_t(plat::secondsSinceMidnight()));

    if (fw::program().SingleInstance && !plat::claimSingleInstance(fw::program().name)) {
        plat::msgBox(QStringLiteral("このプログラムと同じプログラムがすでに起動され、完全に終了されていません。"
                                    "同じプログラムを完全に終了させてから実行してください。"),
                     QStringLiteral("注意"));
        plat::endProgram(0);
    }

    showFullScreenForm();
    if (fw::program().ContentMode != 0) {
        // The units are listed first; the name list waits for a unit, under the cover.
        Label4->setText(QStringLiteral("内容を選びなさい"));
        if (st.settings.ContentNo == 0) {
            Picture10->raise();
            Picture10->show();
        }
        Command11->show();
        QString unreadable;
        const bool ok = fw::LoadContentIndex(&unreadable);
        List5->clear();
        for (int n = 1; n <= st.content.ContentCount; ++n) List5->addItem(st.content.ContentTitles[n]);
        Label10->setText(st.identity.ProgramTitle);
        if (!ok) warnUnreadable(unreadable);
        List5->setFocus();
        return;
    }
    // The activation that follows lists the names under its own option before anything is drawn:
    // this build fills the roster tables and tells what is wrong with the roster, but lists no one.
    if (!rebuildNameList(false)) return;
    Label4->setText(st.identity.ProgramTitle);
    setFont(Label4, 48, true);
    List1->setCurrentRow(0);
    if (!plat::yieldFor(this)) return;
    Picture5->hide();
}

void namesel::Activate() {
    auto& st = fw::S();
    Command1->setVisible(fw::program().PrintEnabled == 1);
    st.course.CourseFinished = 0;
    if (!activateContent()) return;
    activateList();
}

void namesel::activateList() {
    auto& st = fw::S();
    Picture8->setVisible(st.folders.DevFolderMode == 1);

    if (NameListOption != 1 || namesOwed_) {
        Option1[1]->setChecked(true);
        Option1Click(1);
    }
    NameListOption = 1;
    // Appended without clearing, as every activation of the loaded form did.
    const QString typed = Combo1->currentText();
    Combo1->addItems(GradeFilterTexts());
    Combo1->setEditText(typed);

    st.roster.GradeFilter = QStringLiteral("全学年");
    plat::unloadForm(fw::screen::seisekitime1);
    if (!plat::yieldFor(this)) return;
    Label1->setText(kPrompt);
    if (!plat::yieldFor(this)) return;
    Picture5->hide();
    List1->setFocus();
    // Readied while the pupil chooses a name: the board's first drawing would take the sign-in past
    // a frame.
    plat::prepareForm(fw::screen::seisekitime1);
}

bool namesel::名簿表示() { return rebuildNameList(true); }

bool namesel::rebuildNameList(bool listNames) {
    auto& st = fw::S();
    const int year = fw::SchoolYearFor(plat::today(), st.settings.SchoolYearStartMonth);
    st.roster.SchoolYear = year;
    fw::ComputeResultStatistics();
    if (!plat::yieldFor(this)) return false;

    List1->clear();
    List2->clear();
    List3->clear();
    List1->addItem(QStringLiteral("－－－－－－"));

    RosterFaults faults;
    const auto entries = ReadRoster(st.folders.CommonFolder + QStringLiteral("新名簿.txt"), &faults);
    if (!entries && !rosterWarned_) {
        // Once per showing: the list is rebuilt at every option and filter change.
        rosterWarned_ = true;
        plat::msgBox(QStringLiteral("名簿ファイル（新名簿.txt）が読めません。"), QStringLiteral("注意"));
    }
    // Bad and repeated lines are told once, not at every rebuild or every return from the board;
    // lines that go bad later are told again.
    if (const QString note = entries ? RosterNoteText(faults) : QString();
        entries && note != st.roster.RosterNoteTold) {
        st.roster.RosterNoteTold = note;
        if (!note.isEmpty()) plat::msgBox(note, QStringLiteral("注意"));
    }
    namesOwed_ = !listNames;
    if (!listNames) {
        FillRosterTables(entries ? *entries : std::vector<fw::RosterEntry>{}, year);
        List1->setCurrentRow(0);
        return true;
    }
    const NameList list =
        RebuildRoster(entries ? *entries : std::vector<fw::RosterEntry>{}, NameListOption, Combo1->currentText(), year);
    List2->addItems(list.work);
    List1->addItems(list.rows);
    List3->addItems(list.tagged);
    List1->setCurrentRow(0);
    // Laid out now rather than by the list's own timer, which runs after the next paint and makes
    // it paint the rows a second time.
    List1->doItemsLayout();
    return true;
}

void namesel::List1Click() {
    const int k = List1->currentRow();
    if (k <= 0) {
        Label1->setText(kPrompt);
        return;
    }
    Label1->setText(fw::TrimBlanks(fw::TrimBlanks(List1->item(k)->text()).left(10)));
    if (k - 1 < List3->count()) Label2->setText(QString::number(PupilNumberOfTagged(List3->item(k - 1)->text())));
}

void namesel::List1DblClick() {
    const int k = List1->currentRow();
    List1Click();
    if (k > 0) {
        const QString row = List1->item(k)->text();
        const qsizetype slash = row.indexOf(u'/');
        Label1->setText(fw::TrimBlanks(slash < 0 ? row : row.left(slash)));
    }
    Command14Click();
}

void namesel::Command14Click() {
    // The cover and the board's wait panels show only when opening the board takes longer than a frame.
    const plat::FramePaint paced;
    if (Label1->text() == kPrompt || Label1->text().isEmpty()) {
        fw::PlayWrongSound();
        return;
    }
    auto& st = fw::S();
    // Read as every "since sign-in" figure reads the clock, so that the two never disagree by a second.
    st.pupil.PupilStartTimer = plat::secondsSinceMidnight();
    const int p = std::clamp(int(plat::Val(Label2->text())), 0, fw::MaxPupil);
    st.pupil.CurrentPupil = p;
    st.pupil.CurrentPupilName = st.roster.RosterNames[p];
    st.pupil.CurrentPupilGrade = st.roster.RosterGradeLabels[p];
    Command14->hide();
    Picture5->raise();
    Picture5->show();
    plat::doEvents();   // nothing of the form follows: the board is shown whatever happened here
    if (fw::program().SetupLevelsAndShowBoard) fw::program().SetupLevelsAndShowBoard();
}

QString namesel::launcherPath(bool devFolderMode, QStringList* args) {
    const QString folder = plat::programFolder();
    if (devFolderMode) {
        if (args) args->clear();
        return folder + QStringLiteral("/../../起動/起動/MenuDeck.exe");
    }
    if (args) *args = QStringList{QStringLiteral("001")};
    return folder + QStringLiteral("/../起動/ZuvuZavaz.exe");
}

void namesel::Command7Click() {
    QStringList args;
    const QString stored = launcherPath(fw::S().folders.DevFolderMode == 1, &args);
    // Where no launcher is installed the program ends all the same; a launcher built for this
    // system may lack the ".exe".
    QString exe = plat::resolve(stored);
    if (!QFileInfo::exists(exe)) exe = plat::resolve(stored.chopped(4));
    if (QFileInfo::exists(exe)) plat::startProcess(exe, args);
    plat::endProgram(0);
}

void namesel::Combo1Click() {
    fw::S().roster.GradeFilter = Combo1->currentText();
    if (!名簿表示()) return;
    List1->setFocus();
}

void namesel::Option1Click(int i) {
    NameListOption = i;
    std::ignore = 名簿表示();   // the last step
}

void namesel::Label4Click() {
    if (!plat::isRegistered(fw::screen::frmver)) return;
    plat::Form* box = plat::loadForm(fw::screen::frmver);
    if (!box) return;
    box->move(x() + (width() - box->width()) / 2, y() + (height() - box->height()) / 2);
    plat::showModal(fw::screen::frmver);
}

bool namesel::KeyDown(int qtKey, Qt::KeyboardModifiers mods) {
    menuHeldKey_ = false;
    return subMenuUp() && subMenuKeyDown(qtKey, mods);
}

bool namesel::KeyPress(QChar ch) {
    if (menuHeldKey_) return true;   // held back by the sub-menu as it went down
    if (subMenuUp()) {
        if (ch == u'0' && Command13->isVisible()) {
            Command7Click();
            return true;
        }
        if (ch == u'\r' && focusWidget() == List5) {
            Command12Click();
            return true;
        }
        // Other keys belong to the menu's control that has the focus.
        return false;
    }
    if (ch == u'1' && Command14->isVisible()) {
        Command14Click();
        return true;
    }
    if (ch == u'0' && Command7->isVisible()) {
        Command7Click();
        return true;
    }
    if ((ch == u'\r' || ch == u' ') && focusWidget() == List1) {
        Command14Click();
        return true;
    }
    return false;
}

}  // namespace practice

void practice::registerSignInForms() {
    plat::registerForm(fw::screen::namesel, [] { return new practice::namesel(); });
}
