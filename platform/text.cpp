#include "platform/text.h"
#include "platform/paths.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <optional>

namespace plat {
namespace {

// A conversion descriptor opened once for each thread and direction: opening one costs far more
// than converting a line.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Back in the initial state, as freshly opened.
    iconv_t fresh() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

// One conversion through iconv; an unconvertible character becomes the replacement ('?' encoding,
// U+FFFD decoding) rather than cutting the text short. skipOf tells how many source bytes the
// character that failed takes. nullopt when iconv does not know the pair.
std::optional<QByteArray> convert(Converter& converter, const QByteArray& in, size_t (*skipOf)(unsigned char),
                                  const QByteArray& replacement) {
    if (!converter.valid()) return std::nullopt;
    iconv_t cd = converter.fresh();
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buf[4096];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, qsizetype(dst - buf));
        if (rc == size_t(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: skip the character and mark it.
            size_t skip = std::min(skipOf(static_cast<unsigned char>(*src)), srcLeft);
            src += skip;
            srcLeft -= skip;
            out.append(replacement);
        }
    }
    return out;
}

}  // namespace

QByteArray toCp932(const QString& s) {
    // UTF-8 input: skip a whole character on failure.
    auto utf8Length = [](unsigned char c) -> size_t { return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; };
    thread_local Converter converter("CP932", "UTF-8");
    if (auto out = convert(converter, s.toUtf8(), utf8Length, QByteArray("?"))) return *out;
    return s.toLatin1();
}

QString fromCp932(const QByteArray& b) {
    if (b.isEmpty()) return QString();
    auto oneByte = [](unsigned char) -> size_t { return 1; };
    thread_local Converter converter("UTF-8", "CP932");
    return QString::fromUtf8(convert(converter, b, oneByte, QByteArray("\xEF\xBF\xBD")).value_or(QByteArray()));
}

bool fitsCp932(const QString& s) { return fromCp932(toCp932(s)) == s; }

namespace {

// Characters a Japanese text file holds beyond ASCII.
bool isJapanese(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) ||    // punctuation, hiragana, katakana
           (c >= 0x31F0 && c <= 0x31FF) ||    // small katakana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms, half-width katakana
           (c >= 0x20000 && c <= 0x2FFFF);    // kanji beyond the basic plane (names such as 𠮷)
}

bool mostlyJapanese(const QString& text) {
    qsizetype japanese = 0, other = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) continue;
        if (isJapanese(c)) ++japanese;
        else ++other;
    }
    return japanese > 0 && japanese >= other;
}

DecodedText decodeWith(QStringConverter::Encoding e, QByteArrayView body, TextEncoding as) {
    QStringDecoder d(e, QStringConverter::Flag::Stateless);
    DecodedText out;
    out.text = d(body);
    out.encoding = as;
    // A character cut at the end is replaced without an error.
    out.exact = !d.hasError() && !out.text.contains(QChar::ReplacementCharacter);
    return out;
}

DecodedText decodeCp932(const QByteArray& body) {
    DecodedText out;
    out.text = fromCp932(body);
    out.exact = !out.text.contains(QChar::ReplacementCharacter);
    return out;
}

}  // namespace

