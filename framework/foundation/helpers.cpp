#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include "platform/clock.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace fw {

namespace {
// Where s ends once the blanks after position from are dropped.
qsizetype endBeforeBlanks(const QString& s, qsizetype from) {
    qsizetype b = s.size();
    while (b > from && s[b - 1] == u' ') --b;
    return b;
}
}  // namespace

QString TrimBlanks(const QString& s) {
    qsizetype a = 0;
    while (a < s.size() && s[a] == u' ') ++a;
    return s.mid(a, endBeforeBlanks(s, a) - a);
}

QString TrimTrailingBlanks(const QString& s) { return s.left(endBeforeBlanks(s, 0)); }

qsizetype LengthWithoutTrailingBlanks(const QString& s) { return endBeforeBlanks(s, 0); }

int SchoolYearFor(const QDate& today, int startMonth) {
    return today.month() < startMonth ? today.year() - 1 : today.year();
}

int SchoolGrade(int schoolYear, int birthYear) { return schoolYear - birthYear - 6; }

int GradeOneLowerBeforeStartMonth(const QDate& today, int startMonth, int birthYear) {
    return SchoolGrade(SchoolYearFor(today, startMonth), birthYear) - (today.month() < startMonth ? 1 : 0);
}

QString GradeMark(int grade) {
    // Made once: every row of a ranking or a listing asks for one.
    static const std::array<QString, 10> marks{QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"),
                                              QStringLiteral("④"), QStringLiteral("⑤"), QStringLiteral("⑥"),
                                              QStringLiteral("Ⅰ"),  QStringLiteral("Ⅱ"),  QStringLiteral("Ⅲ"),
                                              QStringLiteral("　")};
    return marks[grade >= 1 && grade <= 9 ? std::size_t(grade - 1) : 9];
}

void AppendRightAligned(QString& out, std::int64_t n, int blanks, int width) {
    char16_t text[48];
    const int end = int(std::size(text));
    int at = end;
    // The digits of the magnitude from the right, then the sign, then the blanks.
    std::uint64_t m = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
    do text[--at] = char16_t(u'0' + m % 10); while ((m /= 10) > 0);
    if (n < 0) text[--at] = u'-';
    for (int i = 0; i < blanks && at > 0; ++i) text[--at] = u' ';
    const int from = std::max(at, end - std::max(0, width));
    out.append(reinterpret_cast<const QChar*>(text + from), end - from);
}

QString RightAligned(std::int64_t n, int blanks, int width) {
    QString out;
    AppendRightAligned(out, n, blanks, width);
    return out;
}

std::optional<int> GradeInSelectedGroup(int grade, const QString& filterText) {
    const auto in = [grade](int lo, int hi) { return grade >= lo && grade <= hi ? 1 : 0; };
    if (filterText == QStringLiteral("全学年") || filterText == QStringLiteral("家族")) return 1;
    if (filterText == QStringLiteral("小学生全体")) return in(1, 6);
    if (filterText == QStringLiteral("中学生全体")) return in(7, 9);
    static const char16_t* single[] = {u"小１", u"小２", u"小３", u"小４", u"小５", u"小６", u"中１", u"中２", u"中３"};
    for (int g = 1; g <= 9; ++g)
        if (filterText == QStringView(single[g - 1])) return in(g, g);
    return std::nullopt;
}

int GreatestCommonDivisor(int a, int b) {
    int x = std::abs(a), y = std::abs(b);
    if (x < y) std::swap(x, y);
    // Never 0, so that a caller dividing by the result is always safe.
    if (y == 0) return x == 0 ? 1 : x;
    for (;;) {
        const int r = x % y;
        if (r == 0) return y;
        x = y;
        y = r;
    }
}

int MinutesSinceSignIn(int nowSeconds, int startSeconds) {
    constexpr int Day = 24 * 3600;
    int d = nowSeconds - startSeconds;
    // A real crossing of midnight leaves the reading far below the sign-in; anything nearer is no
    // crossing at all.
    if (d < 0) d = d < -Day / 2 ? d + Day : 0;
    return d / 60;
}

NamedAndCounted NameTenThenCount(const QStringList& findings, qsizetype room) {
    const qsizetype named = std::clamp<qsizetype>(room, 0, 10);
    return {findings.mid(0, named), std::max<qsizetype>(0, findings.size() - named)};
}

QString ItemInNote(const QString& item) {
    constexpr qsizetype Shown = 40;
    QString t = item.left(2 * Shown);   // a line end CR LF counts as one character
    t.replace(QStringLiteral("\r\n"), QStringLiteral("⏎"));
    t.replace(u'\r', u'⏎');
    t.replace(u'\n', u'⏎');
    return t.size() > Shown || item.size() > 2 * Shown ? t.left(Shown) + QStringLiteral("…") : t;
}

int MinutesSinceSignIn() { return MinutesSinceSignIn(plat::secondsSinceMidnight(), S().pupil.PupilStartTimer); }

}  // namespace fw
