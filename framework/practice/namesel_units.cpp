// The sign-in screen's content sub-menu: the pupil picks a unit, which is loaded before the names.
#include "framework/practice/namesel.h"
#include "framework/practice/namesel_parts.h"

#include "framework/foundation/contents.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"

#include <QApplication>
#include <QFileInfo>

namespace practice {
using detail::kUnitPrompt;

// Returns false only when content units are on and none is chosen yet, so the callers skip the
// name list and the sub-menu stays up. With a unit chosen, it takes the sub-menu down, puts the
// unit's title on the title strip and raises the cover for the name list that follows.
bool namesel::activateContent() {
    const auto& st = fw::S();
    const int u = st.settings.ContentNo;
    if (u == 0 && fw::program().ContentMode != 0) return false;
    if (u != 0) {
        Picture10->hide();
        Label4->setText(u >= 1 && u <= fw::MaxContent ? st.content.ContentTitles[u] : QString());
        Picture5->raise();
        Picture5->show();
    }
    return true;
}

void namesel::formactive2() {
    if (!activateContent()) return;
    activateList();
    showDrillIcon();
}

// A path that names an existing file is reported as present but unreadable; anything else is
// reported as missing.
void namesel::warnUnreadable(const QString& nativePath) {
    const QString text = QFileInfo(nativePath).isFile() ? QStringLiteral("ファイルを読めません。")
                                                        : QStringLiteral("ファイルがありません。");
    plat::msgBox(text + QStringLiteral("\r\n") + nativePath, QStringLiteral("注意"));
}

void namesel::showDrillIcon() {
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) Image1->setPixmap(icon.pixmap(64, 64));
    Image1->raise();
    Image1->show();
}

// Row k is unit k + 1 because the titles start at 1: the third row, k = 2, sets ContentNo to 3.
// The row's text also becomes ProgramTitle, which showUnitNames puts on the title strip.
void namesel::List5Click() {
    const int k = List5->currentRow();
    if (k < 0 || !List5->item(k)) return;
    auto& st = fw::S();
    const QString unit = List5->item(k)->text();
    Label3->setText(unit);
    st.settings.ContentNo = k + 1;
    st.identity.ProgramTitle = unit;
}

// The unit is set up only once its criteria were read, and whichever step fails leaves its path in
// unreadable. The inner cover comes down first so that the message is not hidden under it.
bool namesel::loadUnit() {
    QString unreadable;
    if (fw::ReadUnitCriteria(&unreadable) && fw::SetupContentUnit(&unreadable)) return true;
    Picture11->hide();
    warnUnreadable(unreadable);
    return false;
}

// The sub-menu is lifted only after the yield, so the names are drawn before it comes down.
bool namesel::showUnitNames() {
    if (!名簿表示()) return false;
    showDrillIcon();
    Label4->setText(fw::S().identity.ProgramTitle);
    setFont(Label4, 48, true);
    List1->setCurrentRow(0);
    if (!plat::yieldFor(this)) return false;
    Picture10->hide();
    return true;
}

// Undoes the disabling done before a load and leaves no unit current, so the first arrow key picks
// the first unit again.
void namesel::reopenSubMenu() {
    Command12->setEnabled(true);
    List5->setEnabled(true);
    Picture11->hide();
    List5->setCurrentRow(-1);
    List5->clearSelection();
    List5->setFocus();
    plat::doEvents();   // the last step: nothing of the form follows
}

// The controls are disabled and the cover is shown before the yield, so the cover gets painted and
// a second click cannot start another load. While Label3 still shows the prompt, no unit was
// picked and the menu simply reopens.
void namesel::Command12Click() {
    Command12->setEnabled(false);
    List5->setEnabled(false);
    Picture11->raise();
    Picture11->show();
    if (!plat::yieldFor(this)) return;
    if (Label3->text() == kUnitPrompt || !loadUnit()) {
        reopenSubMenu();
        return;
    }
    if (!showUnitNames()) return;
    formactive2();
    Label3->setText(kUnitPrompt);
}

// Unlike O.K., it takes the double-clicked row itself after the yield, and it turns away a unit
// with no levels with a message instead of showing its names.
void namesel::List5DblClick() {
    Picture11->raise();
    Picture11->show();
    Command12->setEnabled(false);
    List5->setEnabled(false);
    if (!plat::yieldFor(this)) return;
    List5Click();
    if (!loadUnit()) {
        reopenSubMenu();
        return;
    }
    auto& st = fw::S();
    if (st.identity.LevelCount != 0) {
        if (!showUnitNames()) return;
        formactive2();
        Label3->setText(kUnitPrompt);
        return;
    }
    Picture11->hide();
    plat::msgBox(QStringLiteral("まだ") + st.identity.ProgramTitle +
                 QStringLiteral("の問題がありません。他の項目を選びなさい"));
    reopenSubMenu();
}

void namesel::Command11Click() {
    Picture11->hide();
    Picture10->raise();
    Picture10->show();
    reopenSubMenu();
}

bool namesel::subMenuUp() const { return Picture10->isVisible(); }

// Returns true when the key is used here; menuHeldKey_ then makes KeyPress swallow the character
// that follows that key.
bool namesel::subMenuKeyDown(int qtKey, Qt::KeyboardModifiers mods) {
    // A unit is loading under the cover: keys wait for the menu or the names.
    if (Picture11->isVisible()) return menuHeldKey_ = true;
    QWidget* focus = focusWidget();
    const bool inMenu = focus && Picture10->isAncestorOf(focus);
    if (qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab) {
        // Tab goes round the sub-menu's own controls only.
        QList<QWidget*> ring;
        for (QWidget* w : {static_cast<QWidget*>(List5), static_cast<QWidget*>(Command12),
                           static_cast<QWidget*>(Command13)})
            if (w->isEnabled() && w->isVisible()) ring << w;
        menuHeldKey_ = true;
        if (ring.isEmpty()) return true;
        const bool back = qtKey == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        const int at = inMenu ? int(ring.indexOf(focus)) : -1;
        // With List5, Command12 and Command13 all in the ring and the focus on Command13 (at = 2),
        // Tab gives (2 + 1) % 3 = 0, which is List5, and Shift+Tab gives (2 + 2) % 3 = 1, which is
        // Command12; a focus outside the ring starts at List5.
        const int next = at < 0 ? 0 : int((at + (back ? ring.size() - 1 : 1)) % ring.size());
        ring[next]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!inMenu) {
        // Whatever held the focus lies under the menu: the key goes nowhere, the focus to the units.
        List5->setFocus();
        return menuHeldKey_ = true;
    }
    // Return on the unit list loads the unit in the key press, as O.K. does.
    return (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) && focus == List5;
}

}  // namespace practice
