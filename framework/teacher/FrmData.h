// The result-record editor: every record of the results file in a list; a double-click opens one to
// change its pupil and time, or to delete it.
#pragma once
#include "framework/teacher/recordedit.h"
#include "platform/form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <array>

namespace teacher {

class FrmData : public plat::Form {
    Q_OBJECT
public:
    FrmData();

    QLabel* Label5 = nullptr;
    QListWidget* List1 = nullptr;
    plat::PictureBox* Picture10 = nullptr;
    QPushButton* Command4 = nullptr;     // "戻る"
    plat::PictureBox* Picture3 = nullptr; // the edit panel
    QLabel* Label1 = nullptr;            // record number
    std::array<QLabel*, 5> Label2{};     // (0) "秒", (1) level, (2) date, (4) grade
    QComboBox* Combo1 = nullptr;
    std::array<QLineEdit*, 2> Text1{};   // (1) the result in seconds
    QScrollBar* VScroll1 = nullptr;
    QPushButton* Command3 = nullptr;     // "消去"
    QPushButton* Command2 = nullptr;     // "変更して記録"
    QPushButton* Command6 = nullptr;     // "キャンセル"
    plat::PictureBox* Picture1 = nullptr; // cover while leaving

    std::int64_t EditRecordNo = 0;
    QString DateFilter;
    PupilTables pupils;

    void Load() override;
    void Command1_Click();     // rebuild the list
    void Command22_Click();    // show the list, every record
    void List1_DblClick();
    void List1_Click();
    void Combo1_Click();
    void VScroll1_Change();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

    // The record number of a list row; 0 for none.
    std::int64_t recordOfRow(int row) const;

private:
    std::vector<std::int64_t> rowRecords_;   // record number of each row
    QByteArray opened_;                      // the opened record as it was read
    void LoadPupilCombo();
    void selectRow(int row);
    // The edit panel's fields, hidden until a record is opened.
    std::array<QWidget*, 8> editFields() const {
        return {Label1, Label2[0], Label2[1], Label2[2], Label2[4], Combo1, Text1[1], VScroll1};
    }
};

}  // namespace teacher
