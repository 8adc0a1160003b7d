#include "framework/board/keyfile.h"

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

bool isPlainNumber(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(s).hasMatch();
}

}  // namespace

QString KeyFilePath(const QString& folder) { return folder + QStringLiteral("\\doorfob.txt"); }

std::optional<QString> ReadKeyFileFolder() {
    plat::ItemReader r;
    if (!r.open(commonSettingsPath())) return std::nullopt;
    QString item5;
    for (int i = 1; i <= 10; ++i) {
        const QString t = r.nextText();
        if (i == 5) item5 = t;
    }
    return item5;
}

std::optional<QByteArray> CommonSettingsWithFolder(const QByteArray& original, const QString& folder) {
    if (folder.contains(u'"') || plat::fromCp932(plat::toCp932(folder)) != folder) return std::nullopt;
    plat::ItemReader r(original);
    QStringList lines;
    for (int i = 1; i <= 10; ++i) {
        const QString t = r.nextText();
        if (i == 5) lines << plat::quoted(folder);
        // Written back as read: "01234" stays "01234", never the number 1234.
        else lines << (isPlainNumber(t) ? t : plat::quoted(t));
    }
    return plat::joinLinesCp932(lines);
}

LockOutcome KeyFileLock(const QString& text2, const QString& keyFileFolder) {
    if (!plat::fileExists(KeyFilePath(text2))) return LockOutcome::NoKeyFile;
    if (text2 == keyFileFolder) return LockOutcome::Open;
    const auto bytes = plat::readFileBytes(commonSettingsPath());
    if (!bytes) return LockOutcome::SettingsUnreadable;
    const auto rewritten = CommonSettingsWithFolder(*bytes, text2);
    if (!rewritten) return LockOutcome::BadFolderText;
    // Every program reads this file at start-up: replaced whole or not at all.
    if (!plat::rewriteFile(commonSettingsPath(), *rewritten)) return LockOutcome::RewriteFailed;
    return LockOutcome::Open;
}

QString LockMessage(LockOutcome o) {
    switch (o) {
    case LockOutcome::NoKeyFile: return QStringLiteral("鍵ファイル（doorfob.txt）が見つかりません。");
    case LockOutcome::BadFolderText: return QStringLiteral("このフォルダ名は使えません。");
    case LockOutcome::SettingsUnreadable: return QStringLiteral("共通データ.txtが読めません。");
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
