// The result screen shown after every recorded run: time, points, today's counts, the run's message
// and sound, and the way on (back to the board, or the same level again).
#pragma once
#include "platform/form.h"

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace practice {

class FrmSyuuryou : public plat::Form {
    Q_OBJECT
public:
    FrmSyuuryou();

    plat::PictureBox* Image1 = nullptr;   // the backdrop
    QLabel* Label15 = nullptr;            // program title
    QLabel* Label16 = nullptr;            // level name
    QLabel* Label17 = nullptr;            // pupil
    QLabel* Label18 = nullptr;            // time
    QLabel* Label19 = nullptr;            // points
    QLabel* Label20 = nullptr;            // time-out or new best
    QLabel* Label14 = nullptr;            // today's runs over all levels
    QLabel* Label13 = nullptr;            // this level's runs today
    QLabel* Label2 = nullptr;             // "このレベルクリア"
    plat::PictureBox* Picture1 = nullptr; // target banner
    QLabel* Label1 = nullptr;
    QPushButton* Command4 = nullptr;      // "メニューへ"
    QPushButton* Command5 = nullptr;      // "もう一度"
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    // Course panel.
    plat::PictureBox* Picture2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;      // hidden: the course list
    plat::PictureBox* Picture3 = nullptr;
    QPushButton* Command3 = nullptr;

    void Activate() override;
    // Timer events and clicks; public so that tests can run them without waiting.
    void Timer1_Timer();
    void Timer2_Timer();
    void Command4_Click();
    void Command5_Click();
    void Command1_Click();
    void Command3_Click();
    void Command2_Click();

    // Points of a run as this screen shows them.
    struct Points { std::int32_t base = 0, points = 0; };
    static Points PointsOfRun(int level, std::int32_t result);
    static QString PointsLine(int level, std::int32_t result);

    // A key must follow this long a pause to press a button.
    static constexpr int KeyPauseMs = 500;

protected:
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override;

private:
    bool leaving_ = false;   // a button has been pressed: the screen is going
    bool keysOpen_ = false;  // the buttons are up and take keys
    [[nodiscard]] bool openToKeys();   // false when the form was unloaded during its yield
    // Leaves the result screen once, for the screen `next`, with `button` disabled; false when it is
    // already going. Nothing of the form may follow a true.
    [[nodiscard]] bool leaveFor(QPushButton* button, const QString& next);
    void backToBoard(QPushButton* pressed);
    void courseBookkeeping();
};

}  // namespace practice
