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

DecodedText decodeText(const QByteArray& bytes) {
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
    DecodedText u = decodeWith(QStringConverter::Utf8, bytes, TextEncoding::Utf8);
    if (u.exact && mostlyJapanese(u.text)) return u;
    return decodeCp932(bytes);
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
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != QChar(0x1A)) {
            nonBlankAt_ = i;
            return false;
        }
    }
    blankFrom_ = pos_;
    return true;
}

QStringView nextItem(QStringView data, qsizetype& pos) {
    const qsizetype n = data.size();
    while (pos < n && (data[pos] == u' ' || data[pos] == u'\t')) ++pos;
    QStringView item;
    if (pos < n && data[pos] == u'"') {
        ++pos;
        qsizetype close = data.indexOf(u'"', pos);
        if (close < 0) close = n;
        item = data.mid(pos, close - pos);
        pos = std::min(n, close + 1);
        // Anything between the closing quote and the delimiter is passed over.
        while (pos < n && data[pos] != u',' && data[pos] != u'\r' && data[pos] != u'\n') ++pos;
    } else {
        const qsizetype start = pos;
        while (pos < n && data[pos] != u',' && data[pos] != u'\r' && data[pos] != u'\n') ++pos;
        item = data.mid(start, pos - start);
        while (!item.isEmpty() && (item.back() == u' ' || item.back() == u'\t')) item.chop(1);
    }
    // Consume the delimiter: a comma, or a line end (CR LF, CR or LF).
    if (pos < n && data[pos] == u',') {
        ++pos;
    } else if (pos < n && data[pos] == u'\r') {
        ++pos;
        if (pos < n && data[pos] == u'\n') ++pos;
    } else if (pos < n && data[pos] == u'\n') {
        ++pos;
    }
    return item;
}

QString ItemReader::nextText() { return nextItem(data_, pos_).toString(); }

double ItemReader::nextNumber() { return Val(nextText()); }

QStringList ItemReader::nextLine() {
    QStringList items;
    for (;;) {
        const qsizetype from = pos_;
        items << nextText();
        // A comma goes on to the next item, even at the very end ("a," is two items).
        if (pos_ == from || data_[pos_ - 1] != u',') return items;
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
