#include "framework/practice/roster.h"

#include "framework/foundation/helpers.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace practice {

std::optional<QString> GradeLabel(int g) {
    static const std::array<QString, 11> labels = [] {
        const char* texts[] = {"幼３", "小１", "小２", "小３", "小４", "小５", "小６", "中１", "中２", "中３", "高１"};
        std::array<QString, 11> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = QString::fromUtf8(texts[i]);
        return out;
    }();
    if (g < 0 || g > 10) return std::nullopt;
    return labels[std::size_t(g)];
}

QString ShortGradeLabel(int g) {
    if (g < -2) return QStringLiteral("幼-");
    if (g <= 0) return QStringLiteral("幼") + QString::number(g + 3);
    if (g <= 6) return QStringLiteral("小") + QString::number(g);
    if (g <= 9) return QStringLiteral("中") + QString::number(g - 6);
    if (g <= 12) return QStringLiteral("高") + QString::number(g - 9);
    return QStringLiteral("大+");
}

QStringList GradeFilterTexts() {
    return {QStringLiteral("全学年"), QStringLiteral("中学生全体"), QStringLiteral("小学生全体"),
            QStringLiteral("中３"),   QStringLiteral("中２"),       QStringLiteral("中１"),
            QStringLiteral("小６"),   QStringLiteral("小５"),       QStringLiteral("小４"),
            QStringLiteral("小３"),   QStringLiteral("小２"),       QStringLiteral("小１")};
}

bool NameListFilterKeeps(int g, const QString& f) {
    if (f == QStringLiteral("全学年")) return true;
    if (f == QStringLiteral("小学生全体")) return g >= 1 && g <= 6;
    if (f == QStringLiteral("中学生全体")) return g >= 7 && g <= 9;
    static const QString digits = QStringLiteral("１２３４５６");
    if (f.size() == 2) {
        const int d = int(digits.indexOf(f[1])) + 1;
        if (d >= 1 && f[0] == u'小') return g == d;
        if (d >= 1 && d <= 3 && f[0] == u'中') return g == d + 6;
    }
    return false;
}

QString Fit20(QStringView s) {
    // Most spare texts are empty: they share one text of blanks.
    static const QString blanks(20, u' ');
    if (s.isEmpty()) return blanks;
    QString out(20, u' ');
    std::copy_n(s.data(), std::min<qsizetype>(s.size(), 20), out.data());
    return out;
}

namespace {

// A plain decimal number as the roster holds one: a sign or none, then ASCII digits with at most one
// point among them. Its value rounded half to even, as the original's integer conversion did; held
// only as far as past the 16 bits.
std::optional<double> plainNumber(QStringView t) {
    qsizetype i = !t.isEmpty() && (t.front() == u'+' || t.front() == u'-') ? 1 : 0;
    bool digits = false, point = false;
    std::int64_t whole = 0;   // the digits before any point, held once past the 16 bits
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digits = true;
            if (!point && whole < 100000) whole = whole * 10 + (c.unicode() - u'0');
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return point ? std::nearbyint(plat::Val(t.toString())) : double(t.front() == u'-' ? -whole : whole);
}

// A numeric roster item: empty reads as 0, otherwise a plain number that fits 16 bits.
std::optional<int> int16Item(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty()) return 0;
    const auto v = plainNumber(t);
    if (!v || *v < -32768 || *v > 32767) return std::nullopt;
    return int(*v);
}

using LineItems = std::array<QString, 8>;

// One row read with the separator given (plat::readItem): its first eight items, those it lacks
// empty, cells past the eighth passed over; a line feed inside a quoted cell is a blank. Returns how
// much of `span` the row takes, its line end apart.
qsizetype rowItems(QStringView span, plat::Separator sep, LineItems& items) {
    qsizetype pos = 0;
    std::size_t i = 0;
    plat::TextItem::End end;
    do {
        plat::TextItem item = plat::readItem(span, pos, sep);
        end = item.end;
        if (i < items.size()) items[i++] = item.text.replace(u'\n', u' ');
    } while (end == plat::TextItem::End::Comma || end == plat::TextItem::End::Tab);
    for (; i < items.size(); ++i) items[i].clear();
    // The span holds no CR: a line end inside it is a line feed.
    return end == plat::TextItem::End::Line ? pos - 1 : pos;
}

// Whether a line holds no item: only blanks, tabs and commas (Excel's rows of empty cells).
bool blankLine(QStringView line) {
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u','; });
}

// What is wrong with a line, from the least to the worst.
enum class LineFault { None, AboveLimit, Numbers };

