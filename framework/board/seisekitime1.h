// The level board: one column per level with its start button, counts, targets and result list; the
// teacher's data-processing panel; the course panel.
#pragma once
#include "framework/board/boardrules.h"
#include "framework/board/listings.h"
#include "platform/form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <array>
#include <vector>

namespace board {

class GraphPage;

class seisekitime1 : public plat::Form {
public:
    seisekitime1();

    // ---- fixed controls --------------------------------------------------------------------------
    QLabel* Label11 = nullptr;   // program title
    QLabel* Label12 = nullptr;   // grade label and name
    QLabel* Label13 = nullptr;   // site and pupil number
    QWidget* Picture3 = nullptr;
    QLabel* Label17 = nullptr;   // minutes since sign-in
    QWidget* Picture4 = nullptr;
    QLabel* Label18 = nullptr;   // runs today
    QLabel* Label5 = nullptr;    // title of the result view
    QComboBox* Combo1 = nullptr; // grade filter
    QComboBox* Combo2 = nullptr; // period of the period listing
    QScrollBar* HScroll1 = nullptr;
    QWidget* Picture1 = nullptr; // panel of Option1
    std::array<QRadioButton*, 4> Option1{};   // 1..3
    std::array<QRadioButton*, 3> Option2{};   // 0..2
    QPushButton* Command1 = nullptr;    // "戻る(0)"
    QPushButton* Command8 = nullptr;    // "データ処理"
    QPushButton* Command27 = nullptr;   // "印刷"
    QPushButton* Command26 = nullptr;   // "表示１"
    QPushButton* Command17 = nullptr;   // "グラフ"
    QPushButton* Command9 = nullptr;    // hidden: the unlocking routine
    QPushButton* Command15 = nullptr;   // hidden: "ステップ.datの初期化"
    QWidget* Picture2 = nullptr;        // "Just a moment, please." over the whole board
    QProgressBar* ProgressBar1 = nullptr;
    QWidget* Picture6 = nullptr;        // "Just a momento, please." over the columns
    QProgressBar* ProgressBar2 = nullptr;
    QWidget* Picture11 = nullptr;       // graph page
    GraphPage* graphPage = nullptr;     // the graph page's controls and graphs (graphpage.h)

    // Teacher's data-processing panel.
    QWidget* Picture7 = nullptr;
    QLabel* Label22 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<QPushButton*, 2> Command10{};
    QPushButton* Command12 = nullptr;

    // Course panel.
    QWidget* Picture8 = nullptr;
    QLabel* Label23 = nullptr;
    QLabel* Label24 = nullptr;
    QLabel* Label25 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command13 = nullptr;
    QWidget* Picture9 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command14 = nullptr;
    QWidget* Picture10 = nullptr;
    QLabel* Label26 = nullptr;

    // ---- control arrays, element 0 the hidden template -------------------------------------------
    std::vector<QLabel*> Label1, Label3, Label7, Label8, Label9, Label10, Label14, Label15;
    std::vector<QPushButton*> Command4, Command28, Command30, Command3, Command2;
    std::vector<QLineEdit*> Text1;
    std::vector<QListWidget*> List5;

    QString KeyFileFolder;   // item 5 of the common settings as the panel last read it

    void Load() override;       // creates the columns
    void Activate() override;   // statistics, labels, first view, start buttons
    QString offscreenSample() const override;
    bool KeyPress(QChar ch) override;

    // Handlers that other handlers run as subroutines.
    void Command4Click(int level);    // start a run
    void Command28Click(int level);   // practice run, no enabled test
    void Command30Click(int level);   // explanation video
    void Label3Click(int level);      // start a run from the level's name
    void Command1Click();             // back to sign-in
    void Command8Click();             // open the data-processing panel
    void Command10Click(int k);       // the key-file lock, then an editor
    void Command9Click();             // which start buttons may be used
    void Command15Click();            // blank step file
    // The views yield while they fill the lists: false when the board went away meanwhile. The option
    // handlers choose a view; showView draws it.
    [[nodiscard]] bool Option1Click(int index);     // result view 1..3 of the display kind in force
    [[nodiscard]] bool Option2Click(int index);     // display kind 0..2
    [[nodiscard]] bool showView(BoardView v);
    void HScroll1Change();            // paging

    // Used by the listings: headings and empty lists before one, no highlighted row after it.
    void 回数など表示();
    void 成績リスト色表示();
    void 成績リスト色表示単独(int level);
    // The period of the period listing, then that listing.
    void SetListPeriod(fw::ListPeriod period);   // and lists it

    double columnWidth() const { return colWidth_; }
    double margin() const { return margin_; }

private:
    void startLevel(int i);
    void coverColumns();
    void showLevelLists();
    void hidePracticeColumn(int i);
    void createTeacherPanel();
    void createCoursePanel();
    void createTemplates();
    void createColumns();
    void placeColumns();
    void Combo1Click();
    void Combo2Click();
    // The listings draw into the lists; these run them. False when the board went away meanwhile.
    [[nodiscard]] bool Command5Click();
    [[nodiscard]] bool Command6Click();
    [[nodiscard]] bool Command7Click();
    [[nodiscard]] bool Command3Click(int level);
    [[nodiscard]] bool Command16Click();
    // Scans the results file for a listing (board::Listing) and fills the lists; false when the board
    // went away meanwhile.
    bool runListing(Listing kind, const QString& buttonName, int dayWindow);

    double colWidth_ = 0;
    double margin_ = 0;
    double rowTop_[8] = {};
    int dragStartX_ = 0, dragStartY_ = 0;
    friend class CoursePanel;
};

}  // namespace board
