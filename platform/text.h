// Text files as the installation keeps them: CP932, CR LF, read item by item.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

namespace plat {

// CP932 <-> UTF-16 through iconv (Microsoft's table: 〜 − ‖ ¬ ① 髙 and half-width katakana).
QByteArray toCp932(const QString& s);
QString fromCp932(const QByteArray& b);
// Whether CP932 holds every character of s: written and read back, it is s again.
bool fitsCp932(const QString& s);

// How a file a person edits was saved. Notepad and Excel save CP932, UTF-8 with or without the mark
// EF BB BF, or UTF-16 ("Unicode テキスト") behind FF FE or FE FF; other tools save UTF-16 without it.
enum class TextEncoding { Cp932, Utf8, Utf8Marked, Utf16LE, Utf16BE };
struct DecodedText {
    QString text;   // without the mark, up to the end-of-file mark 0x1A where there is one
    TextEncoding encoding = TextEncoding::Cp932;
    bool exact = true;   // false where a byte read as no character and was replaced (a NUL among them)
};
// The one reading of every text file of the installation: the mark decides; without one, bytes that
// hold zero bytes are UTF-16 where their zero bytes fall as its ASCII characters put them (one
// character in eight at least) and the whole reads as text; bytes that are valid UTF-8 are UTF-8 when what they decode to is mostly text a
// Japanese file holds (kana, kanji, full-width forms, Japanese punctuation), otherwise CP932.
// Half-width katakana in CP932 is often valid UTF-8 too, but decodes to Latin, Greek and Cyrillic
// letters. The DOS end-of-file mark 0x1A ends the text wherever it stands.
DecodedText decodeText(const QByteArray& bytes);

// The numeric value of a text's leading number: blanks skipped, optional sign, digits, one point,
// exponent; "&H" hex. 0 when there is none.
double Val(const QString& s);

// Every text file the programs read is far below this (a roster of 5000 pupils is under 1 MB).
constexpr qint64 TextFileLimit = 16 * 1024 * 1024;
// Whole file as bytes; nullopt when it cannot be read, is no regular file (a device, a FIFO, a link
// to one) or is longer than the limit. Never waits on a FIFO and never reads past the limit.
std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit = TextFileLimit);

// How the cells of a row are separated. A row's cells are separated by commas; a row that holds no
// comma outside its quoted items but holds a TAB has its cells separated by TABs, as Excel's "Unicode
// テキスト" and tab-separated text have them. In a row of commas, and on a line of blanks and TABs
// only, a TAB is a blank.
enum class Separator { Comma, Tab };
// The separator of the row that begins at start. A quoted item may run over line ends.
Separator rowSeparator(QStringView text, qsizetype start);

// One item as read.
struct TextItem {
    QString text;
    enum class End { Comma, Tab, Line, Text };
    End end = End::Text;    // what ended it: its separator, a line end or the end of the text
    QString passedOver;     // what stood between its closing quote and its separator, read as nothing
    bool unclosed = false;  // it began with a quote that no quote closes; read as if it were not there
    bool asWritten() const { return passedOver.isEmpty() && !unclosed; }
};
// The item of text at pos, read with the row's separator; pos moves past its separator or line end.
// Blanks before an item and after an unquoted one are dropped. A quoted item runs to its closing
// quote, over commas, TABs and line ends; a quote doubled inside it is one quote, as Excel writes it.
TextItem readItem(QStringView text, qsizetype& pos, Separator sep);

class ItemReader {
public:
    ItemReader() = default;
    explicit ItemReader(const QByteArray& bytes);   // decoded as decodeText does
    static ItemReader ofText(const QString& decoded);   // text already decoded
    // Opens a file (path as stored in the installation, see paths.h). False when it is missing.
    bool open(const QString& path);
    bool atEnd() const;              // no item left (only blanks and line ends remain)
    TextItem next();                 // next item, with what ended it and how it was read
    QString nextText();              // next item as text ("" at the end)
    double nextNumber();             // next item's Val
    // The items from here to the end of the line (a quoted item may run over line ends); the reader
    // then stands at the next line. An empty line gives one empty item.
    QStringList nextLine();
    int lineNumber() const;          // the line the next item is on, from 1
    TextEncoding encoding() const { return encoding_; }
    bool exact() const { return exact_; }   // see DecodedText
private:
    void take(DecodedText d);
    QString data_;
    TextEncoding encoding_ = TextEncoding::Cp932;
    bool exact_ = true;
    qsizetype pos_ = 0;
    bool rowStart_ = true;           // pos_ is where a row begins: its separator is not known yet
    Separator sep_ = Separator::Comma;
    mutable qsizetype linesCountedTo_ = 0;   // lineNumber: line ends before here are in lines_
    mutable int lines_ = 0;
    mutable qsizetype nonBlankAt_ = -1;   // an item's character at or after it, when pos_ <= it
    mutable qsizetype blankFrom_ = std::numeric_limits<qsizetype>::max();   // only blanks from here on
};

// Writers. Every line ends with CR LF; the result is CP932.
// "One item per line, text in double quotes": items given as already-formatted text.
QString quoted(const QString& s);  // "text"
QByteArray joinLinesCp932(const QStringList& lines);  // each line + CR LF, encoded

}  // namespace plat
