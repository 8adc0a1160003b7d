// The reduce-fractions drill: a fraction to reduce in up to three steps, each typed as a new
// denominator and numerator beside it. Its problems and judging are in reduceproblem.h.
#pragma once
#include "framework/practice/drillbase.h"
#include "framework/practice/reduceproblem.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <cstdint>

namespace reduce {

// A short red stroke across the right part of a number, drawn from (x1, y1) to (x2, y2) in twips of
// its parent.
class StrikeLine : public QWidget {
    Q_OBJECT
public:
    explicit StrikeLine(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
};

// An answer box: it shows its whole text, centred, at its own size while that fits inside the box
// and smaller when the text is longer.
class AnswerBox : public QLabel {
    Q_OBJECT
public:
    explicit AnswerBox(QWidget* parent);
protected:
    void paintEvent(QPaintEvent* e) override;
};

class MainFrm : public practice::DrillForm {
    Q_OBJECT
public:
    MainFrm();

    // The drill form's public methods this drill does its own way.
    void 判定() override;
    void 問題作成表示() override;

    // Shows the problem n/d and resets the boxes (step 4 on of the next problem); the generator's
    // draw goes through here too.
    void showProblem(int d, int n);

    // Hidden buttons run as subroutines.
    void Command1_Click();        // 初期化: clear the boxes
    void Command2_Click();        // 問題作成: the generator
    void Commandkakunin_Click();  // 確認: after a wrong answer

    // ---- controls ------------------------------------------------------------------------------
    QLabel* Label1 = nullptr;             // "vuしなさい"
    QLabel* qLabel1 = nullptr;            // problem denominator
    QLabel* qLabel2 = nullptr;            // problem numerator
    plat::Shape* Shape1 = nullptr;        // its bar
    std::array<QLabel*, 21> lblBunsuuIn{};   // 1..6 answer boxes, 19 and 20 in the worked solution
    QLabel* Label2_0 = nullptr;           // Label2(0): hidden, holds the box colour
    std::array<StrikeLine*, 9> Line1{};   // 1..8
    plat::PictureBox* Picture1 = nullptr; // the worked solution
    QLabel* Label4 = nullptr;             // d in the worked solution
    QLabel* Label5 = nullptr;             // n in the worked solution
    plat::Shape* Shape2 = nullptr;
    QLabel* inputLabel = nullptr;         // "どちらも" & g & "でわって"
    QLabel* Label3 = nullptr;             // warnings
    QLabel* Commandkakunin2 = nullptr;    // "+" twice
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Commandkakunin = nullptr;

    // ---- form variables -------------------------------------------------------------------------
    int ProblemDenominator = 0, ProblemNumerator = 0, ProblemGcd = 0;
    int ReducedDenominator = 0, ReducedNumerator = 0;
    int PreviousDenominator = 0;
    int CurrentDenominator = 0;
    int AnswerBoxCount = 6;
    int CurrentBox = 1;
    QString TypedText;
    double CorrectAnswer = 0;

    void Load() override;
    void Activate() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override { return false; }
    bool KeyPress(QChar ch) override;

protected:
    void acknowledge() override { Commandkakunin_Click(); }
    void clearEntry() override { TypedText.clear(); }
    void answeredWrong() override;

private:
    void takeProblem(const Problem& p);
    void placeStrikeLine(int k, QLabel* target, int heightForSlant);
    void setBoxActive(int box, bool active);
    void openNextBox();
    void checkDenominator(std::int64_t v);
    void judgePair();
    void showWrong();
};

}  // namespace reduce
