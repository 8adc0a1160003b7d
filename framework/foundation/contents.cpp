#include "framework/foundation/contents.h"

#include "framework/foundation/levels.h"
#include "framework/foundation/criteria.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QStringList>
#include <cmath>
#include <optional>

namespace fw {
namespace {

const QString kSectionMark = QStringLiteral("**********");
const QString kLevelMark = QStringLiteral("++++++++++");
const QString kEndMark = QStringLiteral("＊＊＊＊＊");
constexpr int kUnitIndexItems = 10;
constexpr int kUnitTextItems = 10000;
constexpr int kMarkedTextItems = 1000;
// Levels 1..35: a section or a chart gives two levels, so 17 of them fit.
constexpr int kPairedLevelUnits = MaxLevel / 2;
constexpr int kChartColour = 12648384;   // &HC0FFC0: a chart's background box, not an item

bool fail(const QString& path, QString* unreadable) {
    if (unreadable) *unreadable = QDir::cleanPath(plat::resolve(path));
    return false;
}

bool openItems(plat::ItemReader& r, const QString& path, QString* unreadable) {
    return r.open(plat::resolve(path)) || fail(path, unreadable);
}

QStringList nextItems(plat::ItemReader& r, int n) {
    QStringList items;
    for (int i = 0; i < n; ++i) items << r.nextText();
    return items;
}

// 1-based position of m in t at or after position start, 0 when none.
int instr(int start, const QString& t, const QString& m) {
    const qsizetype i = t.indexOf(m, std::max(0, start - 1));
    return i < 0 ? 0 : int(i) + 1;
}
// Characters from..to (1-based, inclusive); empty where the span is empty or reversed.
QString midTo(const QString& t, int from, int to) { return to < from ? QString() : t.mid(from - 1, to - from + 1); }
QString midFrom(const QString& t, int from) { return t.mid(from - 1); }

int unitInRange(int u, int top) { return u >= 1 && u <= top ? u : 0; }

void toFullWidthDigits(QString& t) {
    for (QChar& ch : t)
        if (ch >= u'0' && ch <= u'9') ch = QChar(char16_t(0xFF10 + (ch.unicode() - u'0')));
}

// Removes every passage from a "《" to the first "》" after it. An unclosed "《" and what follows
// it stay, so that a text with a stray mark still loads.
void removeReadings(QString& t) {
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = t.indexOf(u'《', from);
        if (open < 0) return;
        const qsizetype close = t.indexOf(u'》', open + 1);
        if (close < 0) return;
        t.remove(open, close - open + 1);
        from = open;
    }
}

// Kinds 2 and 3 share the index layout: the title, then per content its title, its file names and
// the end mark. Each file is read once to count the lines that make up its items.
bool loadFileIndex(const QString& indexName, int itemsPerLine, bool pointHeader,
                   bool (*counts)(const QStringList&), QString* unreadable) {
    auto& st = S();
    auto& c = st.content;
    const QString folder = AuthoringFolder();
    plat::ItemReader index;
    if (!openItems(index, folder + indexName, unreadable)) return false;
    st.identity.ProgramTitle = index.nextText();
    c.ContentCount = 0;
    int n = 0;
    while (!index.atEnd() && n < MaxContent) {
        ++n;
        c.ContentCount = n;
        c.ContentTitles[n] = index.nextText();
        int k = 0;
        // A content whose end mark is missing ends with the index file.
        while (!index.atEnd()) {
            const QString name = index.nextText();
            if (name == kEndMark) break;
            // The end mark takes the last slot; further names are passed over.
            if (k + 1 >= MaxContentFile) continue;
            ++k;
            c.ContentFileNames[n][k] = name;
            plat::ItemReader file;
            if (!openItems(file, folder + name, unreadable)) {
                c.ContentFileCounts[n] = k - 1;
                return false;
            }
            const QStringList header = nextItems(file, itemsPerLine);
            if (pointHeader) {
                c.UnitLevelNames[1] = header.value(0);
                c.UnitLevelNames[2] = header.value(1);
            }
            int count = 0;
            while (!file.atEnd())
                if (counts(nextItems(file, itemsPerLine))) ++count;
            c.ContentItemCounts[n][k] = count;
        }
        c.ContentFileNames[n][k + 1] = kEndMark;
        c.ContentFileCounts[n] = k;
    }
    return true;
}

bool pointLineCounts(const QStringList& items) {
    const QString third = items.value(2);
    return !third.startsWith(u'＊') && third != QStringLiteral("＋");
}

bool chartLineCounts(const QStringList& items) {
    const QString tenth = items.value(9);
    return !items.value(1).contains(QStringLiteral("Line")) && plat::Val(items.value(6)) != kChartColour &&
           !tenth.contains(u'＊') && !tenth.contains(u'*');
}

}  // namespace

