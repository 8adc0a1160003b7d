// The level board's start buttons: starting runs, which levels may be started (free mode or the
// course of steps), and the course panel.
#include "framework/board/boardrules.h"
#include "framework/board/seisekitime1.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/run.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "framework/practice/course.h"
#include "platform/screens.h"

#include <QMouseEvent>
#include <algorithm>

namespace board {
using namespace detail;

// The course panel, which the pupil may drag about the board.
class CoursePanel : public plat::PictureBox {
public:
    CoursePanel(seisekitime1* board) : plat::PictureBox(board), board_(board) {}
protected:
    // Records where the press fell, in twips of the board's unscaled coordinates; mouseMoveEvent
    // measures the drag from this point.
    void mousePressEvent(QMouseEvent* e) override {
        board_->dragStartX_ = tw(e->position().x() / board_->scale());
        board_->dragStartY_ = tw(e->position().y() / board_->scale());
    }
    // Moves only while the left button alone is held. The new top-left is the panel's position
    // plus how far the pointer has moved since the press. For example, a panel at x 4890 pressed
    // at 300 and dragged to 500 goes to 5090.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() != Qt::LeftButton) return;
        const QRect r = board_->twips(this);
        const int left = r.x() + tw(e->position().x() / board_->scale()) - board_->dragStartX_;
        const int top = r.y() + tw(e->position().y() / board_->scale()) - board_->dragStartY_;
        // A position that CoursePanelFits rejects leaves both panels where they are.
        if (!CoursePanelFits(left, top, r.width(), r.height())) return;
        board_->moveTo(this, left, top);
        // The step list stays against the panel's right edge, as createCoursePanel first placed it
        // (4890 + 5355).
        board_->moveTo(board_->Picture9, left + r.width(), top);
    }
private:
    seisekitime1* board_;
};

// Builds three hidden parts: the course panel (Picture8), its step list (Picture9) and the
// finished-course banner (Picture10). Command9Click decides which of them to show.
void seisekitime1::createCoursePanel() {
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
    // The two big centred lines hold the step and the level to play; Label25 holds the lap.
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
    // Command13 and Command14 take turns: one shows the step list, the other hides it, and each
    // swaps itself for the other.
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
    // Goes through Command4Click, so the same checks apply: the level must be in range, its button
    // enabled, and the teacher panel hidden. CurrentStep is clamped to 0..MaxCourseStep before it
    // indexes the table.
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
}

// The board stays under its wait panel; the drill unloads it when it is ready.
void seisekitime1::startLevel(int i) {
    // The wait panel covers the board before anything else happens.
    Picture2->raise();
    Picture2->show();
    fw::S().run.SelectedLevel = i;
    plat::doEvents();   // nothing of the board follows: the run starts even should it have gone
    // Cleared after the yield and just before the run starts.
    fw::S().board.BoardReady = 0;
    fw::StartRun();
}

void seisekitime1::Command4Click(int i) {
    // Slot 0 of Command4 is unused, so valid levels run from 1 to size − 1.
    if (i < 1 || i >= int(Command4.size())) return;
    // A start is refused while the teacher panel is open or the level's button is disabled. This
    // is how the course mode's single enabled button limits the pupil.
    if (Picture7->isVisible() || !Command4[i]->isEnabled()) return;
    startLevel(i);
}

void seisekitime1::Command28Click(int i) {
    // Unlike Command4Click, this does not check whether the level's button is enabled.
    if (i < 1 || i >= int(Command4.size()) || Picture7->isVisible()) return;
    startLevel(i);
}

void seisekitime1::Label3Click(int i) {
    if (i < 1 || i >= int(Command4.size())) return;
    if (Picture7->isVisible() || !Command4[i]->isEnabled()) return;
    // Starts the run with no wait panel and no BoardReady reset, then unloads the board.
    fw::S().run.SelectedLevel = i;
    fw::StartRun();
    plat::unloadForm(fw::screen::seisekitime1);
}

void seisekitime1::Command30Click(int i) {
    auto& b = fw::S().board;
    // The level is clamped to 0..MaxLevel before it picks the video item.
    b.VideoItem = b.LevelVideoTable[std::clamp(i, 0, fw::MaxLevel)];
    // The video form is there only in a program whose VideoForm switch is on.
    if (plat::isRegistered(fw::screen::FrmVideo))
        plat::showForm(fw::screen::FrmVideo);
}

void seisekitime1::Command1Click() {
    // The paced painting is held across both yields below.
    const plat::FramePaint paced;
    // Only screens by name follow its yields: nothing of the board is touched after them.
    Picture2->raise();
    Picture2->show();
    plat::doEvents();
    plat::showForm(fw::screen::namesel);
    plat::doEvents();
}

// Sets which start buttons may be pressed. In an unfinished course only the current step's level
// is enabled. In free mode, or once the course is finished, FreeModeUnlock decides each level.
void seisekitime1::Command9Click() {
    auto& st = fw::S();
    auto& c = st.course;
    const int count = int(Command4.size()) - 1;
    UpdateLastLevelCleared();
    const bool courseMode = fw::program().CourseMode == 1;

    if (courseMode && c.CourseFinished == 0) {
        // Reading the step record can finish the course, so CourseFinished is tested again.
        practice::ReadStepRecord();
        if (c.CourseFinished == 0) {
            // Puts the panel back in its home place with the list at its right edge, undoing any
            // drag.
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
            // The lap is shown counting from one, so CourseLap 0 reads "1周目".
            Label25->setText(QStringLiteral("%1周目").arg(c.CourseLap + 1));
            HScroll1->setValue(std::min(CourseScrollValue(l, count), HScroll1->maximum()));
            for (int i = 1; i <= count; ++i) Command4[i]->setEnabled(false);
            // A step level outside 1..count leaves every start button disabled.
            if (l >= 1 && l <= count) Command4[l]->setEnabled(true);
        } else {
            Picture10->show();
        }
    } else if (courseMode && c.CourseFinished == 1) {
        Picture10->show();
    }

    if (!courseMode || c.CourseFinished == 1) {
        // Index 0 stays 0. FreeModeUnlock returns each level's enabled flag and cover: Blocked
        // puts the "やりすぎ禁止" text over the level.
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
    // Raised last so the wait panel stays above the course panels raised earlier.
    Picture6->raise();
}

}  // namespace board