LineFault checkLine(const LineItems& items, fw::RosterEntry& e) {
    const bool numbered = !items[0].trimmed().isEmpty() && !items[1].trimmed().isEmpty();
    const auto number = plainNumber(items[0].trimmed());
    const auto birth = int16Item(items[1]);
    const auto s3 = int16Item(items[2]);
    const auto s4 = int16Item(items[3]);
    const auto status = int16Item(items[5]);
    if (!numbered || !number || !birth || !s3 || !s4 || !status || *number < 0 || *birth < 1000 || *birth > 9999)
        return LineFault::Numbers;
    if (*number > fw::MaxPupil) return LineFault::AboveLimit;
    e.PupilNumber = int(*number);
    e.BirthYear = *birth;
    e.Spare3 = *s3;
    e.Spare4 = *s4;
    e.PupilName = Fit20(items[4]);
    e.PupilStatus = *status;
    e.SpareText7 = Fit20(items[6]);
    e.SpareText8 = Fit20(items[7]);
    return LineFault::None;
}

// What the roster's bytes read as: the entries and what was wrong with the lines left out.
struct RosterRead {
    std::vector<fw::RosterEntry> entries;
    RosterFaults faults;
};

RosterRead readRosterBytes(const QByteArray& bytes) {
    RosterRead read;
    // Decoded at once: in neither encoding is a byte of a longer character a line end, so the lines
    // are the same. Each row is read in place, without a copy of its line.
    const plat::DecodedText decoded = plat::decodeText(bytes);
    const QStringView all(decoded.text);
    // Rows end in CR LF where Excel writes them, and a line feed inside a quoted cell is the cell's
    // own line break; in a text without CR LF every line end ends a row, and a quote it leaves open
    // reads as if it were not there.
    const bool lfInCells = all.contains(QStringLiteral("\r\n"));
    // The line that first gave each pupil number; a later line with the number would share the
    // pupil's records and could not be told apart on the list.
    std::vector<int> lineOfNumber(std::size_t(fw::MaxPupil) + 1, 0);
    std::vector<fw::RosterEntry>& out = read.entries;
    out.reserve(std::size_t(bytes.count('\n') + 1));
    LineItems items, otherItems;
    int lineNo = 0;
    for (qsizetype at = 0; at < all.size();) {
        // What the row may span: up to the next CR, or up to the next line end where no line feed is
        // a cell's.
        qsizetype end = at;
        while (end < all.size() && all[end] != u'\r' && (lfInCells || all[end] != u'\n')) ++end;
        const QStringView span = all.mid(at, end - at);
        const QStringView line = span.first(span.contains(u'\n') ? span.indexOf(u'\n') : span.size());
        ++lineNo;
        qsizetype used = line.size();
        if (!blankLine(line)) {
            const int firstLine = lineNo;
            // The row's own separator first; a line it leaves out, holding the other separator, is
            // read that way too: Excel's tab-separated text with a comma in a cell, or a row of a
            // sheet with a TAB in it pasted into the CSV roster.
            const plat::Separator sep = plat::rowSeparator(span, 0);
            used = rowItems(span, sep, items);
            fw::RosterEntry e;
            LineFault fault = checkLine(items, e);
            const plat::Separator other = sep == plat::Separator::Comma ? plat::Separator::Tab : plat::Separator::Comma;
            if (fault != LineFault::None && line.contains(other == plat::Separator::Tab ? u'\t' : u',')) {
                fw::RosterEntry otherEntry;
                const qsizetype otherUsed = rowItems(span, other, otherItems);
                const LineFault otherFault = checkLine(otherItems, otherEntry);
                if (otherFault < fault) {
                    fault = otherFault;
                    e = std::move(otherEntry);
                    used = otherUsed;
                }
            }
            lineNo += int(span.first(used).count(u'\n'));
            if (fault == LineFault::Numbers) {
                read.faults.leftOut.append(firstLine);
            } else if (fault == LineFault::AboveLimit) {
                read.faults.aboveLimit.append(firstLine);
            } else if (const int first = lineOfNumber[std::size_t(e.PupilNumber)]; first != 0) {
                QList<RosterRepeat>& repeats = read.faults.repeats;
                auto repeat = std::find_if(repeats.begin(), repeats.end(),
                                           [&](const RosterRepeat& r) { return r.number == e.PupilNumber; });
                if (repeat == repeats.end()) repeat = repeats.insert(repeats.end(), {e.PupilNumber, {first}});
                repeat->lines.append(firstLine);
            } else {
                lineOfNumber[std::size_t(e.PupilNumber)] = firstLine;
                out.push_back(std::move(e));
            }
        }
        // Past the row and its line end.
        at += used;
        if (at < all.size()) at += all[at] == u'\r' && at + 1 < all.size() && all[at + 1] == u'\n' ? 2 : 1;
    }
    return read;
}

