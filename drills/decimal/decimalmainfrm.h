// The drill screen of the fraction-decimal program: a common fraction is shown and the pupil types
// its value as a decimal. Space puts the point when there is none yet and judges when there is one.
#pragma once
#include "drills/decimal/decimalproblem.h"
#include "framework/practice/drillbase.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace decimal {

class MainFrm : public practice::DrillForm {
    Q_OBJECT
public:
    MainFrm();

    // ---- controls ---------------------------------------------------------------------------------
    QLabel* qLabel1 = nullptr;            // numerator
    QLabel* qlabel2 = nullptr;            // denominator
    plat::Shape* Shape1 = nullptr;        // fraction bar
    QLabel* Label2 = nullptr;             // "="
    QLabel* inputLabel = nullptr;         // the typed decimal
    QLabel* Label11 = nullptr;            // red "=" before the correct value
    QLabel* seitouLabel = nullptr;        // the correct value
    QLabel* Commandkakunin2 = nullptr;    // "+" twice
    QLabel* Label1 = nullptr;             // key help
    QPushButton* Commandkakunin = nullptr;
    QTimer* Timer1 = nullptr;             // never started here
    QTimer* Timer2 = nullptr;

    // ---- form variables ---------------------------------------------------------------------------
    int PreviousProblemIndex = 0;
    QString TypedText;
    double CorrectAnswer = 0;
    Problem problem;                      // the fraction shown

    // ---- the drill form's public methods this drill does its own way ------------------------------
    void 判定() override;
    void 問題作成表示() override;

    void Commandkakunin_Click();
    void Timer1_Timer();
    void Timer2_Timer();

protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    bool KeyPress(QChar c) override;
    void acknowledge() override { Commandkakunin_Click(); }
    void clearEntry() override { TypedText.clear(); }
    void answeredWrong() override;
};

}  // namespace decimal