QString AuthoringFolder() {
    const auto& f = S().folders;
    QString data = f.DataFolder;
    if (!data.endsWith(u'/') && !data.endsWith(u'\\')) data += u'/';
    return data + QStringLiteral("../") + f.ProgramFolderName + QStringLiteral("作成/data/");
}

QString ContentFileTitle(const QString& fileName) {
    return fileName.size() < 14 ? QString() : fileName.mid(10, fileName.size() - 14);
}

bool LoadUnitIndex(QString* unreadable) {
    auto& st = S();
    auto& c = st.content;
    plat::ItemReader r;
    if (!openItems(r, st.folders.DataFolder + QStringLiteral("目次.txt"), unreadable)) return false;
    st.identity.ProgramTitle = nextItems(r, kUnitIndexItems).value(0);
    int n = 0;
    while (!r.atEnd() && n < MaxContent) {
        ++n;
        const QString name = nextItems(r, kUnitIndexItems).value(0);
        c.UnitFileNames[n] = name;
        c.ContentTitles[n] = name;
    }
    c.ContentCount = n;
    return true;
}

bool LoadPointUnitIndex(QString* unreadable) {
    return loadFileIndex(QStringLiteral("ポイント目次.txt"), 7, true, &pointLineCounts, unreadable);
}

bool LoadRelationChartIndex(QString* unreadable) {
    return loadFileIndex(QStringLiteral("関連図目次.txt"), 20, false, &chartLineCounts, unreadable);
}

bool LoadContentIndex(QString* unreadable) {
    switch (program().ContentMode) {
    case 1:
    case 4: return LoadUnitIndex(unreadable);
    case 2: return LoadPointUnitIndex(unreadable);
    case 3: return LoadRelationChartIndex(unreadable);
    default: return true;
    }
}

bool ReadUnitCriteria(QString* unreadable) {
    const QString path = CriteriaFilePath();
    plat::ItemReader probe;
    if (!openItems(probe, path, unreadable)) return false;
    ReadCriteriaFile(path);
    return true;
}

// The text file of the chosen unit, in the data folder (`name` is the unit's file name): up to
// `items` of its items joined, each after `before`. nullopt when it cannot be read.
static std::optional<QString> readChosenUnitText(QString& name, int items, const QString& before,
                                                 QString* unreadable) {
    auto& st = S();
    name = st.content.UnitFileNames[unitInRange(st.settings.ContentNo, MaxContent)];
    plat::ItemReader r;
    if (!openItems(r, st.folders.DataFolder + name + QStringLiteral(".txt"), unreadable)) return std::nullopt;
    QString t;
    for (int i = 0; i < items && !r.atEnd(); ++i) t += before + r.nextText();
    return t;
}

