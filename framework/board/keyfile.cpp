#include "framework/board/keyfile.h"

#include "framework/foundation/commonsettings.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

namespace board {
namespace {

QString commonSettingsPath() { return fw::S().folders.CommonFolder + QStringLiteral("共通データ.txt"); }

// Digits alone, as a number stands bare: nothing after them, not even a line feed ("$" would let one
// stand at the end).
bool isPlainNumber(const QString& s) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?(\\d+(\\.\\d*)?|\\.\\d+)")));
    return re.match(s).hasMatch();
}

// In quotes, a quote inside doubled: read back, it is the text as it was, commas, TABs, line ends
// and blanks at its ends with it.
QString quotedItem(const QString& s) { return plat::quoted(QString(s).replace(u'"', QStringLiteral("\"\""))); }

// A note's cell that reads back otherwise when it stands bare.
bool needsQuotes(const QString& cell) {
    static const QRegularExpression re(QStringLiteral("[\",\t\r\n]|^\\s|\\s$"));
    return re.match(cell).hasMatch();
}

}  // namespace

QString KeyFilePath(const QString& folder) { return folder + QStringLiteral("\\doorfob.txt"); }

std::optional<QString> ReadKeyFileFolder() {
    const auto bytes = plat::readFileBytes(commonSettingsPath());
    if (!bytes) return std::nullopt;
    return fw::ReadSettingsItems(*bytes).items.value(4);
}

SettingsRewrite CommonSettingsWithFolder(const QByteArray& original, const QString& folder) {
    if (folder.contains(u'"') || !plat::fitsCp932(folder)) return {LockOutcome::BadFolderText, {}};
    // Written back only from a reading that is right: a guess would be saved for good.
    fw::SettingsItems s = fw::ReadSettingsItems(original);
    if (!s.exact) return {LockOutcome::SettingsNotReadRight, {}};
    if (!s.asWritten()) return {LockOutcome::SettingsNotAsWritten, {}};
    if (s.items.size() < 10) return {LockOutcome::SettingsShort, {}};
    s.items[4] = folder;
    QStringList lines;
    for (int i = 0; i < s.items.size(); ++i) {
        // Written back as read: "01234" stays "01234", never the number 1234.
        QString line = isPlainNumber(s.items[i]) ? s.items[i] : quotedItem(s.items[i]);
        for (const QString& cell : s.notes[i]) line += u'\t' + (needsQuotes(cell) ? quotedItem(cell) : cell);
        if (!plat::fitsCp932(line)) return {LockOutcome::SettingsNotCp932, {}};
        lines << line;
    }
    SettingsRewrite out{LockOutcome::Open, plat::joinLinesCp932(lines)};
    // The file as it will stand must read as the items it is made from, or it is not written.
    const fw::SettingsItems back = fw::ReadSettingsItems(out.bytes);
    if (!back.exact || !back.asWritten() || back.items != s.items || back.notes != s.notes)
        return {LockOutcome::SettingsWouldChange, {}};
    return out;
}

LockOutcome KeyFileLock(const QString& text2, const QString& keyFileFolder) {
    if (!plat::fileExists(KeyFilePath(text2))) return LockOutcome::NoKeyFile;
    if (text2 == keyFileFolder) return LockOutcome::Open;
    const auto bytes = plat::readFileBytes(commonSettingsPath());
    if (!bytes) return LockOutcome::SettingsUnreadable;
    const SettingsRewrite rewrite = CommonSettingsWithFolder(*bytes, text2);
    if (rewrite.outcome != LockOutcome::Open) return rewrite.outcome;
    // Every program reads this file at start-up: replaced whole or not at all.
    if (!plat::rewriteFile(commonSettingsPath(), rewrite.bytes)) return LockOutcome::RewriteFailed;
    return LockOutcome::Open;
}

QString LockMessage(LockOutcome o) {
    switch (o) {
    case LockOutcome::NoKeyFile: return QStringLiteral("鍵ファイル（doorfob.txt）が見つかりません。");
    case LockOutcome::BadFolderText: return QStringLiteral("このフォルダ名は使えません。");
    case LockOutcome::SettingsUnreadable: return QStringLiteral("共通データ.txtが読めません。");
    case LockOutcome::SettingsNotReadRight:
        return QStringLiteral("共通データ.txtに読めない文字があるので、書き換えませんでした。");
    case LockOutcome::SettingsNotCp932:
        return QStringLiteral("共通データ.txtにシフトJISで書けない文字があるので、書き換えませんでした。");
    case LockOutcome::SettingsNotAsWritten:
        return QStringLiteral("共通データ.txtに書かれたとおりに読めない項目があるので、書き換えませんでした。");
    case LockOutcome::SettingsShort:
        return QStringLiteral("共通データ.txtの項目が10個そろっていないので、書き換えませんでした。");
    case LockOutcome::SettingsWouldChange:
        return QStringLiteral("共通データ.txtを書き換えると項目が変わってしまうので、書き換えませんでした。");
    case LockOutcome::RewriteFailed: return QStringLiteral("共通データ.txtに書き込めませんでした。");
    case LockOutcome::Open: break;
    }
    return QString();
}

bool WriteBlankStepFile() {
    auto& buf = fw::S().course.StepRecordBuffer;
    buf.CurrentStep = buf.StepPasses = buf.StepTries = 0;
    char rec[8];
    qToLittleEndian<std::int16_t>(buf.CurrentStep, rec);
    qToLittleEndian<std::int16_t>(buf.StepPasses, rec + 2);
    qToLittleEndian<std::int16_t>(buf.StepTries, rec + 4);
    qToLittleEndian<std::int16_t>(buf.CourseLap, rec + 6);
    QByteArray all;
    all.reserve(8 * fw::MaxPupil);
    for (int n = 1; n <= fw::MaxPupil; ++n) all.append(rec, 8);
    plat::RecordFile f;
    if (!f.open(fw::S().folders.DataFolder + QStringLiteral("ステップ原.dat"), 8 * fw::MaxPupil)) return false;
    const bool ok = f.write(1, all.constData());
    f.close();
    return ok;
}

}  // namespace board
