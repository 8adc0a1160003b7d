// Screens drawn with the row painter and with the standard delegate, for comparing pixel by pixel.
#pragma once
#include <QImage>
#include <QList>

class QAbstractItemView;
class QWidget;

namespace tsupport {

struct BothWays {
    QImage rowPainter;   // the screen as drawn
    QImage standard;     // the same screen with the standard delegate on the lists
    qint64 composed = 0; // rows the row painters drew from their glyph tables meanwhile
};

// `screen` grabbed as it is, then again with the standard delegate on each of `lists`; the lists get
// their own painters back afterwards. Each list must paint through a plat::RowPainter.
BothWays drawnBothWays(QWidget* screen, const QList<QAbstractItemView*>& lists);

}  // namespace tsupport
