// The drill screen of the mixed-number program: an improper fraction to write as a mixed number, or
// the reverse, with a hint that writes the problem as a sum to work while the pupil thinks. It keeps
// its own run clock and ends its runs itself.
#pragma once
#include "drills/mixed/mixedproblem.h"
#include "framework/practice/drillbase.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <array>

namespace mixed {

class MainFrm : public practice::DrillForm {
    Q_OBJECT
public:
    MainFrm();

    // ---- controls ---------------------------------------------------------------------------------
    // Label1(1..3) the problem (whole part, denominator, numerator), (4..6) the answer fields,
    // (7) "O.K." (never shown), (8..10) the correct answer on Picture1.
    std::array<QLabel*, 11> Label1{};
    plat::Shape* Shape2 = nullptr;          // problem's fraction bar
    plat::Shape* Shape3 = nullptr;          // answer's fraction bar
    plat::Shape* Shape4 = nullptr;          // correct answer's fraction bar
    QLabel* Label2 = nullptr;               // "="
    QLabel* Label11 = nullptr;              // key help
    QLabel* Label12 = nullptr;              // the hint line
    plat::PictureBox* Picture1 = nullptr;   // the correct answer after a wrong one
    QLabel* Label3 = nullptr;               // "=" on Picture1
    QLabel* Label4 = nullptr;               // "＋" twice
    // Status strip of this form.
    plat::Shape* Shape1 = nullptr;          // the band across the top
    QLabel* sLabel2 = nullptr;              // program title
    QLabel* sText8 = nullptr;               // pupil
    QLabel* sText1 = nullptr;               // level number
    QLabel* sText3 = nullptr;               // problems to go
    QLabel* sText2 = nullptr;               // seconds
    // Timers: the run clock and the two hints.
    QTimer* stimer1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // Hidden buttons run as subroutines.
    QPushButton* Command1 = nullptr;        // problem maker
    QPushButton* Command3 = nullptr;        // "判定"
    QPushButton* sCommand1 = nullptr;       // "Cmd1終了": end of run
    QPushButton* sCommand2 = nullptr;       // "Cmd2スタート": start of the run clock

    // ---- form variables ---------------------------------------------------------------------------
    int ConversionDirection = ToMixed;
    int CurrentField = 4;
    int ProblemDenominator = 0;
    int ProblemNumerator = 0;
    QString HintProblemText;
    QString HintFullText;
    std::int64_t RunStart = 0;              // monotonic ms when the run clock started

    // ---- the drill form's public methods this drill does its own way ------------------------------
    // Its hidden buttons do the work; 判定 acts on its judgement at once and ends the run itself.
    void スタート() override { sCommand2_Click(); }
    void 判定() override { Command3_Click(); }
    void 問題作成表示() override { Command1_Click(); }
    void 判定後処理() override {}
    void 初期設定() override;   // a run set-up and status strip of its own

    // Clicks and timer events; public so that tests run them without waiting.
    void Command1_Click();
    void Command3_Click();
    void sCommand1_Click();
    void sCommand2_Click();
    void stimer1_Timer();
    void Timer1_Timer();
    void Timer2_Timer();

    Fraction problem() const { return Fraction{ProblemNumerator, ProblemDenominator}; }
    // First answer field in use: 4 for improper -> mixed, 5 for the reverse.
    int firstField() const { return ConversionDirection == ToMixed ? 4 : 5; }

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
    bool KeyPress(QChar c) override;
    void acknowledge() override;
    void showRemainingText(int n) override;

private:
    void drawFields();       // boxes of the fields in use, the cursor on CurrentField
    void placeFractions(int shift);
    bool runEnded() const;
};

}  // namespace mixed
