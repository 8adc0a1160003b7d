// The lists' rows drawn without shaping each row's text on every paint.
#pragma once
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace plat {

// Paints a row exactly as QStyledItemDelegate does. A plain one-line row in a font that needs no
// shaping across characters (no kerning, no ligature its characters could form) is drawn from glyphs
// and advances looked up once per character and font; every other row goes the standard way.
class RowPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit RowPainter(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Rows drawn from the glyph tables since the painter was made.
    qint64 rowsComposed() const { return composed_; }

private:
    mutable qint64 composed_ = 0;
};

// Sets a RowPainter, owned by the view, as the view's delegate.
void paintRowsDirectly(QAbstractItemView* view);

}  // namespace plat
