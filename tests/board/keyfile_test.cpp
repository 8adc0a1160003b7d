// The key-file lock and the rewrite of the common settings, and the blank step file.
#include "framework/board/keyfile.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/install.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class KeyFile : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QString settings() const { return inst.common + QStringLiteral("共通データ.txt"); }
    QString keyFolder(const QString& name) {
        const QString f = inst.root + name;
        QDir().mkpath(f);
        tsupport::Installation::writeBytes(f + QStringLiteral("/doorfob.txt"), "key");
        return f;
    }
    void SetUp() override { fw::S().folders.CommonFolder = inst.common; }
};

TEST_F(KeyFile, EmptyFolderMeansTheRoot) {
    EXPECT_EQ(plat::toNative(board::KeyFilePath(QString())), QStringLiteral("/doorfob.txt"));
    EXPECT_EQ(plat::toNative(board::KeyFilePath(QStringLiteral("E:\\鍵"))), QStringLiteral("/鍵/doorfob.txt"));
}

TEST_F(KeyFile, MissingKeyFileOpensNothingAndWritesNothing) {
    inst.writeCommon(QStringLiteral("01234テスト塾"), 4, 0, inst.root + QStringLiteral("どこか"));
    const QByteArray before = tsupport::Installation::readBytes(settings());
    EXPECT_EQ(board::KeyFileLock(inst.root + QStringLiteral("別の場所"), inst.root + QStringLiteral("どこか")),
              board::LockOutcome::NoKeyFile);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
    EXPECT_FALSE(board::LockMessage(board::LockOutcome::NoKeyFile).isEmpty());
}

TEST_F(KeyFile, UnchangedFolderLeavesTheSettingsByteForByte) {
    const QString folder = keyFolder(QStringLiteral("鍵"));
    // Written by hand, not as this program would write it: it must stay exactly so.
    tsupport::Installation::writeBytes(settings(), plat::toCp932(QStringLiteral(
        "4,\"01234テスト塾\",0,0\r\n\"%1\"\r\n,,,,\r\n\"\"\r\n").arg(folder)));
    const QByteArray before = tsupport::Installation::readBytes(settings());
    ASSERT_EQ(board::ReadKeyFileFolder(), folder);
    EXPECT_EQ(board::KeyFileLock(folder, folder), board::LockOutcome::Open);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
}

TEST_F(KeyFile, NewFolderRewritesItemFiveOnly) {
    inst.writeCommon(QStringLiteral("01234テスト塾"), 4, 1, QStringLiteral("A:\\古い"));
    // Items as a school may have typed them: a bare site code with a leading zero, a quoted number.
    QByteArray text = tsupport::Installation::readBytes(settings());
    text.replace(plat::toCp932(QStringLiteral("\"01234テスト塾\"")), "01234");
    text.replace("\r\n0\r\n", "\r\n\"0\"\r\n");
    tsupport::Installation::writeBytes(settings(), text);
    const QString folder = keyFolder(QStringLiteral("新しい鍵"));

    EXPECT_EQ(board::KeyFileLock(folder, QStringLiteral("A:\\古い")), board::LockOutcome::Open);
    const QStringList lines =
        plat::fromCp932(tsupport::Installation::readBytes(settings())).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("4"), QStringLiteral("01234"), QStringLiteral("1"),
                                  QStringLiteral("0"), plat::quoted(folder), QStringLiteral("\"\""),
                                  QStringLiteral("\"\""), QStringLiteral("\"\""), QStringLiteral("\"\""),
                                  QStringLiteral("\"\""), QString()}));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(inst.common).entryList(QDir::Files), QStringList{QStringLiteral("共通データ.txt")});
    EXPECT_EQ(board::ReadKeyFileFolder(), folder);
}

TEST_F(KeyFile, FolderTheFileCannotHoldIsRefused) {
    inst.writeCommon();
    const QByteArray before = tsupport::Installation::readBytes(settings());
    const QString quoted = keyFolder(QStringLiteral("a\"b"));
    EXPECT_EQ(board::KeyFileLock(quoted, QString()), board::LockOutcome::BadFolderText);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
    EXPECT_EQ(board::CommonSettingsWithFolder(before, QStringLiteral("鍵😀")).outcome, board::LockOutcome::BadFolderText);
}

TEST_F(KeyFile, UnwritableSettingsAreReportedAndKept) {
    inst.writeCommon();
    const QByteArray before = tsupport::Installation::readBytes(settings());
    const QString folder = keyFolder(QStringLiteral("鍵"));
    QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::ExeOwner);
    const bool writable = QFile(inst.common + QStringLiteral("probe")).open(QIODevice::WriteOnly);
    if (writable) {   // running as root: no folder is read-only
        QFile::remove(inst.common + QStringLiteral("probe"));
        QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folders cannot be made read-only here";
    }
    EXPECT_EQ(board::KeyFileLock(folder, QString()), board::LockOutcome::RewriteFailed);
    QFile::setPermissions(inst.common, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(tsupport::Installation::readBytes(settings()), before);
}

TEST_F(KeyFile, BlankStepFileKeepsTheLapOfTheBuffer) {
    fw::S().folders.DataFolder = inst.data;
    fw::S().course.StepRecordBuffer = {4, 2, 1, 3};
    ASSERT_TRUE(board::WriteBlankStepFile());
    const QByteArray bytes = tsupport::Installation::readBytes(inst.data + QStringLiteral("ステップ原.dat"));
    ASSERT_EQ(bytes.size(), 5000 * 8);
    for (int n : {0, 4999}) {
        const char* r = bytes.constData() + n * 8;
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 2), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 4), 0);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(r + 6), 3);
    }
}

}  // namespace
