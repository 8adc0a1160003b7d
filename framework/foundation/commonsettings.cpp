#include "framework/foundation/commonsettings.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

namespace fw {
namespace {

const QString kShortFile = QStringLiteral("ファイルの中身が足りません。");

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

// Finds what a teacher must hear about the common settings while reading them.
class CommonCheck {
public:
    explicit CommonCheck(const SettingsItems& s) : s_(s) {}

    // False (and told) when the item holds a byte that read as no character.
    bool readable(int i, const char* label) {
        if (!s_.items[i].contains(QChar::ReplacementCharacter)) return true;
        found_ << where(i, label) + QStringLiteral("「%1」に読めない文字があります。").arg(s_.items[i]);
        return false;
    }

    // A whole number: told when it is not written as bare digits or lies outside low..high.
    int number(int i, const char* label, int low, int high, const QString& outside) {
        const QString& item = s_.items[i];
        const int v = WholeNumber(halfWidthDigits(item));
        if (!readable(i, label)) return v;
        if (item.trimmed().isEmpty()) {
            found_ << where(i, label) + QStringLiteral("が空です。");
            return v;
        }
        QString said;
        if (!onlyDigits(item.trimmed())) said = QStringLiteral("「%1」を%2と読みました。").arg(item, QString::number(v));
        if (v < low || v > high) said += said.isEmpty() ? QStringLiteral("「%1」は%2").arg(item, outside) : outside;
        if (!said.isEmpty()) found_ << where(i, label) + said;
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
            if (half != five) found_ << where(1, label) + QStringLiteral("「%1」を%2と読みました。").arg(five, half);
            return half;
        }
        // Shorter than five digits, or digits and more: read as ever, but never equal to the codes
        // the records hold.
        found_ << where(1, label) + QStringLiteral("「%1」は5桁の数ではありません。").arg(five);
        return plat::Val(five) != 0 ? five : QString();
    }

    QString note(const QString& nativePath) const {
        if (found_.isEmpty()) return {};
        auto n = NameTenThenCount(found_);
        if (n.more > 0) n.named << QStringLiteral("ほかに%1か所あります。").arg(n.more);
        return QStringLiteral("共通データ.txtに正しくない項目があります。\r\n") + n.named.join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n") + nativePath;
    }

private:
    QString where(int i, const char* label) const {
        const QString at = QStringLiteral("%1行目の%2番目").arg(s_.lines[i]).arg(i + 1);
        return *label ? at + QStringLiteral("（%1）").arg(QString::fromUtf8(label)) : at;
    }
    const SettingsItems& s_;
    QStringList found_;
};

}  // namespace

SettingsItems ReadSettingsItems(const QByteArray& bytes) {
    plat::ItemReader r(bytes);
    SettingsItems out;
    out.exact = r.exact();
    while (!r.atEnd()) {
        out.lines << r.lineNumber();
        out.items << r.nextText();
    }
    return out;
}

void LoadPathFile(const QString& storedPath) {
    auto& f = S().folders;
    const QString native = plat::resolve(storedPath);
    const SettingsItems s = ReadSettingsItems(StartupFileBytes(storedPath));
    // An empty path file names no common folder: the teacher is told which file to fill in.
    if (s.items.isEmpty()) endForFile(kShortFile, native);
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
        endForFile(QStringLiteral("パスデータ.txtの共通フォルダ「%1」がありません。").arg(written), native);
}

void LoadCommonSettings(const QString& storedPath) {
    auto& set = S().settings;
    const QString native = plat::resolve(storedPath);
    const SettingsItems s = ReadSettingsItems(StartupFileBytes(storedPath));
    // A file short of its ten items would start the program without a school-year month or a site,
    // and every run meanwhile would be recorded without its site code.
    if (s.items.size() < 10) endForFile(kShortFile, native);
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
    set.KeyFileFolder = s.items[4];
    const QString note = check.note(native);
    if (!note.isEmpty()) plat::msgBox(note, QStringLiteral("注意"));
}

}  // namespace fw
