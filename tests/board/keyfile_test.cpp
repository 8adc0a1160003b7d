// The key-file lock and the rewrite of the common settings, and the blank step file.
#include "framework/board/keyfile.h"
#include "framework/foundation/commonsettings.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/install.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Each test gets its own test environment and installation, and SetUp points the global settings'
// common folder at that installation. The board functions under test then read and rewrite the
// settings file found there.
class KeyFile : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QString settings() const { return inst.common + QStringLiteral("共通データ.txt"); }
    // Makes a folder under the installation root holding a doorfob.txt and returns its path
    // without a trailing slash. KeyFileLock reports NoKeyFile for a folder that lacks this file,
    // so the tests call this helper whenever they expect the lock to get past that check.
    QString keyFolder(const QString& name) {
        const QString f = inst.root + name;
        QDir().mkpath(f);
        tsupport::Installation::writeBytes(f + QStringLiteral("/doorfob.txt"), "key");
        return f;
    }
    void SetUp() override { fw::S().folders.CommonFolder = inst.common; }
};

TEST_F(KeyFile, EmptyFolderMeansTheRoot) {
    // An empty folder yields the key file at the root. In native form the drive letter is dropped,
    // so "E:\鍵" ends as "/鍵/doorfob.txt".
    EXPECT_EQ(plat::toNative(board::KeyFilePath(QString())), QStringLiteral("/doorfob.txt"));
    EXPECT_EQ(plat::toNative(board::KeyFilePath(QStringLiteral("E:\\鍵"))), QStringLiteral("/鍵/doorfob.txt"));
}

TEST_F(KeyFile, MissingKeyFileOpensNothingAndWritesNothing) {
    // The settings record "どこか" as the folder, but the lock is asked for "別の場所", where no key file
    // was ever written.
    inst.writeCommon(QStringLiteral("01234テスト塾"), 4, 0, inst.root + QStringLiteral("どこか"));
    const QByteArray before = tsupport::Installation::readBytes(settings());
    EXPECT_EQ(board::KeyFileLock(inst.root + QStringLiteral("別の場所"), inst.root + QStringLiteral("どこか")),
              board::LockOutcome::NoKeyFile);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
    // Only the NoKeyFile message is checked for text here.
    EXPECT_FALSE(board::LockMessage(board::LockOutcome::NoKeyFile).isEmpty());
}

TEST_F(KeyFile, UnchangedFolderLeavesTheSettingsByteForByte) {
    const QString folder = keyFolder(QStringLiteral("鍵"));
    // Written by hand, not as this program would write it: it must stay exactly so.
    tsupport::Installation::writeBytes(settings(), plat::toCp932(QStringLiteral(
        "4,\"01234テスト塾\",0,0\r\n\"%1\"\r\n,,,,\r\n\"\"\r\n").arg(folder)));
    const QByteArray before = tsupport::Installation::readBytes(settings());
    // The folder is item five: the first line gives four comma-separated items and the folder
    // follows on the next line. ASSERT stops the test if that read fails, since the byte
    // comparison below would then prove nothing.
    ASSERT_EQ(board::ReadKeyFileFolder(), folder);
    // The requested folder equals the one already recorded, so the lock opens without rewriting
    // the file.
    EXPECT_EQ(board::KeyFileLock(folder, folder), board::LockOutcome::Open);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
}

TEST_F(KeyFile, NewFolderRewritesItemFiveOnly) {
    inst.writeCommon(QStringLiteral("01234テスト塾"), 4, 1, QStringLiteral("A:\\古い"));
    // Items as a school may have typed them: a bare site code with a leading zero, a quoted number.
    QByteArray text = tsupport::Installation::readBytes(settings());
    // The site code becomes the bare 01234. It must come back as 01234 with its leading zero, not
    // as the number 1234.
    text.replace(plat::toCp932(QStringLiteral("\"01234テスト塾\"")), "01234");
    // This quotes the first bare 0 between line ends. The expected lines below show it written
    // back bare.
    text.replace("\r\n0\r\n", "\r\n\"0\"\r\n");
    tsupport::Installation::writeBytes(settings(), text);
    const QString folder = keyFolder(QStringLiteral("新しい鍵"));

    // The recorded folder "A:\古い" differs from the new one, so item five has to be rewritten.
    EXPECT_EQ(board::KeyFileLock(folder, QStringLiteral("A:\\古い")), board::LockOutcome::Open);
    const QStringList lines =
        plat::fromCp932(tsupport::Installation::readBytes(settings())).split(QStringLiteral("\r\n"));
    // Each item is written on its own CRLF line, with empty items as "". The final empty string
    // comes from the CRLF after the last item.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("4"), QStringLiteral("01234"), QStringLiteral("1"),
                                  QStringLiteral("0"), plat::quoted(folder), QStringLiteral("\"\""),
                                  QStringLiteral("\"\""), QStringLiteral("\"\""), QStringLiteral("\"\""),
                                  QStringLiteral("\"\""), QString()}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(inst.common).entryList(QDir::Files), QStringList{QStringLiteral("共通データ.txt")});
    // The new folder reads back as item five.
    EXPECT_EQ(board::ReadKeyFileFolder(), folder);
}