bool LoadUnitText(QString* unreadable) {
    auto& st = S();
    auto& c = st.content;
    QString name;
    auto read = readChosenUnitText(name, kUnitTextItems, QStringLiteral("*"), unreadable);
    if (!read) return false;
    QString& t = *read;
    t.remove(kLevelMark);
    toFullWidthDigits(t);

    // Sections between markers; the first leaves out the leading "*", each later one starts with the
    // "*" that followed its marker. Past the last section that still has two levels, the rest of the
    // text stays in that section.
    int s = 0;
    const bool marked = t.contains(kSectionMark);
    if (!marked) {
        s = 1;
        c.UnitTexts[1] = t;
    } else {
        int q = 1;
        for (;;) {
            ++s;
            const int p = s < kPairedLevelUnits ? instr(q, t, kSectionMark) : 0;
            if (p == 0) break;
            c.UnitTexts[s] = midTo(t, q + 1, p - 1);
            q = p + 10;
        }
        c.UnitTexts[s] = midFrom(t, q + 1);
    }

    auto& id = st.identity;
    auto& cr = st.criteria;
    for (int k = 1; k <= s; ++k) {
        const QString nr = marked ? u' ' + QString::number(k) : QString();
        c.UnitLevelNames[2 * k - 1] = name + nr + QStringLiteral("練");
        c.UnitLevelNames[2 * k] = name + nr;
        c.UnitTimeTable[2 * k - 1] = 1000;
        c.UnitTimeTable[2 * k] = 50 * std::int32_t(c.UnitTexts[k].size() / 100);
    }
    id.LevelCount = 2 * s;
    for (int i = 1; i <= id.LevelCount; ++i) {
        cr.PassTime[i] = c.UnitTimeTable[i];
        cr.PassLineTime[i] = 5 * cr.PassTime[i];
    }
    return true;
}

bool LoadMarkedUnitText(QString* unreadable) {
    auto& st = S();
    auto& c = st.content;
    QString name;
    auto read = readChosenUnitText(name, kMarkedTextItems, QString(), unreadable);
    if (!read) return false;
    QString& t = *read;
    t.remove(kSectionMark);
    removeReadings(t);

    // One level per marked part; the last level the tables hold keeps the rest of the text.
    int s = 0;
    int m = 0;
    for (;;) {
        ++m;
        c.UnitLevelNames[m] = name;
        const int p = m < MaxUnitText ? instr(s + 1, t, kLevelMark) : 0;
        if (p == 0) break;
        c.UnitTexts[m] = midTo(t, s + 1, p - 1);
        s = p + 9;
    }
    c.UnitTexts[m] = midFrom(t, s + 1);
    st.identity.LevelCount = m;
    return true;
}

void SetupPointUnitLevels() {
    auto& st = S();
    const auto& c = st.content;
    const int u = unitInRange(st.settings.ContentNo, MaxContent);
    auto& id = st.identity;
    auto& cr = st.criteria;
    id.LevelCount = u ? std::min(c.ContentFileCounts[u], MaxLevel) : 0;
    for (int i = 1; i <= id.LevelCount; ++i) {
        const QString& f = c.ContentFileNames[u][i];
        const int n = c.ContentItemCounts[u][i];
        id.LevelNames[i] = ContentFileTitle(f);
        st.board.BestHolder[i] = f;
        cr.PassTime[i] = n >= 10 ? 100 : 10 * n;
        cr.PassLineTime[i] = std::int32_t(std::nearbyint(cr.PassTime[i] * 1.5));
    }
}

void SetupRelationChartLevels() {
    auto& st = S();
    auto& c = st.content;
    const int u = unitInRange(st.settings.ContentNo, MaxContent);
    auto& id = st.identity;
    auto& cr = st.criteria;
    id.LevelCount = u ? 2 * std::min(c.ContentFileCounts[u], kPairedLevelUnits) : 0;
    for (int i = 1; i <= id.LevelCount; ++i) {
        const int k = (i + 1) / 2;
        const QString& f = c.ContentFileNames[u][k];
        QString title = ContentFileTitle(f);
        c.ChartMarkValues[i] = 0;
        // A trailing mark (a character, a digit and "＊") is not part of the level's name.
        if (title.endsWith(u'＊') && title.size() >= 3) {
            c.ChartMarkValues[i] = int(plat::Val(title.mid(title.size() - 2, 1)));
            title.chop(3);
        }
        id.LevelNames[i] = title;
        st.board.BestHolder[i] = f;
        cr.PassTime[i] = 10 * c.ContentItemCounts[u][k];
        cr.PassLineTime[i] = std::max(5 * cr.PassTime[i], 300);
    }
}

bool SetupContentUnit(QString* unreadable) {
    bool ok = true;
    switch (program().ContentMode) {
    case 1: ok = LoadUnitText(unreadable); break;
    case 2: SetupPointUnitLevels(); break;
    case 3: SetupRelationChartLevels(); break;
    case 4: ok = LoadMarkedUnitText(unreadable); break;
    default: return true;
    }
    if (ok) SetUnitLevelTable();
    return ok;
}

}  // namespace fw
