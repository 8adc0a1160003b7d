/*
 * Lays out a throwaway installation tree inside a QTemporaryDir and writes its data files. Every
 * text file goes through writeText as CP932 with CR LF line ends, and writeStandardSetup calls the
 * path, common, roster, criteria and sound-list writers in turn. TestEnv resets the Foundation
 * state and the program switches, plugs in the fake clock, sound and message boxes, and detaches
 * them again on destruction. lockForWriting holds a file the way another program would, using only
 * system calls.
 */
#include "tests/support/install.h"

#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace tsupport {

// dir_ is constructed before this body runs, so its path already exists. Each folder ends in "/"
// so that file names can be appended directly.
Installation::Installation(const QString& program) {
    root = dir_.path() + QStringLiteral("/");
    programFolder = root + program + QStringLiteral("/");
    common = root + QStringLiteral("共通/");
    data = common + program + QStringLiteral("/");
    sounds = common + QStringLiteral("音フォルダ/");
    QDir().mkpath(programFolder);
    QDir().mkpath(data);
    QDir().mkpath(sounds);
    // The program folder is process-wide; TestEnv's destructor sets it back to empty.
    plat::setProgramFolder(programFolder);
}

void Installation::writeText(const QString& nativePath, const QStringList& lines) {
    writeBytes(nativePath, plat::joinLinesCp932(lines));
}

void Installation::writeBytes(const QString& nativePath, const QByteArray& bytes) {
    QFile f(nativePath);
    // A file that cannot be opened is silently left unwritten.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray Installation::readBytes(const QString& nativePath) {
    QFile f(nativePath);
    // A missing or unreadable file gives an empty array, so a size check on it sees 0.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ten items: the quoted common folder first, then nine quoted empty strings.
void Installation::writePathFile() {
    QStringList l{plat::quoted(common)};
    for (int i = 2; i <= 10; ++i) l << plat::quoted(QString());
    writeText(root + QStringLiteral("パスデータ.txt"), l);
}

// Item order: start month, quoted site text, showStatus2, a literal 0, quoted key folder, then
// items 6 to 10 quoted empty.
void Installation::writeCommon(const QString& siteText, int startMonth, int showStatus2, const QString& keyFolder) {
    QStringList l{QString::number(startMonth), plat::quoted(siteText), QString::number(showStatus2),
                  QStringLiteral("0"), plat::quoted(keyFolder)};
    for (int i = 6; i <= 10; ++i) l << plat::quoted(QString());
    writeText(common + QStringLiteral("共通データ.txt"), l);
}

void Installation::writeRoster(const QStringList& lines) { writeText(common + QStringLiteral("新名簿.txt"), lines); }

// Each level row is padded to 12 cells with "0"; for example, {60,120,30,3,1,5,0,7,1} gains three
// trailing zeros.
void Installation::writeCriteria(const QList<QList<double>>& levels) {
    QStringList l{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
    for (const auto& lv : levels) {
        QStringList cells;
        for (int i = 0; i < 12; ++i) cells << (i < lv.size() ? QString::number(lv[i]) : QStringLiteral("0"));
        l << cells.join(u',');
    }
    writeText(data + QStringLiteral("タイム回数データ.txt"), l);
}

QByteArray Installation::tinyWav() {
    // 16-bit mono at 22050 Hz, four samples of silence.
    return QByteArray("RIFF\x2c\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                      "\x44\xac\x00\x00\x02\x00\x10\x00" "data\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
                      52);
}

// With the default replaced = 0 no category matches, so all ten lines are written. For example,
// replaced = 3 with an empty line gives nine lines, with 間違い音1 missing.
QStringList Installation::soundListLines(int replaced, const QString& line) {
    const char* cats[] = {"正解音1", "正解音2", "間違い音1", "間違い音2", "最高音1", "最高音2",
                          "自己最高音1", "自己最高音2", "自己最高音3", "不合格音1"};
    QStringList l;
    for (int k = 1; k <= 10; ++k) {
        if (k != replaced)
            l << plat::quoted(QString::fromUtf8(cats[k - 1])) + QStringLiteral(",\"snd%1\",\"*\"").arg(k);
        else if (!line.isEmpty())
            l << line;
    }
    return l;
}

void Installation::writeSoundList() {
    // The ten files snd1 to snd10 that the list names, plus the three fixed sounds.
    for (int k = 1; k <= 10; ++k) writeBytes(sounds + QStringLiteral("snd%1.wav").arg(k), tinyWav());
    for (const char* f : {"警告1", "最高1", "合格"})
        writeBytes(sounds + QString::fromUtf8(f) + QStringLiteral(".wav"), tinyWav());
    writeText(sounds + QStringLiteral("新音ファイル.txt"), soundListLines());
}

void Installation::writeStandardSetup() {
    writePathFile();
    writeCommon();
    writeRoster({QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                 QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\""),
                 QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")});
    // Three levels that are identical except that the third has a run limit of 0.
    writeCriteria({{60, 120, 30, 3, 1, 5, 0, 7, 1}, {60, 120, 30, 3, 1, 5, 0, 7, 1}, {60, 120, 30, 3, 1, 0, 0, 7, 1}});
    writeSoundList();
}

TestEnv::TestEnv() {
    fw::resetState();
    fw::program() = fw::ProgramVariant{};   // no program's switches left over from another test
    plat::setClock(&clock);
    plat::setSound(&sound);
    plat::setMessageBoxes(&boxes);
    // A fixed seed, so random choices repeat from run to run.
    plat::randomize(42);
    plat::forgetKeyPresses();
}

TestEnv::~TestEnv() {
    // Forms are unloaded and pending events handled while the fakes are still attached, and only
    // then are the fakes detached.
    plat::unloadAllForms();
    plat::doEvents();
    plat::setClock(nullptr);
    plat::setSound(nullptr);
    plat::setMessageBoxes(nullptr);
    plat::setProgramFolder(QString());
}

// Zero-initialised l_start and l_len cover the whole file. F_OFD_SETLKW blocks until the lock is
// granted. On success the caller owns the descriptor, and closing it releases the lock.
int lockForWriting(const char* nativePath, int openFlags) {
    const int fd = ::open(nativePath, O_RDWR | openFlags, 0666);
    if (fd < 0) return -1;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // A lock of the open file: it holds against this process's own opens too, as another program's
    // does, and no close of another descriptor drops it.
    if (fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace tsupport
