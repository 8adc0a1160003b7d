// The criteria editor: the criteria file in a grid, one row per level, edited through a text box laid
// over the current cell, with the distribution of the level's results beside it.
#pragma once
#include "platform/form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <array>

namespace teacher {

class FrmTimeData : public plat::Form {
    Q_OBJECT
public:
    FrmTimeData();

    QLabel* Label2 = nullptr;              // behind the editor layer
    QPushButton* Command6 = nullptr;       // behind the editor layer, no action
    plat::PictureBox* Picture1 = nullptr;  // the editor layer
    QLabel* Label5 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label3 = nullptr;              // column help
    QTableWidget* MSFlexGrid1 = nullptr;
    QLineEdit* Gridinputtext = nullptr;
    QPushButton* Command2 = nullptr;       // "元に戻す"
    QPushButton* Command3 = nullptr;       // "更新記録"
    QPushButton* Command4 = nullptr;       // "戻る"
    QLabel* Label1 = nullptr;              // key help
    plat::PictureBox* Picture3 = nullptr;  // frequency panel
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QListWidget* List3 = nullptr;
    QListWidget* List4 = nullptr;
    plat::PictureBox* Picture6 = nullptr;  // "Just a moment,please."
    plat::PictureBox* Picture4 = nullptr;  // hidden options
    std::array<QRadioButton*, 2> Option1{};

    int CriteriaDirty = 0;
    int CriteriaRowCount = 0;
    int HistogramLevel = 0;

    void Load() override;
    void Activate() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
    bool KeyPress(QChar ch) override;

    void TextToGrid転送();
    // False when the form was unloaded during the yield inside.
    [[nodiscard]] bool GridToText転送();
    void Command2_Click();   // reload
    bool Command3_Click();   // save; false when nothing was written
    void Command4_Click();   // leave
    void Command7_Click();   // the distribution
    void MSFlexGrid1_Click(int row, int column);

    // The grid's current cell and the end row of its selection.
    int row() const { return row_; }
    int col() const { return col_; }
    int rowSel() const { return rowSel_; }
    QString cellText(int r, int c) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int row_ = 1, col_ = 1, rowSel_ = 1;
    bool readable_ = true;     // the last reload read the file
    // The distribution after keys: shown once the keys typed meanwhile are in, one at a time.
    QTimer* distributionLater_ = nullptr;
    bool refreshing_ = false, refreshAgain_ = false;
    void refreshDistribution();
    void PlaceCellEditor();
    void moveCellEditor();
    void reloadGrid();
    void fitGrid();
    void setCurrent(int r, int c);
    void setCellText(int r, int c, const QString& text);
    int lastRow() const { return MSFlexGrid1->rowCount() - 1; }
};

}  // namespace teacher