// "3、5、8行目", ten named, then "ほか2行".
QString linesText(const QList<int>& lines) {
    QStringList numbers;
    for (const int l : lines) numbers << QString::number(l);
    const auto note = fw::NameTenThenCount(numbers);
    QString which = note.named.join(QStringLiteral("、")) + QStringLiteral("行目");
    if (note.more > 0) which += QStringLiteral("ほか%1行").arg(note.more);
    return which;
}

}  // namespace


std::optional<std::vector<fw::RosterEntry>> ReadRoster(const QString& storedPath, RosterFaults* faults) {
    const auto bytes = plat::readFileBytes(storedPath);
    if (!bytes) return std::nullopt;
    // The roster is read at every rebuild of the name list, twice on the way back from the board:
    // bytes the same as last time's read the same, and are not decoded again.
    static QByteArray lastBytes;
    static RosterRead last;
    if (*bytes != lastBytes || lastBytes.isNull()) {
        last = readRosterBytes(*bytes);
        lastBytes = *bytes;
    }
    if (faults) *faults = last.faults;
    return last.entries;
}

QString RosterNoteText(const RosterFaults& faults) {
    QStringList parts;
    if (!faults.leftOut.isEmpty())
        parts << QStringLiteral("新名簿.txtの%1は、番号や生まれ年などの数が正しくないので、名前の一覧に入れていません。")
                     .arg(linesText(faults.leftOut));
    if (!faults.aboveLimit.isEmpty())
        parts << QStringLiteral("新名簿.txtの%1は、番号が%2より大きいので、名前の一覧に入れていません。")
                     .arg(linesText(faults.aboveLimit))
                     .arg(fw::MaxPupil);
    if (!faults.repeats.isEmpty()) {
        QStringList which;
        for (const RosterRepeat& r : faults.repeats) {
            QStringList lines;
            for (const int l : r.lines) lines << QString::number(l);
            which << QStringLiteral("番号%1が%2行目").arg(r.number).arg(lines.join(QStringLiteral("、")));
        }
        const auto note = fw::NameTenThenCount(which);
        QString all = note.named.join(QStringLiteral("、"));
        if (note.more > 0) all += QStringLiteral("ほか%1件").arg(note.more);
        parts << QStringLiteral("新名簿.txtでは%1にあります。同じ番号の後の行は、名前の一覧に入れていません。").arg(all);
    }
    return parts.join(QStringLiteral("\r\n"));
}

std::vector<PupilFigures> FiguresOf(const std::vector<int>& pupils) {
    std::vector<PupilFigures> out(pupils.size());
    const auto& st = fw::S().stats;
    // A level at a time: each table is read along its pupils, not across the levels.
    for (int l = 1; l <= fw::MaxLevel; ++l) {
        const std::int32_t* todayRuns = &st.TodayRuns(l, 0);
        const std::int32_t* todayPoints = &st.TodayPoints(l, 0);
        const std::int32_t* totalRuns = &st.TotalRuns(l, 0);
        const std::int32_t* totalPoints = &st.TotalPoints(l, 0);
        for (std::size_t i = 0; i < pupils.size(); ++i) {
            const int p = pupils[i];
            PupilFigures& f = out[i];
            f.todayRuns += todayRuns[p];
            f.todayPoints += todayPoints[p];
            f.totalRuns += totalRuns[p];
            f.totalPoints += totalPoints[p];
        }
    }
    return out;
}

QString TodayRunsText(std::int64_t n) {
    return n == 0 ? QString(5, u' ') : fw::RightAligned(n, 2, 3) + QStringLiteral("回");
}
QString TodayPointsText(std::int64_t n) {
    return n == 0 ? QStringLiteral("  　") : fw::RightAligned(n, 3, 4);
}
QString TotalRunsText(std::int64_t n) {
    return n == 0 ? QStringLiteral("     　") : fw::RightAligned(n, 6, 5) + QStringLiteral("回");
}
QString TotalPointsText(std::int64_t n) {
    return n == 0 ? QString(7, u' ') : fw::RightAligned(n, 6, 7);
}