// The rewrite writes each item so that it reads back as the same item: a number bare, text in quotes
// with a quote inside doubled (a line end, a comma, a TAB, blanks at its ends kept so), a note after a
// TAB after its item. It is made only from items read as they were written, and only when its bytes
// read back to the items it was made from; otherwise it says why, and nothing is written.
TEST_F(KeyFile, EveryItemIsWrittenSoThatItReadsBackTheSame) {
    using O = board::LockOutcome;
    const QString folder = QStringLiteral("D:\\USB\\kagi");
    // These are items three to ten. restAfter is the same list with the new folder in item five.
    const QString rest = QStringLiteral("0\r\n0\r\n\"A:\\古い\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
    const QString restAfter = QStringLiteral("0\r\n0\r\n\"%1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n").arg(folder);
    // Writes each UTF-16 code unit low byte first, putting the FF FE mark in front only when
    // asked.
    const auto utf16 = [](const QString& t, bool mark) {
        QByteArray b = mark ? QByteArray("\xFF\xFE") : QByteArray();
        for (const QChar c : t) b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return b;
    };
    // A null written means a refusal, which must come with no bytes at all.
    struct Case { const char* what; QByteArray original; O outcome; QString written; };
    // Every accepted case is written as CP932 with CRLF line ends, even when it was read from LF
    // or UTF-16 text. A line feed inside quotes stays as it is. The 0x1A case drops the last CRLF
    // for the 0x1A, and the output has a final CRLF and no 0x1A.
    const Case cases[] = {
        {"a month in quotes with a line feed, in a file of LF line ends",
         plat::toCp932(QStringLiteral("\"4\n\"\n\"12345さくら小学校\"\n") + QString(rest).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
         O::Open, QStringLiteral("\"4\n\"\r\n\"12345さくら小学校\"\r\n") + restAfter},
        {"a quote doubled inside quotes, as Excel writes it",
         plat::toCp932(QStringLiteral("4\r\n\"12345さくら\"\"本校\"\"\"\r\n") + rest), O::Open,
         QStringLiteral("4\r\n\"12345さくら\"\"本校\"\"\"\r\n") + restAfter},
        {"a quote inside an item without quotes",
         plat::toCp932(QStringLiteral("4\r\n12345さくら\"本校\"\r\n") + rest), O::Open,
         QStringLiteral("4\r\n\"12345さくら\"\"本校\"\"\"\r\n") + restAfter},
        {"a comma, a TAB and blanks at the ends inside quotes",
         plat::toCp932(QStringLiteral("4,\"12345さくら, 本校\",\" \tx \",0\r\n\"A:\\古い\",,,,,,\r\n")), O::Open,
         QStringLiteral("4\r\n\"12345さくら, 本校\"\r\n\" \tx \"\r\n0\r\n\"%1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n").arg(folder)},
        {"notes after a TAB beside the items",
         plat::toCp932(QStringLiteral("4\t年度の始まり\r\n\"12345さくら小学校\"\t\r\n0\r\n0\r\n\"A:\\古い\"\t\"鍵, USB\"\tx\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n")),
         O::Open,
         QStringLiteral("4\t年度の始まり\r\n\"12345さくら小学校\"\t\r\n0\r\n0\r\n\"%1\"\t\"鍵, USB\"\tx\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n").arg(folder)},
        {"UTF-16 without its mark", utf16(QStringLiteral("4\r\n\"12345Sakura\"\r\n") + rest, false), O::Open,
         QStringLiteral("4\r\n\"12345Sakura\"\r\n") + restAfter},
        {"0x1A after the last item", plat::toCp932(QStringLiteral("4\r\n\"12345さくら小学校\"\r\n") + rest.chopped(2)) + "\x1a",
         O::Open, QStringLiteral("4\r\n\"12345さくら小学校\"\r\n") + restAfter},
        // Refused, the file as it was.
        {"text after a closing quote", plat::toCp932(QStringLiteral("4\r\n\"12345さくら\"本校\r\n") + rest), O::SettingsNotAsWritten, {}},
        {"a quote no quote closes", plat::toCp932(QStringLiteral("4\r\n\"12345さくら小学校\"\r\n") + rest + QStringLiteral("\"十一")),
         O::SettingsNotAsWritten, {}},
        {"a zero byte that is no UTF-16", plat::toCp932(QStringLiteral("4\r\n\"12345さくら小学校\"\r\n") + rest) + QByteArray(1, '\0'),
         O::SettingsNotReadRight, {}},
        // Written in CP932, this site text would read back as UTF-8 "日本".
        {"a text the new bytes would not read back as", utf16(QStringLiteral("4\r\n\"12345譌･譛ｬ\"\r\n") + rest, true),
         O::SettingsWouldChange, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the bytes are built here; nothing is written to disk.
        const board::SettingsRewrite r = board::CommonSettingsWithFolder(c.original, folder);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.bytes, c.written.isNull() ? QByteArray() : plat::toCp932(c.written));
        // A refused case has nothing to read back.
        if (c.outcome != O::Open) continue;
        // What the start-up reads from it: the items as they were, the new folder in item 5.
        fw::SettingsItems before = fw::ReadSettingsItems(c.original);
        // Only item five may differ between the original and the rewrite.
        before.items[4] = folder;
        const fw::SettingsItems after = fw::ReadSettingsItems(r.bytes);
        // Items and notes are compared one by one, so a note moved to another item or lost would
        // fail here.
        EXPECT_EQ(after.items, before.items);
        EXPECT_EQ(after.notes, before.notes);
    }
}

TEST_F(KeyFile, FolderTheFileCannotHoldIsRefused) {
    inst.writeCommon();
    const QByteArray before = tsupport::Installation::readBytes(settings());
    // The folder exists and holds its key file, so the refusal comes from the quote in its name
    // and not from a missing key.
    const QString quoted = keyFolder(QStringLiteral("a\"b"));
    EXPECT_EQ(board::KeyFileLock(quoted, QString()), board::LockOutcome::BadFolderText);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
    // The same refusal holds for a folder with a character CP932 cannot encode, tested directly on
    // the bytes.
    EXPECT_EQ(board::CommonSettingsWithFolder(before, QStringLiteral("鍵😀")).outcome, board::LockOutcome::BadFolderText);
}

TEST_F(KeyFile, UnwritableSettingsAreReportedAndKept) {
    inst.writeCommon();
    const QByteArray before = tsupport::Installation::readBytes(settings());
    const QString folder = keyFolder(QStringLiteral("鍵"));
    // Only the owner can read and enter the common folder now. Creating the probe file shows
    // whether that actually holds for this user.
    QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFile(inst.common + QStringLiteral("probe")).open(QIODevice::WriteOnly);
    if (writable) {   // running as root: no folder is read-only
        QFile::remove(inst.common + QStringLiteral("probe"));
        QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folders cannot be made read-only here";
    }
    EXPECT_EQ(board::KeyFileLock(folder, QString()), board::LockOutcome::RewriteFailed);
    // Write permission is restored whatever the outcome, because EXPECT_EQ does not stop the test.
    QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The failed rewrite leaves the settings byte for byte as they were.
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
}

TEST_F(KeyFile, BlankStepFileKeepsTheLapOfTheBuffer) {
    // The step file is written to the data folder, which only this test sets.
    fw::S().folders.DataFolder = inst.data;
    fw::S().course.StepRecordBuffer = {4, 2, 1, 3};
    ASSERT_TRUE(board::WriteBlankStepFile());
    const QByteArray bytes = tsupport::Installation::readBytes(inst.data + QStringLiteral("ステップ原.dat"));
    // The file holds 5000 records of 8 bytes, each read as four little-endian 16-bit values.
    ASSERT_EQ(bytes.size(), 5000 * 8);
    // Only the first and the last record are checked. The first three values are zero, and the
    // fourth is 3: the buffer's last entry, which here is also its fourth.
    for (int n : {0, 4999}) {
        const char* r = bytes.constData() + n * 8;
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 2), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 4), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 6), 3);
    }
}

}  // namespace
