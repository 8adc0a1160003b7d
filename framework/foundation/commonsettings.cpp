#include "framework/foundation/commonsettings.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace fw {
namespace {

// A file short of its items: how many it holds and how many it must.
[[noreturn]] void endForShortFile(qsizetype found, int needed, const QString& nativePath) {
    endForFile(QStringLiteral("ファイルの中身が足りません。項目が%1個しかありません（%2個必要です）。").arg(found).arg(needed),
               nativePath);
}

// Full-width digits as the digits they are: an input method left on types "４" for 4.
QString halfWidthDigits(QString s) {
    for (QChar& c : s)
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) c = QChar(u'0' + (c.unicode() - 0xFF10));
    return s;
}

bool onlyDigits(const QString& s) {
    if (s.isEmpty()) return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The names of the items the programs use, as the notes name them.
constexpr const char* kLabels[] = {"年度が始まる月", "塾名", "状態2の子の表示", "", "鍵ファイルの場所"};

// Finds what a teacher must hear about the common settings while reading them.
class CommonCheck {
public:
    explicit CommonCheck(const SettingsItems& s) : s_(s) {}

    // False (and told) when the item holds a byte that read as no character.
    bool readable(int i, const char* label) {
        if (!s_.items[i].contains(QChar::ReplacementCharacter)) return true;
        tell(i, where(i, label) + QStringLiteral("「%1」に読めない文字があります。").arg(shown(i)));
        return false;
    }

    // Every item read otherwise than it was written, and every note beside an item: the rewrite
    // would lose them.
    void asWritten() {
        for (int i = 0; i < s_.items.size(); ++i) {
            const char* label = i < int(std::size(kLabels)) ? kLabels[i] : "";
            if (s_.unclosed[i])
                tell(i, where(i, label) + QStringLiteral("「%1」は「\"」で始まり、閉じる「\"」がありません。").arg(shown(i)));
            if (!s_.passedOver[i].isEmpty())
                tell(i, where(i, label) + QStringLiteral("の「\"」の後の「%1」は読んでいません。")
                            .arg(ItemInNote(s_.passedOver[i])));
            const QString note = s_.notes[i].join(u'\t').trimmed();
            if (!note.isEmpty())
                tell(i, where(i, label) + QStringLiteral("の後のTABからの「%1」は、項目として読んでいません。")
                            .arg(ItemInNote(note)));
        }
    }

    // A whole number: told when it is not written as bare digits or lies outside low..high.
    int number(int i, const char* label, int low, int high, const QString& outside) {
        const QString& item = s_.items[i];
        const int v = WholeNumber(halfWidthDigits(item));
        if (!readable(i, label)) return v;
        if (item.trimmed().isEmpty()) {
            tell(i, where(i, label) + QStringLiteral("が空です。"));
            return v;
        }
        QString said;
        if (!onlyDigits(item.trimmed())) said = QStringLiteral("「%1」を%2と読みました。").arg(shown(i), QString::number(v));
        if (v < low || v > high) said += said.isEmpty() ? QStringLiteral("「%1」は%2").arg(shown(i), outside) : outside;
        if (!said.isEmpty()) tell(i, where(i, label) + said);
        return v;
    }

    // The site code: the first five characters of item 2 when they read as a number that is not 0.
    // Empty when there is none.
    QString siteCode() {
        const char* label = "頭5桁の塾番号";
        const QString five = s_.items[1].left(5);
        const QString half = halfWidthDigits(five);
        if (!readable(1, "塾名") || plat::Val(half) == 0) return plat::Val(five) != 0 ? five : QString();
        if (half.size() == 5 && onlyDigits(half)) {
            if (half != five) tell(1, where(1, label) + QStringLiteral("「%1」を%2と読みました。").arg(ItemInNote(five), half));
            return half;
        }
        // Shorter than five digits, or digits and more: read as ever, but never equal to the codes
        // the records hold.
        tell(1, where(1, label) + QStringLiteral("「%1」は5桁の数ではありません。").arg(ItemInNote(five)));
        return plat::Val(five) != 0 ? five : QString();
    }

    QString note(const QString& nativePath) {
        if (found_.empty()) return {};
        // In the order of the items, each item's findings in the order they were found.
        std::stable_sort(found_.begin(), found_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList found;
        for (const auto& f : found_) found << f.second;
        auto n = NameTenThenCount(found);
        if (n.more > 0) n.named << QStringLiteral("ほかに%1か所あります。").arg(n.more);
        return QStringLiteral("共通データ.txtに正しくない項目があります。\r\n") + n.named.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n") + nativePath;
    }

private:
    void tell(int i, const QString& finding) { found_.push_back({i, finding}); }
    QString shown(int i) const { return ItemInNote(s_.items[i]); }
    QString where(int i, const char* label) const {
        const QString at = QStringLiteral("%1行目の%2番目").arg(s_.lines[i]).arg(i + 1);
        return *label ? at + QStringLiteral("（%1）").arg(QString::fromUtf8(label)) : at;
    }
    const SettingsItems& s_;
    std::vector<std::pair<int, QString>> found_;
};

}  // namespace

bool SettingsItems::asWritten() const {
    return std::all_of(passedOver.begin(), passedOver.end(), [](const QString& p) { return p.isEmpty(); }) &&
           !unclosed.contains(true);
}

SettingsItems ReadSettingsItems(const QByteArray& bytes) {
    plat::ItemReader r(bytes);
    SettingsItems out;
    out.exact = r.exact();
    while (!r.atEnd()) {
        out.lines << r.lineNumber();
        plat::TextItem item = r.next();
        out.items << item.text;
        QString passed = item.passedOver;
        bool unclosed = item.unclosed;
        // A teacher's note after a TAB, as a sheet's second column leaves it: read to the end of the
        // line, so that it moves no item.
        QStringList note;
        while (item.end == plat::TextItem::End::Tab) {
            item = r.next();
            note << item.text;
            if (passed.isEmpty()) passed = item.passedOver;
            unclosed = unclosed || item.unclosed;
        }
        out.notes << note;
        out.passedOver << passed;
        out.unclosed << unclosed;
    }
    return out;
}

void LoadPathFile(const QString& storedPath) {
    auto& f = S().folders;
    const QString native = plat::resolve(storedPath);
    const SettingsItems s = ReadSettingsItems(StartupFileBytes(storedPath));
    // An empty path file names no common folder: the teacher is told which file to fill in.
    if (s.items.isEmpty()) endForShortFile(0, 1, native);
    const QString written = s.items[0];
    f.CommonFolder = written;
    f.PathSpare.clear();
    for (int i = 1; i < 10; ++i) f.PathSpare << s.items.value(i);
    if (f.DevFolderMode == 1) {
        f.CommonFolder = QStringLiteral("/KX2207/KXPLAIN/");
        if (!plat::folderExists(f.CommonFolder))
            endForFile(QStringLiteral("共通フォルダがありません。"), plat::toNative(f.CommonFolder));
        return;
    }
    // The folder must end with a separator; one left off is put back rather than gluing names on.
    if (!f.CommonFolder.isEmpty() && !f.CommonFolder.endsWith(u'\\') && !f.CommonFolder.endsWith(u'/'))
        f.CommonFolder += f.CommonFolder.contains(u'\\') ? u'\\' : u'/';
    // Named as the teacher typed it, so that it can be found in the file and put right.
    if (written.trimmed().isEmpty())
        endForFile(QStringLiteral("パスデータ.txtに共通フォルダが書かれていません。"), native);
    if (!plat::folderExists(f.CommonFolder))
        endForFile(QStringLiteral("パスデータ.txtの共通フォルダ「%1」がありません。").arg(ItemInNote(written)), native);
}

void LoadCommonSettings(const QString& storedPath) {
    auto& set = S().settings;
    const QString native = plat::resolve(storedPath);
    const SettingsItems s = ReadSettingsItems(StartupFileBytes(storedPath));
    // A file short of its ten items would start the program without a school-year month or a site,
    // and every run meanwhile would be recorded without its site code.
    if (s.items.size() < 10) endForShortFile(s.items.size(), 10, native);
    set.CommonItems = s.items.mid(0, 10);
    CommonCheck check(s);
    set.SchoolYearStartMonth =
        check.number(0, "年度が始まる月", 1, 12, QStringLiteral("1から12の月ではありません。"));
    set.SiteCode = check.siteCode();
    set.SiteName = set.SiteCode.isEmpty() ? s.items[1] : s.items[1].mid(5);
    set.ShowStatus2Pupils = check.number(2, "状態2の子の表示", 0, 1, QStringLiteral("0か1ではありません。"));
    check.readable(3, "");
    check.readable(4, "鍵ファイルの場所");
    for (int i = 5; i < 10; ++i) check.readable(i, "");
    check.asWritten();
    set.KeyFileFolder = s.items[4];
    const QString note = check.note(native);
    if (!note.isEmpty()) plat::msgBox(note, QStringLiteral("注意"));
}

}  // namespace fw
