// The level board's rankings: one level's ranking of the class, by best time or by points, and the
// best-times view of every level.
#include "framework/board/boardrules.h"
#include "framework/board/rankings.h"
#include "framework/board/seisekitime1.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"

#include <algorithm>
#include <initializer_list>

namespace board {
using namespace detail;

// A practice level shows only its number, its name and its start button.
void seisekitime1::hidePracticeColumn(int i) {
    dropStaleRows(List5[i]);
    for (QWidget* w : std::initializer_list<QWidget*>{List5[i], Label7[i], Label8[i], Label14[i], Label15[i],
                                                      Label9[i], Label10[i]})
        w->hide();
}

// The best times of every level.
bool seisekitime1::Command6Click() {
    const int count = int(Command4.size()) - 1;
    Label5->setText(QStringLiteral("ベスト成績"));
    回数など表示();
    ProgressBar2->setMaximum(std::max(1, count));
    ProgressBar2->setValue(0);
    for (int i = 1; i <= count; ++i) {
        ProgressBar2->setValue(i);
        if (fw::IsPracticeName(Label3[i]->text())) {
            hidePracticeColumn(i);
        } else {
            if (!Command3Click(i)) return false;
        }
        List5[i]->clearSelection();
        List5[i]->setCurrentItem(nullptr);
    }
    Picture1->setEnabled(true);
    return true;
}

// One level's ranking, in the kind in force.
bool seisekitime1::Command3Click(int level) {
    const auto& b = fw::S().board;
    if (level < 1 || level >= int(List5.size())) return true;
    Label9[level]->setText(QStringLiteral("今日"));
    Label10[level]->setText(QStringLiteral("今まで"));
    const QStringList rows = BoardRankingRows(level, b.RankValueKind, b.PointsOrder, Combo1->currentText());
    QListWidget* list = List5[level];
    emptyResultList(list);
    if (!plat::yieldFor(this)) return false;
    fillResultList(list, rows);
    // Bring the pupil's own row into view.
    for (int r = list->count() - 1; r >= 0; --r) {
        if (list->item(r)->text().contains(QStringLiteral("●"))) {
            list->setCurrentRow(r);
            list->scrollToItem(list->item(r));
            break;
        }
    }
    成績リスト色表示単独(level);
    return true;
}

}  // namespace board
