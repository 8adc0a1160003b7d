// CP932 text, Val and the item reader.
#include "platform/text.h"

#include <QTemporaryDir>
#include <QFile>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <csignal>
#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/support/platform_print.h"
#include "tests/support/utf16_bytes.h"

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

TEST(Cp932, EncodesAndDecodesWithMicrosoftsTable) {
    struct Case { const char* text; const char* bytes; };
    const Case cases[] = {
        {"①", "8740"},   {"髙", "fbfc"},   {"～", "8160"},   {"ｱｲｳﾚﾍﾞﾙ", "b1b2b3dacdded9"},
        {"－", "817c"},  {"∥", "8161"},    {"￢", "81ca"},    {"表", "955c"},
        {"abc,1", "6162632c31"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(plat::toCp932(text).toHex(), QByteArray(c.bytes)) << c.text;
        EXPECT_EQ(plat::fromCp932(hex(c.bytes)), text) << c.text;
    }
    // Look-alikes outside the table are written as the table's character.
    EXPECT_EQ(plat::toCp932(QStringLiteral("〜¬")).toHex(), QByteArray("816081ca"));
}

TEST(Cp932, FileRoundTripIsByteForByte) {
    // Read as text and written back, a school's file comes out as it went in.
    const QByteArray file = plat::joinLinesCp932(
        {QStringLiteral("\"①髙～ｶﾀｶﾅ\",12"), QStringLiteral("ﾎﾟｲﾝﾄ倍率,表,〜")});
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.count("\r\n"), 2);
    const QStringList lines = plat::fromCp932(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(plat::joinLinesCp932(lines), file);
}

TEST(Cp932, BadBytesAndUnmappableCharactersDoNotCutTheText) {
    EXPECT_EQ(plat::fromCp932(hex("41ff42")), QStringLiteral("A\uFFFDB"));
    EXPECT_EQ(plat::toCp932(QStringLiteral("A\U0001F600B")), QByteArray("A?B"));
}

// A file is read as it was saved. Where the bytes could be either, the reading that keeps the text
// wins: UTF-8 behind the mark with one broken character loses only that character; without the mark,
// bytes are UTF-8 only where they are valid UTF-8 and read as Japanese text.
TEST(DecodeText, TheMarkTheBytesAndWhatTheyReadAsDecideTheEncoding) {
    using E = plat::TextEncoding;
    const QByteArray mark("\xEF\xBB\xBF");
    const QString names = QStringLiteral("山田,佐藤,鈴木");
    const QString kana = QStringLiteral("ﾅｶﾞｲ ﾏｷ,ﾏｷ ﾅｵ,ﾊｾ ﾕｷ");
    const auto utf16 = tsupport::utf16Bytes;
    struct Case { const char* what; QByteArray bytes; QString text; E encoding; bool exact; };
    const Case cases[] = {
        {"CP932", plat::toCp932(names), names, E::Cp932, true},
        {"UTF-8", names.toUtf8(), names, E::Utf8, true},
        {"UTF-8 behind the mark", mark + names.toUtf8(), names, E::Utf8Marked, true},
        {"UTF-16 LE with TABs", utf16(QStringLiteral("1\t山田\r\n"), true), QStringLiteral("1\t山田\r\n"), E::Utf16LE, true},
        {"UTF-16 BE", utf16(names, false), names, E::Utf16BE, true},
        {"UTF-16 LE cut in a character", utf16(names, true).chopped(1), names.chopped(1) + QChar::ReplacementCharacter,
         E::Utf16LE, false},
        {"CP932 half-width katakana, valid UTF-8 too", plat::toCp932(kana), kana, E::Cp932, true},
        // As UTF-8 these bytes are one Japanese mark among three letters: CP932 is the better reading.
        {"CP932 valid as UTF-8 with one Japanese character", plat::toCp932(QStringLiteral("縲ｱﾅｶﾞｲ ﾏｷ")),
         QStringLiteral("縲ｱﾅｶﾞｲ ﾏｷ"), E::Cp932, true},
        {"CP932 half-width katakana alone", plat::toCp932(QStringLiteral("ｱｲｳ")), QStringLiteral("ｱｲｳ"), E::Cp932, true},
        {"UTF-8 of half-width katakana", kana.toUtf8(), kana, E::Utf8, true},
        {"UTF-8 with a sign among the kanji", QStringLiteral("①山田×2").toUtf8(), QStringLiteral("①山田×2"), E::Utf8, true},
        {"damaged UTF-8 behind the mark", mark + names.toUtf8() + "\xE5", names + QChar::ReplacementCharacter,
         E::Utf8Marked, false},
        {"damaged UTF-8 without it", names.toUtf8() + "\xE5", plat::fromCp932(names.toUtf8() + "\xE5"), E::Cp932, false},
        {"CP932 behind the mark", mark + plat::toCp932(names), names, E::Cp932, false},
        {"only the mark", mark, QString(), E::Utf8Marked, true},
        {"empty", QByteArray(), QString(), E::Cp932, true},
        {"ASCII", QByteArray("1,\"abc\"\r\n"), QStringLiteral("1,\"abc\"\r\n"), E::Cp932, true},
        {"the mark inside is a character", names.toUtf8() + mark, names + QChar(0xFEFF), E::Utf8, true},
        // UTF-16 without its mark: the zero bytes of its ASCII characters tell it and its byte order.
        {"UTF-16 LE without the mark", utf16(names, true).mid(2), names, E::Utf16LE, true},
        {"UTF-16 BE without the mark", utf16(names, false).mid(2), names, E::Utf16BE, true},
        {"UTF-16 LE without the mark, ASCII only", utf16(QStringLiteral("4\r\nabc"), true).mid(2),
         QStringLiteral("4\r\nabc"), E::Utf16LE, true},
        {"UTF-16 LE without the mark, 一 and the ideographic blank among the kanji",
         utf16(QStringLiteral("山田　一郎,2016\r\n"), true).mid(2), QStringLiteral("山田　一郎,2016\r\n"), E::Utf16LE, true},
        {"a zero byte in CP932 is no character", plat::toCp932(QStringLiteral("山田")) + QByteArray(1, '\0') + "abc",
         QStringLiteral("山田\uFFFDabc"), E::Cp932, false},
        {"zero bytes at the end of UTF-8, as a power cut leaves them", names.toUtf8() + QByteArray(6, '\0'),
         names + QString(6, QChar::ReplacementCharacter), E::Utf8, false},
        {"a NUL behind the mark", utf16(QStringLiteral("4\r\n"), true) + QByteArray(2, '\0'),
         QStringLiteral("4\r\n\uFFFD"), E::Utf16LE, false},
        // The end-of-file mark ends the text, whatever follows it.
        {"0x1A after the last item", QByteArray("*\x1a"), QStringLiteral("*"), E::Cp932, true},
        {"0x1A in the middle", QByteArray("a,b\x1a,c\r\n"), QStringLiteral("a,b"), E::Cp932, true},
        {"0x1A in UTF-16 LE", utf16(QStringLiteral("山田\x1a\r\n"), true), QStringLiteral("山田"), E::Utf16LE, true},
        {"0x1A in UTF-8 behind the mark", mark + QStringLiteral("山田\x1a佐藤").toUtf8(), QStringLiteral("山田"),
         E::Utf8Marked, true},
    };
    for (const Case& c : cases) {
        const plat::DecodedText d = plat::decodeText(c.bytes);
        EXPECT_EQ(d.text, c.text) << c.what;
        EXPECT_EQ(d.encoding, c.encoding) << c.what;
        EXPECT_EQ(d.exact, c.exact) << c.what;
    }
}

TEST(Val, ReadsTheLeadingNumber) {
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"", 0},          {"abc", 0},       {" 12 ", 12},       {"1 2 3", 123},   {"-3.5x", -3.5},
        {"+7", 7},        {".5", 0.5},      {"1.5.2", 1.5},     {"1e3", 1000},    {"1D2", 100},
        {"1e", 1},        {"&HFF", 255},    {"&HFFFF", -1},     {"&H10000", 65536}, {"&O17", 15},
        {"12345XYZ", 12345}, {"00000ABC", 0}, {"1,000", 1},     {"-", 0},         {"1e999", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(plat::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

std::vector<QString> items(const QByteArray& bytes) {
    plat::ItemReader r(bytes);
    std::vector<QString> out;
    while (!r.atEnd()) out.push_back(r.nextText());
    return out;
}

TEST(ItemReader, SplitsItemsAsTheOriginalsInputDid) {
    struct Case { const char* input; std::vector<QString> expected; };
    const Case cases[] = {
        {"a,b\r\nc\r\n", {"a", "b", "c"}},
        {"a,,b\r\n", {"a", "", "b"}},
        {"a,\r\nb", {"a", "", "b"}},
        {"\"x, y\",2\r\n", {"x, y", "2"}},
        {"  12 , 34 \r\n", {"12", "34"}},
        {"\"q\"junk,next", {"q", "next"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"\"open", {"open"}},
        {"a\r\n\r\n  \r\n\x1a", {"a"}},
        {"", {}},
        // A row without a comma has its cells split by TABs; in a row of commas a TAB is a blank.
        {"40\t90\t60\r\n1\t2\r\n", {"40", "90", "60", "1", "2"}},
        {"a\t\tb\t\r\nc", {"a", "", "b", "", "c"}},
        {"a,\tb\t,c", {"a", "b", "c"}},
        {"\"x,y\"\tz", {"x,y", "z"}},
        {"\"x\ty\",z", {"x\ty", "z"}},
        {" 4 \t年度の始まり月\r\n", {"4", "年度の始まり月"}},
        {" \t \r\nq", {"", "q"}},
        // The end-of-file mark ends the text wherever it stands.
        {"..\\共通\\\x1a", {"..\\共通\\"}},
        {"a,b\x1a,c\r\nd", {"a", "b"}},
        {"正解音1,a,*\x1a", {"正解音1", "a", "*"}},
        // A quote doubled inside a quoted item is one quote, as Excel writes it.
        {"\"12345さくら\"\"本校\"\"\",0", {"12345さくら\"本校\"", "0"}},
        {"\"\"\"\"\t\"a\"\"\"", {"\"", "a\""}},
        {"\"\",\"\"", {"", ""}},
        {"a\"\"b,c", {"a\"\"b", "c"}},
        // A quote no quote closes reads as if it were not there.
        {"\"open,next", {"open", "next"}},
        {"\"4\n\",5", {"4\n", "5"}},
    };
    for (const Case& c : cases) EXPECT_EQ(items(QByteArray(c.input)), c.expected) << c.input;
}

// What the reader passed over: text after a closing quote, a quote never closed; and what ended each
// item. The common settings are written back only from items read as they were written.
TEST(ItemReader, TellsWhatItPassedOverAndWhatEndedEachItem) {
    using End = plat::TextItem::End;
    struct Case { const char* input; QString text; QString passedOver; bool unclosed; End end; };
    const Case cases[] = {
        {"a,b", "a", "", false, End::Comma},
        {"a\tb", "a", "", false, End::Tab},
        {"a\r\nb", "a", "", false, End::Line},
        {"a", "a", "", false, End::Text},
        {"\"q\" ,b", "q", "", false, End::Comma},
        {"\"q\"junk ,b", "q", "junk", false, End::Comma},
        {"\"12345さくら\"本校\"\"\r\n", "12345さくら", "本校\"\"", false, End::Line},
        {"\"open,b", "open", "", true, End::Comma},
        {"\"a\"\"b\"\tc", "a\"b", "", false, End::Tab},
    };
    for (const Case& c : cases) {
        plat::ItemReader r{QByteArray(c.input)};
        const plat::TextItem item = r.next();
        EXPECT_EQ(item.text, c.text) << c.input;
        EXPECT_EQ(item.passedOver, c.passedOver) << c.input;
        EXPECT_EQ(item.unclosed, c.unclosed) << c.input;
        EXPECT_EQ(item.end, c.end) << c.input;
        EXPECT_EQ(item.asWritten(), c.passedOver.isEmpty() && !c.unclosed) << c.input;
    }
}

// Every program asks atEnd before each item: with hundreds of thousands of blank lines before the
// items the file is still read in one pass (a scan to the end at every item never finished).
TEST(ItemReader, HundredsOfThousandsOfBlankLinesAreReadInOnePass) {
    constexpr int Blank = 400000;
    QByteArray bytes = QByteArray("\r\n").repeated(Blank) + "a," + QByteArray(" \t\r\n").repeated(Blank) + "b\r\n";
    bytes += QByteArray("\r\n").repeated(Blank);
    const std::vector<QString> got = items(bytes);
    ASSERT_EQ(got.size(), size_t(2 * Blank + 2));
    EXPECT_EQ(got[Blank], QStringLiteral("a"));
    EXPECT_EQ(got.back(), QStringLiteral("b"));
    EXPECT_EQ(std::count(got.begin(), got.end(), QString()), 2 * Blank);
}

TEST(ItemReader, AShortLineTakesItsMissingItemsFromTheNextLine) {
    plat::ItemReader r(QByteArray("1,2\r\n3,4,5\r\n6\r\n"));
    QStringList rows;
    while (!r.atEnd()) {
        QStringList row;
        for (int i = 0; i < 3; ++i) row << r.nextText();
        rows << row.join(u'|');
    }
    EXPECT_EQ(rows, QStringList({"1|2|3", "4|5|6"}));
    EXPECT_EQ(r.nextText(), QString());   // past the end: empty, no failure
    EXPECT_EQ(r.nextNumber(), 0.0);
}

// Line by line: each line's items, with the line each begins on; a quoted item running over a line
// end belongs to the line it began in, and a comma at the very end still gives its empty item.
TEST(ItemReader, ReadsLineByLineWithTheLineNumbers) {
    struct Case { const char* input; QStringList lines; };   // "n:item|item"
    const Case cases[] = {
        {"a,b\r\nc\r\n", {"1:a|b", "2:c"}},
        {"a,b,\r\n\r\n,c", {"1:a|b|", "2:", "3:|c"}},
        {"a\nb\rc\r\n\nd", {"1:a", "2:b", "3:c", "4:", "5:d"}},
        {"\"x,\r\ny\",2\r\nz", {"1:x,\r\ny|2", "3:z"}},
        {"a,", {"1:a|"}},
        {"  1 , 2 \r\n \r\n\r\n", {"1:1|2"}},
        {"a\tb\t\r\nc,d\te\r\n\"x\ty\"\tz", {"1:a|b|", "2:c|d\te", "3:x\ty|z"}},
        {"\"4\n\"\n5", {"1:4\n", "3:5"}},
    };
    for (const Case& c : cases) {
        plat::ItemReader r{QByteArray(c.input)};
        QStringList got;
        while (!r.atEnd()) {
            const int line = r.lineNumber();
            got << QString::number(line) + u':' + r.nextLine().join(u'|');
        }
        EXPECT_EQ(got, c.lines) << c.input;
        EXPECT_EQ(r.nextLine(), QStringList{QString()});   // past the end
    }
}

TEST(ItemReader, OpensCp932FilesAndReportsMissingOnes) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/名簿.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(plat::joinLinesCp932({QStringLiteral("1,2016,\"髙橋　①\",ｱ")}));
    f.close();
    plat::ItemReader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.nextNumber(), 1.0);
    EXPECT_EQ(r.nextNumber(), 2016.0);
    EXPECT_EQ(r.nextText(), QStringLiteral("髙橋　①"));
    EXPECT_EQ(r.nextText(), QStringLiteral("ｱ"));
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.open(dir.path() + QStringLiteral("/none.txt")));
}

// Every text file is read with a bound: a file past it, or anything that is no regular file, is
// not read at all, and a FIFO does not keep the reader waiting.
TEST(ItemReader, ReadsOnlyRegularFilesWithinTheLimit) {
    QTemporaryDir dir;
    auto at = [&](const char* name) { return dir.path() + u'/' + QString::fromUtf8(name); };
    auto native = [&](const char* name) { return QFile::encodeName(at(name)); };
    auto write = [&](const char* name, const QByteArray& b) {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    };
    write("limit.txt", QByteArray(100, 'a'));
    write("over.txt", QByteArray(101, 'a'));
    ASSERT_EQ(symlink("/dev/zero", native("zero.txt").constData()), 0);
    ASSERT_EQ(mkfifo(native("fifo.txt").constData(), 0666), 0);
    ASSERT_EQ(symlink(native("fifo.txt").constData(), native("tofifo.txt").constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));

    struct Case { const char* name; bool read; };
    for (const Case& c : {Case{"limit.txt", true}, Case{"over.txt", false}, Case{"zero.txt", false},
                          Case{"fifo.txt", false}, Case{"tofifo.txt", false}, Case{"folder.txt", false},
                          Case{"none.txt", false}}) {
        // In a child process, so that a read that hangs fails the test instead of stopping it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto b = plat::readFileBytes(at(c.name), 100);
            _exit(b ? (b->size() == 100 ? 10 : 11) : 20);
        }
        int status = -1;
        for (int waited = 0; waited < 5000 && waitpid(child, &status, WNOHANG) == 0; waited += 10) usleep(10000);
        if (!WIFEXITED(status)) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << c.name << ": the read did not end";
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), c.read ? 10 : 20) << c.name;
    }
    // A file far below the default limit, as every real one is, reads whole.
    write("roster.txt", QByteArray(1 << 20, 'a'));
    EXPECT_EQ(plat::readFileBytes(at("roster.txt")).value_or(QByteArray()).size(), 1 << 20);
}

}  // namespace