namespace {

// What a text file holds: TAB, line ends and the end-of-file mark among the control characters, and
// beyond them only characters that are assigned.
bool textCharacter(char32_t c) {
    if (c < 0x20) return c == u'\t' || c == u'\r' || c == u'\n' || c == 0x1A;
    const QChar::Category k = QChar::category(c);
    return k != QChar::Other_Control && k != QChar::Other_NotAssigned && k != QChar::Other_Surrogate;
}

// UTF-16 saved without its mark. No CP932 or UTF-8 text holds a zero byte, and in UTF-16 every ASCII
// character (digits, commas, line ends) has one, on the side the byte order puts it: the side
// holding most of them, two at least and one in eight characters, decides, and the text must then
// read as text throughout. nullopt when the bytes are not so: a stray zero byte in CP932 is not
// taken for UTF-16.
std::optional<DecodedText> markLessUtf16(const QByteArray& bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0') ++(i % 2 ? odd : even);
    // A kanji such as 一 (U+4E00) or the ideographic blank (U+3000) puts a zero on the other side.
    const bool little = odd > even;
    const qsizetype zeros = std::max(odd, even);
    if (zeros < 2 || zeros < 2 * std::min(odd, even) + 1 || zeros * 8 < bytes.size() / 2) return std::nullopt;
    DecodedText d = decodeWith(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, bytes,
                               little ? TextEncoding::Utf16LE : TextEncoding::Utf16BE);
    if (!d.exact) return std::nullopt;
    for (const char32_t c : d.text.toUcs4())
        if (!textCharacter(c)) return std::nullopt;
    return d;
}

DecodedText decodeBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2), TextEncoding::Utf16LE);
    if (bytes.startsWith("\xFE\xFF")) return decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2), TextEncoding::Utf16BE);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArray body = bytes.mid(3);
        DecodedText u = decodeWith(QStringConverter::Utf8, body, TextEncoding::Utf8Marked);
        if (u.exact) return u;
        // Behind the mark, UTF-8 with a damaged character keeps its other text; CP932 read as
        // UTF-8 is mostly replacement characters.
        qsizetype good = 0, bad = 0;
        for (const QChar c : std::as_const(u.text)) {
            if (c == QChar::ReplacementCharacter) ++bad;
            else if (c.unicode() >= 0x80) ++good;
        }
        if (good > bad) return u;
        DecodedText c = decodeCp932(body);
        c.exact = false;   // a mark in front of CP932 is no way a file is saved
        return c;
    }
    if (bytes.contains('\0'))
        if (auto u = markLessUtf16(bytes)) return *u;
    DecodedText u = decodeWith(QStringConverter::Utf8, bytes, TextEncoding::Utf8);
    if (u.exact && mostlyJapanese(u.text)) return u;
    return decodeCp932(bytes);
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText d = decodeBytes(bytes);
    // Old editors and "copy a+b" end a file with 0x1A; what follows it is no part of the text.
    if (const qsizetype end = d.text.indexOf(QChar(0x1A)); end >= 0) d.text.truncate(end);
    // A zero byte is no character of a text file: a NUL would stand in an item unseen.
    if (d.text.contains(QChar(0))) {
        d.text.replace(QChar(0), QChar::ReplacementCharacter);
        d.exact = false;
    }
    return d;
}

double Val(const QString& s) {
    // The original skipped blanks, tabs and line feeds anywhere in the number.
    QString t;
    t.reserve(s.size());
    for (QChar c : s)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t.append(c);
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (n >= 2 && t[0] == u'&' && (t[1] == u'H' || t[1] == u'h' || t[1] == u'O' || t[1] == u'o')) {
        const int base = (t[1] == u'H' || t[1] == u'h') ? 16 : 8;
        long long v = 0;
        for (i = 2; i < n; ++i) {
            int d = QChar(t[i]).digitValue();
            if (base == 16 && d < 0) {
                QChar c = t[i].toUpper();
                if (c >= u'A' && c <= u'F') d = c.unicode() - u'A' + 10;
            }
            if (d < 0 || d >= base) break;
            v = v * base + d;
            if (v > 0xFFFFFFFFLL) break;
        }
        // Up to four hex digits are a 16-bit value, up to eight a 32-bit one, as the original read them.
        if (base == 16 && i - 2 <= 4 && v > 0x7FFF) v -= 0x10000;
        else if (v > 0x7FFFFFFFLL) v -= 0x100000000LL;
        return double(v);
    }
    QByteArray num;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) num.append(char(t[i++].unicode()));
    bool digits = false, point = false;
    for (; i < n; ++i) {
        QChar c = t[i];
        if (c >= u'0' && c <= u'9') { num.append(char(c.unicode())); digits = true; }
        else if (c == u'.' && !point) { num.append('.'); point = true; }
        else break;
    }
    if (!digits) return 0.0;
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype j = i + 1;
        QByteArray ex("e");
        if (j < n && (t[j] == u'+' || t[j] == u'-')) ex.append(char(t[j++].unicode()));
        bool exDigits = false;
        for (; j < n && t[j] >= u'0' && t[j] <= u'9'; ++j) { ex.append(char(t[j].unicode())); exDigits = true; }
        if (exDigits) num.append(ex);
    }
    double v = num.toDouble();   // C rules whatever the locale: "0.5" is a half everywhere
    return std::isfinite(v) ? v : 0.0;
}

