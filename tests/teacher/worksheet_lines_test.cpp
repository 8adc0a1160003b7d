// The line breaker of cell texts: where a text wraps at a width and size, and its line ends.
#include "framework/teacher/worksheet_page.h"
#include "tests/support/platform_print.h"

#include <gtest/gtest.h>

namespace {

TEST(WorksheetLines, ATextBreaksWhereTheNextCharacterNoLongerFits) {
    const QString a9(9, QChar(0x3042));
    struct Case { double width; double points; QString text; QStringList lines; };
    const Case cases[] = {
        {1900, 10, QString(10, QChar(0x3042)), {a9, QStringLiteral("あ")}},   // 200 twips a character
        {1900, 5, QString(10, QChar(0x3042)), {QString(10, QChar(0x3042))}},
        {1900, 10, QString(), {QString()}},                                   // an empty text is one empty line
        {10000, 10, QStringLiteral("ab\r\ncd"), {QStringLiteral("ab"), QStringLiteral("cd")}},
    };
    for (const Case& c : cases) {
        teacher::RichTextBox box;
        box.setWidth(c.width);
        box.setFontSize(c.points);
        EXPECT_EQ(teacher::breakLines(box, c.text), c.lines) << c.text.toStdString();
    }
}

TEST(WorksheetLines, TellsTheLineOfEachCharacter) {
    teacher::RichTextBox box;
    box.setWidth(1900);
    box.setFontSize(10);
    box.setText(QString(20, QChar(0x3044)));
    EXPECT_EQ(box.lineOf(0), 0);
    EXPECT_EQ(box.lineOf(8), 0);
    EXPECT_EQ(box.lineOf(9), 1);
    EXPECT_EQ(box.lineOf(19), 2);
    box.setFontSize(20);   // a new size wraps anew
    EXPECT_EQ(box.lineOf(19), 4);   // four characters a line
}

}  // namespace
