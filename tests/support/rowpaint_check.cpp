/*
 * Grabs a screen twice: once through each list's RowPainter, and once through a plain
 * QStyledItemDelegate. It counts the rows the painters composed during the first grab.
 */
#include "tests/support/rowpaint_check.h"

#include "platform/rowpaint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

namespace tsupport {

BothWays drawnBothWays(QWidget* screen, const QList<QAbstractItemView*>& lists) {
    QList<plat::RowPainter*> painters;
    for (QAbstractItemView* l : lists) {
        painters << qobject_cast<plat::RowPainter*>(l->itemDelegate());
        EXPECT_NE(painters.last(), nullptr) << l->objectName().toStdString();
        // Records the failure and returns empty results as soon as a list lacks a RowPainter.
        if (!painters.last()) return {};
    }
    auto composedSoFar = [&] {
        qint64 n = 0;
        for (const plat::RowPainter* p : painters) n += p->rowsComposed();
        return n;
    };
    BothWays out;
    QApplication::processEvents();
    const qint64 before = composedSoFar();
    out.rowPainter = screen->grab().toImage();
    out.composed = composedSoFar() - before;
    QList<QStyledItemDelegate*> standard;
    for (QAbstractItemView* l : lists) {
        standard << new QStyledItemDelegate(l);
        l->setItemDelegate(standard.last());
    }
    out.standard = screen->grab().toImage();
    // The painters go back before the temporary delegates are deleted, so no view is left holding
    // a deleted delegate.
    for (qsizetype i = 0; i < lists.size(); ++i) {
        lists[i]->setItemDelegate(painters[i]);
        delete standard[i];
    }
    return out;
}

}  // namespace tsupport
