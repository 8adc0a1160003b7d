// The worksheet settings screen: which levels' records, how cells are blanked, whether the rows are
// shuffled. Every change builds the worksheet table anew; "印刷へ" opens the page composer.
#pragma once
#include "platform/form.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace teacher {

class FormPrint0 : public plat::Form {
    Q_OBJECT
public:
    FormPrint0();

    QLabel* Label1 = nullptr;                 // "印刷設定"
    plat::PictureBox* Picture2 = nullptr;     // the level choice
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;             // levels "1".."8"
    QLabel* Label3 = nullptr;
    plat::PictureBox* Picture1 = nullptr;     // the blanking options
    std::array<QRadioButton*, 6> Option1{};   // 1..5
    QCheckBox* Check1 = nullptr;              // "順序を変える"
    QPushButton* Command3 = nullptr;          // "再並べ替え"
    QPushButton* Command1 = nullptr;          // "印刷へ"
    QPushButton* Command2 = nullptr;          // "もどる"

    void Load() override;
    void Command3_Click();   // builds the table; every control of the screen runs it
    void Command1_Click();
    void Command2_Click();

private:
    bool loading_ = false;
    bool warned_ = false;   // the missing source file is told once per opening
};

}  // namespace teacher
