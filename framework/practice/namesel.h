// The sign-in screen: the pupil picks a name from the roster and goes on to the level board.
#pragma once
#include "platform/form.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <array>

namespace practice {

class namesel : public plat::Form {
public:
    namesel();

    // Rebuilds the roster tables and the name list.
    void 名簿表示();

    QLabel* Label4 = nullptr;        // program title; a click opens the version box
    QLabel* Label1 = nullptr;        // the chosen name or the prompt
    QLabel* Label2 = nullptr;        // hidden: the chosen pupil's number
    QListWidget* List1 = nullptr;    // the name list
    QListWidget* List2 = nullptr;    // hidden, sorted work list
    QListWidget* List3 = nullptr;    // hidden: row, "*", pupil number
    QComboBox* Combo1 = nullptr;     // grade filter
    std::array<QRadioButton*, 4> Option1{};
    QPushButton* Command14 = nullptr;  // "O.K."
    QPushButton* Command7 = nullptr;   // "MenuDeckへ(0)"
    QPushButton* Command1 = nullptr;   // "印刷"
    QWidget* Picture5 = nullptr;       // "Just a moment, please." cover
    QLabel* Picture8 = nullptr;        // "開発中"

    int NameListOption = 0;

    void Load() override;
    void Activate() override;
    bool KeyPress(QChar ch) override;

    // The launcher the program leaves to, as a stored path and its arguments.
    static QString launcherPath(bool devFolderMode, QStringList* args);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void List1Click();
    void List1DblClick();
    void Command14Click();   // sign-in
    void Command7Click();    // to the launcher, then the end
    void Combo1Click();
    void Option1Click(int i);
    void Label4Click();

    bool rosterWarned_ = false;
};

}  // namespace practice