std::optional<QString> NameListRow(int option, int g, const QString& name, const PupilFigures& f) {
    QString a, b;
    int width = 9;
    switch (option) {
    case 0: a = TodayRunsText(f.todayRuns); b = TotalRunsText(f.totalRuns); width = g <= 0 ? 11 : 9; break;
    case 1: a = TodayPointsText(f.todayPoints); b = TotalPointsText(f.totalPoints); break;
    case 2: a = TodayPointsText(f.todayPoints); b = TodayRunsText(f.todayRuns); width = g <= 0 ? 11 : 9; break;
    case 3: a = TotalPointsText(f.totalPoints); b = TotalRunsText(f.totalRuns); width = g <= 0 ? 11 : 9; break;
    default: return std::nullopt;
    }
    // Built in one text: the list is made of a thousand of them at every rebuild.
    QString row;
    row.reserve(width + a.size() + b.size() + 8);
    row += ShortGradeLabel(g);
    row += u' ';
    QStringView trimmed(name);
    while (!trimmed.isEmpty() && trimmed.front() == u' ') trimmed = trimmed.mid(1);
    while (!trimmed.isEmpty() && trimmed.back() == u' ') trimmed.chop(1);
    row += trimmed;
    // A name too long for the column gets no padding; the row is still listed.
    if (row.size() < width) row.append(QString(width - row.size(), QChar(0x3000)));
    row += a;
    row += u'/';
    row += b;
    return row;
}

namespace {

// Whether the pupil of an entry is listed: status 0, or 2 where those pupils are shown.
bool Listed(const fw::RosterEntry& e) {
    return e.PupilStatus == 0 || (e.PupilStatus == 2 && fw::S().settings.ShowStatus2Pupils == 1);
}

}  // namespace

void FillRosterTables(const std::vector<fw::RosterEntry>& entries, int schoolYear) {
    auto& ro = fw::S().roster;
    ro.SchoolYear = schoolYear;
    if (ro.RosterRowToId.size() < std::size_t(fw::MaxPupil + 1)) ro.RosterRowToId.resize(fw::MaxPupil + 1);
    int k = 0;
    for (const fw::RosterEntry& e : entries) {
        ++k;
        if (ro.RosterEntries.size() <= std::size_t(k)) ro.RosterEntries.resize(k + 1);
        if (ro.RosterRowToId.size() <= std::size_t(k)) ro.RosterRowToId.resize(k + 1);
        ro.RosterEntries[k] = e;
        const int n = e.PupilNumber;
        ro.RosterNames[n] = e.PupilName;
        ro.RosterBirthYears[n] = e.BirthYear;
        ro.RosterRowToId[k] = n;
        if (auto label = GradeLabel(fw::SchoolGrade(schoolYear, e.BirthYear))) ro.RosterGradeLabels[n] = *label;
        // The next listed entry takes the slot of one not listed.
        if (!Listed(e)) --k;
    }
    ro.PupilCount = k;
}

NameList RebuildRoster(const std::vector<fw::RosterEntry>& entries, int option, const QString& filterText,
                       int schoolYear) {
    FillRosterTables(entries, schoolYear);
    std::vector<const fw::RosterEntry*> listed;
    std::vector<int> pupils;
    listed.reserve(entries.size());
    pupils.reserve(entries.size());
    for (const fw::RosterEntry& e : entries) {
        if (!Listed(e)) continue;
        listed.push_back(&e);
        pupils.push_back(e.PupilNumber);
    }
    const std::vector<PupilFigures> figures = FiguresOf(pupils);
    NameList out;
    out.work.reserve(qsizetype(listed.size()));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const fw::RosterEntry& e = *listed[i];
        const int n = e.PupilNumber;
        const auto row = NameListRow(option, fw::SchoolGrade(schoolYear, e.BirthYear), e.PupilName, figures[i]);
        if (!row) continue;
        // Four digits in front so that the work list orders by birth year.
        const int year = std::clamp(e.BirthYear, 0, 9999);
        QString w;
        w.reserve(row->size() + 12);
        for (int d = 1000; d > 0; d /= 10) w += QChar(u'0' + year / d % 10);
        w += *row;
        w += u'*';
        w += QString::number(n);
        out.work << std::move(w);
    }
    std::sort(out.work.begin(), out.work.end());
    for (qsizetype i = out.work.size() - 1; i >= 0; --i) {
        const QString& w = out.work[i];
        int year = 0;
        for (int d = 0; d < 4; ++d) year = year * 10 + (w[d].unicode() - u'0');
        const int g = fw::SchoolGrade(schoolYear, year);
        if (!NameListFilterKeeps(g, filterText)) continue;
        // The number never holds a "*", so the last one ends the row whatever the name holds.
        const qsizetype star = w.lastIndexOf(u'*');
        out.rows << w.mid(4, star - 4);
        out.tagged << w.mid(4);
    }
    return out;
}

int PupilNumberOfTagged(const QString& tagged) {
    const qsizetype star = tagged.lastIndexOf(u'*');
    return star < 0 ? 0 : int(plat::Val(tagged.mid(star + 1)));
}

}  // namespace practice