std::optional<QByteArray> readFileBytes(const QString& path, qint64 limit) {
    // Non-blocking open: a FIFO put in a file's place must not hang the program.
    const QByteArray p = QFile::encodeName(resolve(path));
    const int fd = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> out;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit) {
        // Read one byte past the limit, so that a file growing meanwhile is still refused.
        QByteArray b(qsizetype(st.st_size) + 1, '\0');
        qsizetype got = 0;
        bool failed = false;
        while (got < b.size()) {
            const ssize_t r = ::read(fd, b.data() + got, size_t(b.size() - got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) failed = true;
            if (r <= 0) break;
            got += r;
            if (got == b.size() && got <= limit) b.resize(std::min<qsizetype>(limit + 1, b.size() * 2));
        }
        if (!failed && got <= limit) {
            b.resize(got);
            out = std::move(b);
        }
    }
    ::close(fd);
    return out;
}

ItemReader::ItemReader(const QByteArray& bytes) { take(decodeText(bytes)); }

void ItemReader::take(DecodedText d) {
    data_ = std::move(d.text);
    encoding_ = d.encoding;
    exact_ = d.exact;
    pos_ = 0;
    rowStart_ = true;
    linesCountedTo_ = 0;
    lines_ = 0;
    nonBlankAt_ = -1;
    blankFrom_ = std::numeric_limits<qsizetype>::max();
}

ItemReader ItemReader::ofText(const QString& decoded) {
    ItemReader r;
    r.data_ = decoded;
    return r;
}

bool ItemReader::open(const QString& path) {
    auto bytes = readFileBytes(path);
    if (!bytes) return false;
    take(decodeText(*bytes));
    return true;
}

bool ItemReader::atEnd() const {
    // Asked before every item: what a scan found is remembered, so that a file of many blank lines
    // is still read in one pass.
    if (nonBlankAt_ >= pos_) return false;
    if (blankFrom_ <= pos_) return true;
    for (qsizetype i = pos_; i < data_.size(); ++i) {
        QChar c = data_[i];
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
            nonBlankAt_ = i;
            return false;
        }
    }
    blankFrom_ = pos_;
    return true;
}

namespace {

bool lineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// The closing quote of the quote at open: the next quote that is not doubled; -1 when there is none.
qsizetype closingQuote(QStringView text, qsizetype open) {
    for (qsizetype q = open + 1; q < text.size(); ++q) {
        if (text[q] != u'"') continue;
        if (q + 1 < text.size() && text[q + 1] == u'"') ++q;
        else return q;
    }
    return -1;
}

}  // namespace

Separator rowSeparator(QStringView text, qsizetype pos) {
    // Read cell by cell as either separator would split the row: a quote opens an item only at the
    // row's start or after a comma or TAB, blanks passed over.
    const qsizetype n = text.size();
    bool tab = false, filled = false;
    for (bool cellStart = true; pos < n; ++pos) {
        const QChar c = text[pos];
        if (c == u',') return Separator::Comma;
        if (lineEnd(c)) break;
        if (c == u'\t') {
            tab = true;
            cellStart = true;
            continue;
        }
        if (c == u' ') continue;
        filled = true;
        // A quote never closed is read as if it were not there (readItem).
        if (c == u'"' && cellStart)
            if (const qsizetype close = closingQuote(text, pos); close >= 0) pos = close;
        cellStart = false;
    }
    // A line of blanks and TABs only is an empty line, as it always was.
    return tab && filled ? Separator::Tab : Separator::Comma;
}

