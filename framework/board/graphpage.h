// The board's graph screen (the panel Picture11): the graph picture, the level and other-pupils lists
// and their buttons; the stacking of graphs three to a page on the screen or on A4 paper.
#pragma once
#include "framework/board/graph.h"

#include <QLabel>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <array>
#include <functional>
#include <vector>

namespace plat {
class Canvas;
class KeptPicture;
}  // namespace plat

namespace board {

class seisekitime1;

// The slots of the selected levels: three to a page at 0.05, 0.35 and 0.65 of the target's height.
struct GraphSlot {
    int level = 0;
    double top = 0;
    bool newPage = false;   // the page before is full: clear the picture or start the next sheet
};
// selectedRows: the selected rows of the level list, counted from 1.
std::vector<GraphSlot> GraphSlots(const std::vector<int>& selectedRows, int levelOffset, int levelCount,
                                  double targetHeight);

class GraphPage : public QObject {
public:
    explicit GraphPage(seisekitime1* board);
    ~GraphPage() override;

    // ---- controls on Picture11 ---------------------------------------------------------------------
    plat::KeptPicture* Picture12 = nullptr;
    QLabel* Label27 = nullptr;                  // "ﾚﾍﾞﾙ"
    QListWidget* List3 = nullptr;               // levels
    QListWidget* List2 = nullptr;               // other pupils, sorted
    QPushButton* Command25 = nullptr;           // "他の人のデータを見る"
    std::array<QPushButton*, 2> Command24{};    // "表示", "印刷"
    QPushButton* Command18 = nullptr;           // "戻る"
    // Hidden, run by code only.
    std::array<QPushButton*, 2> Command21{};    // pages of graphs on the screen, on paper
    QPushButton* Command19 = nullptr;           // one graph
    QPushButton* Command20 = nullptr;           // no action
    QPushButton* Command22 = nullptr;           // the ranking of RankMode into List4(RankMode)
    std::array<QPushButton*, 2> Command23{};    // the level's points figures, its time place
    std::array<QListWidget*, 3> List4{};        // 1 by time, 2 by points (RankMode); rows kept in the order added

    // ---- form variables ----------------------------------------------------------------------------
    plat::Canvas* GraphTarget = nullptr;
    int GraphPrinting = 0;
    double GraphTop = 0;
    double GraphFontSize = 6;
    int GraphLevelOffset = 1;
    int GraphPupil = 0;
    int GraphLevel = 1;
    fw::RankValueKind RankMode = fw::RankValueKind::Time;   // the ranking Command22 builds
    std::array<GraphFigures, fw::MaxLevel + 1> Figures{};   // by level

    // ---- handlers -------------------------------------------------------------------------------
    void Command17Click();          // "グラフ": the signed-in pupil's graphs of the first three levels
    bool Command21Click(int index); // false when the drawing or the print job failed
    void Command24Click(int index);
    void Command25Click();
    void Command18Click();
    bool Command19Click();
    // Both yield: false when the board went away meanwhile.
    [[nodiscard]] bool Command22Click();
    [[nodiscard]] bool Command23Click(int index);
    void LoadOtherPupilsList();
    // The board's per-pupil view was chosen: other pupils, the level list, the graph pupil.
    void OwnTimesChosen();
    // The board's activation: the graph "印刷" for a roster name that contains "師匠".
    void ShowPrintButtonFor(const QString& pupilName);

private:
    seisekitime1* board_;
    bool busy_ = false, again_ = false, selecting_ = false;
    void listClicked(bool levelList);
    void drawChosen(int index);   // the work of Command24
    void guarded(const std::function<void()>& work);
    int levelCount() const;
};

}  // namespace board
