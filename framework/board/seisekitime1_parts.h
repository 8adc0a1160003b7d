// Small helpers that the files of the level board share; not for use outside the board.
#pragma once
#include "framework/board/listings.h"
#include "platform/form.h"

#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <cmath>
#include <cstdint>

namespace board::detail {

inline int tw(double v) { return int(std::lround(v)); }

inline void bordered(QLabel* l) { l->setFrameStyle(QFrame::Box | QFrame::Plain); }

inline plat::PictureBox* picture(QWidget* parent, const QString& name, std::uint32_t back) {
    auto* p = new plat::PictureBox(parent);
    p->setObjectName(name);
    plat::setBackColor(p, back);
    return p;
}

// A level's result list, and its rows put in (seisekitime1_views.cpp).
void setUpResultList(QListWidget* l);
void fillResultList(QListWidget* l, const QStringList& rows);
void fillResultList(QListWidget* l, const ListRows& rows);
// Empties a list before a listing. A hidden list keeps its items until the listing's rows take them
// over (fillResultList) or it is shown (showResultList): tens of thousands of items cost more to
// delete and make again than to be given new texts, and nobody sees a hidden list.
void emptyResultList(QListWidget* l);
void showResultList(QListWidget* l);
void dropStaleRows(QListWidget* l);   // what emptyResultList left, deleted now

}  // namespace board::detail
