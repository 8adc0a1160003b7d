// The page composer's sample layouts: the test page (layout 1) with its three blocks of prose, and the
// label demonstration (layout 4).
#include "framework/teacher/ModPrint.h"
#include "framework/teacher/frmPrint.h"

namespace teacher {

namespace {

const QString SampleProseA = QStringLiteral(
    "分数は、ひとつのものをいくつかに等しく分けたうちのいくつ分かを表す数です。分母は全部で分けた数を、"
    "分子はそのうちのいくつ分かを表します。約分をすると同じ大きさの分数をいちばん簡単な形で書くことができるのです。");
const QString SampleProseB = QStringLiteral(
    "通分は、分母のちがう分数を同じ分母にそろえることです。分母の最小公倍数を見つけ、分子と分母に同じ数を"
    "かけます。そろえたあとは、分子どうしをたしたりひいたりして答えを出し、最後に約分できるか確かめましょう。");

// The labels of the demonstration: outlined in black on white.
constexpr BoxStyle WhiteLabel{0, 0xFFFFFF, 0, 1};
// The frames of the test page: outlined, not filled.
constexpr BoxStyle Frame{0, 0, 1, 2};

}  // namespace

void frmPrint::setUpTestBlocks() {
    auto& m = ModPrint();
    const double left[] = {0, 0.1, 0.1, 0.5}, top[] = {0, 0.1, 0.5, 0.5};
    const double wide[] = {0, 0.8, 0.3, 0.4}, high[] = {0, 0.1, 0.1, 0.3};
    for (int i = 1; i <= 3; ++i) {
        m.PrintBlockX[i] = left[i];
        m.PrintBlockY[i] = top[i];
        m.PrintBlockW[i] = wide[i];
        m.PrintBlockH[i] = high[i];
        m.PrintBlockFit[i] = 1;
        m.PrintBlockFontSize[i] = 30;
    }
    BlockTexts = {QString(), SampleProseA, SampleProseB, SampleProseB};
}

// ---- layout 1: the test page ------------------------------------------------------------------------

void frmPrint::Command5_Click() {
    auto& m = ModPrint();
    PageOriginX = 0;
    PageOriginY = 0;
    if (PrintMode == 0) clearPreview();
    if (!yieldNow() || stopped()) return;
    box(0, 0, 10000, 10000, Frame);
    text(1000, 100, QStringLiteral("印刷実験"), 40);
    picture(carriedPicture(), 6500, 50, 2200);
    rule(5000, 0, 5000, 10000, 1, 0);
    for (int i = 1; i <= 10; ++i) rule(1000 * i, 0, 1000 * i, 10000, 1, 0);
    for (int i = 1; i <= 9; ++i) rule(0, 1000 * i, 1000, 1000 * i, 1, 0);
    rule(0, 4000, 5000, 4000, 5, 0);
    // Each block a framed cell, its prose fitted into it.
    for (int i = 1; i <= 3 && !stopped(); ++i) {
        cell.AutoFit = whole(m.PrintBlockFit[i]);
        cell.CellWidth = m.PrintBlockW[i];
        cell.RowHeight = m.PrintBlockH[i];
        cell.TableTop = m.PrintBlockY[i] + 0.1 * cell.RowHeight;
        cell.CellLeft = m.PrintBlockX[i] + 0.05 * cell.CellWidth;
        cell.BaseFontSize = m.PrintBlockFontSize[i];
        cell.RowTop = 10000 * cell.TableTop;
        box(whole(10000 * m.PrintBlockX[i]), whole(10000 * m.PrintBlockY[i]),
            whole(10000 * (m.PrintBlockX[i] + m.PrintBlockW[i])), whole(10000 * (m.PrintBlockY[i] + m.PrintBlockH[i])),
            Frame);
        文字表示3(BlockTexts[i]);
    }
}

// ---- layout 4: the label demonstration --------------------------------------------------------------

void frmPrint::Command10_Click() {
    const QString one = QStringLiteral("分");
    const QString four = QStringLiteral("約分練習");
    // Fitted into their boxes, each from 40 points.
    int size = 40;
    fittedLabel(5000, 5000, 700, 500, WhiteLabel, one, 0, size, 1);
    size = 40;
    fittedLabel(5000, 6000, 4000, 500, WhiteLabel, four, 0, size, 1);
    size = 40;
    fittedLabel(7000, 7000, 1000, 500, WhiteLabel, four, 0, size, 1);
    // Boxes sized by their texts.
    textLabel(1000, 5000, WhiteLabel, one, 0, 20, 1);
    textLabel(1000, 6000, WhiteLabel, QStringLiteral("３．１４"), 0, 30, 1);
    textLabel(1000, 7000, WhiteLabel, four, 0, 40, 1);
}

}  // namespace teacher
