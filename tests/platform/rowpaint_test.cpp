// The row painter: lists drawn with it are the same image, byte for byte, as with the standard
// delegate, for every kind of row the programs show, in every state, at two screen sizes; rows that
// per-character drawing could get wrong go the standard way.
#include "platform/form.h"
#include "platform/rowpaint.h"
#include "tests/support/rowpaint_check.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QRawFont>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sign-in screen's name list and a board result list, placed and set in type as the programs do.
class ListForm : public plat::Form {
public:
    enum Kind { Names, Results };
    ListForm(Kind kind, QSize screen) : plat::Form(QStringLiteral("ListForm")), kind_(kind) {
        list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List1"));
        if (kind == Names) {
            list->setFlow(QListView::TopToBottom);
            list->setWrapping(true);
            list->setResizeMode(QListView::Adjust);
            list->setUniformItemSizes(true);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setFont(list, 12, true, false, plat::gothicFamily());
            place(list, 600, 2520, 14160, 7680);
        } else {
            list->setSortingEnabled(false);
            plat::setBackColor(list, 0xC0FFFF);
            setFont(list, 9.75, false, false, plat::gothicFamily());
            place(list, 600, 600, 2000, 6690);
        }
        resize(screen);
    }
    QListWidget* list;

protected:
    void resizeEvent(QResizeEvent* e) override {
        plat::Form::resizeEvent(e);
        if (kind_ != Names) return;
        const int inner = list->width() - 2 * list->frameWidth() - 4;
        list->setGridSize(QSize(std::max(1, inner / 3), list->fontMetrics().height() + 2));
    }

private:
    Kind kind_;
};

struct Row {
    QString text;
    bool composed;   // drawn from the glyph tables
};

// Every kind of row the programs show, and rows that must be shaped.
QList<Row> rowKinds(QChar missing) {
    return {
        {QStringLiteral("－－－－－－"), true},
        {QStringLiteral("小4 山田　太郎       "), true},
        {QStringLiteral("小6 ﾔﾏﾀﾞ ﾀﾛｳ ｶﾅ       "), true},
        {QStringLiteral(" 1⑤鈴木　　　  0/    6"), true},
        {QStringLiteral(" 2●山田　太郎  4/    4"), true},
        {QStringLiteral("--　師匠　　　------ 　"), true},
        {QStringLiteral("  95秒 10:00●山田　太郎●4"), true},
        {QStringLiteral("　　× 10:00●山田　太郎●"), true},
        {QStringLiteral("  40秒 06/14⑤鈴木　　　⑤6"), true},
        {QStringLiteral("    5 12/30③佐藤　花子③50秒"), true},
        {QStringLiteral("2026/06/15 14:13:25  50秒"), true},
        {QStringLiteral("2026/06/15 10:00:00    ×"), true},
        {QStringLiteral("ﾀｲﾑ表示 ﾎﾟｲﾝﾄ表示 A-Z a-z !?()[]"), true},
        {QString(), false},
        {QStringLiteral("田中") + missing + QStringLiteral("子"), false},   // a character the font lacks
        {QStringLiteral("か\u3099き"), false},                               // a combining mark
        {QStringLiteral("𠮷野　家"), false},                                  // beyond the basic plane
        {QStringLiteral("山田\t太郎"), false},
        {QStringLiteral("שלום 1"), false},
        {QStringLiteral("山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎山田太郎"), false},   // elided
    };
}

// A character of a script the fast path takes that IPAGothic has no glyph for.
QChar missingCharacter() {
    QFont f(plat::gothicFamily());
    f.setPixelSize(16);
    const QRawFont raw = QRawFont::fromFont(f);
    for (char16_t c = 0x100; c < 0x250; ++c)
        if (!raw.supportsCharacter(QChar(c)) && QChar(c).script() == QChar::Script_Latin) return QChar(c);
    return QChar();
}

// The list drawn by the row painter and by the standard delegate, compared byte for byte.
void expectSameImage(QListWidget* l, const char* what) {
    const tsupport::BothWays both = tsupport::drawnBothWays(l, {l});
    ASSERT_FALSE(both.standard.isNull()) << what;
    EXPECT_GT(both.composed, 0) << what;
    EXPECT_EQ(both.rowPainter.format(), both.standard.format()) << what;
    EXPECT_TRUE(both.rowPainter == both.standard) << what;
}

TEST(RowPainter, ListsLookTheSameAsWithTheStandardDelegate) {
    const QChar missing = missingCharacter();
    ASSERT_FALSE(missing.isNull());
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1200)}) {
        for (const ListForm::Kind kind : {ListForm::Names, ListForm::Results}) {
            ListForm form(kind, screen);
            QListWidget* l = form.list;
            plat::paintRowsDirectly(l);
            for (int copy = 0; copy < 3; ++copy)
                for (const Row& r : rowKinds(missing)) l->addItem(r.text);
            l->item(4)->setForeground(QColor(0xC0, 0x20, 0x20));   // a row with its own colour
            form.show();
            form.activateWindow();
            l->setFocus();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            const std::string at = std::to_string(screen.width()) + (kind == ListForm::Names ? " names" : " results");

            l->setCurrentRow(1);   // selected and focused
            l->item(6)->setSelected(true);
            ASSERT_TRUE(l->hasFocus());
            expectSameImage(l, (at + " focused").c_str());
            l->clearFocus();
            expectSameImage(l, (at + " unfocused").c_str());
            l->setCurrentRow(20);   // the "－－－－－－" row of the second copy, selected
            expectSameImage(l, (at + " another row").c_str());
            l->setEnabled(false);
            expectSameImage(l, (at + " disabled").c_str());
            l->setEnabled(true);
            l->setFocus();
            QWidget other;
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            ASSERT_FALSE(form.isActiveWindow());
            expectSameImage(l, (at + " inactive window").c_str());
        }
    }
}

// Each kind of row on its own: which are drawn from the tables, and each the same image as the
// standard delegate makes of it, selected and not.
TEST(RowPainter, RowsThatComposingCouldChangeGoTheStandardWay) {
    const QChar missing = missingCharacter();
    ASSERT_FALSE(missing.isNull());
    ListForm form(ListForm::Names, QSize(1024, 768));
    QListWidget* l = form.list;
    l->setFocusPolicy(Qt::NoFocus);   // the focused row always goes the standard way
    plat::paintRowsDirectly(l);
    form.show();
    for (const Row& r : rowKinds(missing)) {
        for (const bool selected : {false, true}) {
            l->clear();
            l->addItem(r.text);
            l->item(0)->setSelected(selected);
            const tsupport::BothWays both = tsupport::drawnBothWays(l, {l});
            EXPECT_EQ(both.composed > 0, r.composed) << r.text.toStdString();
            EXPECT_TRUE(both.rowPainter == both.standard) << r.text.toStdString() << (selected ? " selected" : "");
        }
    }
}

}  // namespace
