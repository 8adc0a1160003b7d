// The sign-in screen: the pupil picks a name from the roster and goes on to the level board. With
// content units switched on, a sub-menu over it first lets the pupil pick the unit.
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

    // Rebuilds the roster tables and the name list. False when the form was unloaded during the
    // yield inside: the caller stops touching nothing of it.
    [[nodiscard]] bool 名簿表示();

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

    // The content sub-menu (content units switched on).
    QWidget* Picture10 = nullptr;      // the sub-menu panel
    QLabel* Label11 = nullptr;         // "サブメニュー"
    QLabel* Label10 = nullptr;         // the content index's title
    QLabel* Label3 = nullptr;          // the prompt, or the unit chosen
    QListWidget* List5 = nullptr;      // the units
    QPushButton* Command12 = nullptr;  // "O.K.": load the unit chosen
    QPushButton* Command13 = nullptr;  // "MenuDeckへ"
    QWidget* Picture11 = nullptr;      // "Just a moment, please." inside the panel
    QPushButton* Command11 = nullptr;  // "実施内容の変更" on the title strip
    QLabel* Image1 = nullptr;          // the drill's icon once a unit is loaded

    // The activation for a unit just loaded.
    void formactive2();

    int NameListOption = 0;

    void Load() override;
    void Activate() override;
    bool KeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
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
    void List5Click();
    void List5DblClick();
    void Command12Click();   // load the unit chosen
    void Command11Click();   // back to the sub-menu
    // Steps of the activation shared with formactive2; false when no unit is chosen yet.
    bool activateContent();
    void activateList();
    // Reads the unit's criteria and levels; a file that cannot be read is named in a message.
    bool loadUnit();
    [[nodiscard]] bool showUnitNames();   // false as 名簿表示
    void reopenSubMenu();
    void showDrillIcon();
    void warnUnreadable(const QString& nativePath);
    // While the sub-menu is up its keys stay in it: nothing under it sees them.
    bool subMenuUp() const;
    bool subMenuKeyDown(int qtKey, Qt::KeyboardModifiers mods);

    // 名簿表示, or with listNames false only the roster tables, the statistics and the roster's
    // messages: the names are then owed to the next rebuild.
    [[nodiscard]] bool rebuildNameList(bool listNames);

    bool rosterWarned_ = false;
    bool namesOwed_ = false;
    bool menuHeldKey_ = false;   // the key being pressed was held back by the sub-menu
};

}  // namespace practice