TextItem readItem(QStringView data, qsizetype& pos, Separator sep) {
    const qsizetype n = data.size();
    const QChar separator = sep == Separator::Comma ? u',' : u'\t';
    const auto blank = [&](QChar c) { return c == u' ' || (c == u'\t' && sep == Separator::Comma); };
    const auto ends = [&](QChar c) { return c == separator || lineEnd(c); };
    while (pos < n && blank(data[pos])) ++pos;
    TextItem item;
    bool quoted = false;
    if (pos < n && data[pos] == u'"') {
        const qsizetype close = closingQuote(data, pos);
        if (close >= 0) {
            quoted = true;
            item.text.reserve(close - pos - 1);
            for (qsizetype q = pos + 1; q < close; ++q) {
                item.text += data[q];
                if (data[q] == u'"') ++q;   // the first of a doubled quote
            }
            pos = close + 1;
            // Anything between the closing quote and the separator is passed over.
            const qsizetype from = pos;
            while (pos < n && !ends(data[pos])) ++pos;
            QStringView rest = data.mid(from, pos - from);
            while (!rest.isEmpty() && blank(rest.front())) rest = rest.mid(1);
            while (!rest.isEmpty() && blank(rest.back())) rest.chop(1);
            item.passedOver = rest.toString();
        } else {
            item.unclosed = true;
            ++pos;
        }
    }
    if (!quoted) {
        const qsizetype start = pos;
        while (pos < n && !ends(data[pos])) ++pos;
        QStringView t = data.mid(start, pos - start);
        while (!t.isEmpty() && blank(t.back())) t.chop(1);
        item.text = t.toString();
    }
    // Past the separator, or the line end (CR LF, CR or LF).
    if (pos >= n) {
        item.end = TextItem::End::Text;
    } else if (data[pos] == separator) {
        ++pos;
        item.end = sep == Separator::Comma ? TextItem::End::Comma : TextItem::End::Tab;
    } else {
        if (data[pos] == u'\r' && pos + 1 < n && data[pos + 1] == u'\n') ++pos;
        ++pos;
        item.end = TextItem::End::Line;
    }
    return item;
}

TextItem ItemReader::next() {
    if (rowStart_) sep_ = rowSeparator(data_, pos_);
    TextItem item = readItem(data_, pos_, sep_);
    rowStart_ = item.end == TextItem::End::Line;
    return item;
}

QString ItemReader::nextText() { return next().text; }

double ItemReader::nextNumber() { return Val(nextText()); }

QStringList ItemReader::nextLine() {
    QStringList items;
    for (;;) {
        TextItem item = next();
        items << std::move(item.text);
        // A separator goes on to the next item, even at the very end ("a," is two items).
        if (item.end != TextItem::End::Comma && item.end != TextItem::End::Tab) return items;
    }
}

int ItemReader::lineNumber() const {
    // Counted on from where the last call stopped: the reader only moves forward.
    for (; linesCountedTo_ < pos_ && linesCountedTo_ < data_.size(); ++linesCountedTo_) {
        const QChar c = data_[linesCountedTo_];
        if (c == u'\n' || (c == u'\r' && (linesCountedTo_ + 1 >= data_.size() || data_[linesCountedTo_ + 1] != u'\n')))
            ++lines_;
    }
    return lines_ + 1;
}

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QByteArray joinLinesCp932(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) {
        out.append(toCp932(l));
        out.append("\r\n");
    }
    return out;
}

}  // namespace plat
