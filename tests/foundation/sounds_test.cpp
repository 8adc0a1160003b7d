// The sound list, the random choice within a category, the play routines and the failure rule.
#include "framework/foundation/sounds.h"
#include "framework/foundation/state.h"
#include "platform/text.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using fw::S;

// Each test gets its own TestEnv and an installation named "vu"; SetUp points the shared state's
// sound folder at that installation's sound folder, so LoadSoundTable and every play routine read
// the list and the .wav files from there.
struct Sounds : ::testing::Test {
    tsupport::TestEnv env;
    tsupport::Installation inst{QStringLiteral("vu")};

    void SetUp() override { S().folders.SoundFolder = inst.sounds; }

    // Writes the list under the name the loader opens; the failure message in the open-list test
    // names this same path.
    void writeList(const QStringList& lines) {
        inst.writeText(inst.sounds + QStringLiteral("新音ファイル.txt"), lines);
    }
    // The file holds only the four bytes "RIFF", so it exists but is not a full wave; these tests
    // choose success or failure through env.sound.failAll, not through the file's content.
    void touch(const QString& base) { inst.writeBytes(inst.sounds + base + QStringLiteral(".wav"), "RIFF"); }
    // Row is the category index 1..10; column 0 holds the category's own name, columns 1..20 the
    // sound names, and column 21 the count of names as text, empty when none was written.
    const QString& cell(int row, int col) { return S().sounds.SoundTable[row][col]; }
};

// Traces the loader's rules: lines before any list are skipped, a list runs until its star, a list
// of exactly 20 names writes no count, and a category listed twice is rewritten from column 1
// without clearing its old columns.
TEST_F(Sounds, TheListFillsItsCategoriesUpToTheStar) {
    // Category 4's list: its quoted name followed by the 20 names w1..w20, so the star lands where
    // a 21st name would go.
    QStringList twenty{QStringLiteral("\"間違い音2\"")};
    for (int i = 1; i <= 20; ++i) twenty << QStringLiteral("w%1").arg(i);
    writeList({
        QStringLiteral("これは説明,123"),                                   // outside any list: skipped
        QStringLiteral("\"正解音2\",\"a\",\"b\",\"c\",\"d\",\"e\",\"*\""),
        QStringLiteral("正解音1,正解音2,*"),            // a category name inside a list is a sound name
        twenty.join(u',') + QStringLiteral(",\"*\""),   // 20 names: no count, the star is skipped
        QStringLiteral("\"不合格音1\",\"x\",\"y\",\"*\""),
        QStringLiteral("\"不合格音1\",\"z\",\"*\""),     // named twice: overwritten from the start
        QStringLiteral("\"自己最高音2\",\"*\""),
    });
    // Loads from the list written above; no message box is expected, so every line here counts as
    // well-formed.
    fw::LoadSoundTable();
    // Category 1 is filled from the unquoted line, showing that quotes around the category name
    // are optional.
    EXPECT_EQ(cell(1, 0), QStringLiteral("正解音1"));
    EXPECT_EQ(cell(10, 0), QStringLiteral("不合格音1"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("a"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("e"));
    // Five names a..e give the count "5", stored as text in column 21.
    EXPECT_EQ(cell(2, 21), QStringLiteral("5"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("正解音2"));
    EXPECT_EQ(cell(1, 21), QStringLiteral("1"));
    // With 20 names every name column is used; the star that follows is skipped, so column 21
    // stays empty rather than reading "20".
    EXPECT_EQ(cell(4, 20), QStringLiteral("w20"));
    EXPECT_EQ(cell(4, 21), QString());
    // The second 不合格音1 list writes z over x in column 1 and leaves y in column 2, while its count
    // becomes 1 from the second list.
    EXPECT_EQ(cell(10, 1), QStringLiteral("z"));
    EXPECT_EQ(cell(10, 2), QStringLiteral("y"));
    EXPECT_EQ(cell(10, 21), QStringLiteral("1"));
    // 自己最高音2 was listed with only a star, so its count is "0", not empty as for a category never
    // named.
    EXPECT_EQ(cell(8, 21), QStringLiteral("0"));
    EXPECT_EQ(cell(3, 1), QString());   // never named
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// A list padded with a few hundred thousand blank lines, before the categories and inside one, loads
// as the list without them, in one pass.
TEST_F(Sounds, AListOfHundredsOfThousandsOfBlankLinesLoads) {
    // Each block is 300,000 CRLF pairs, 600,000 bytes, and four blocks are written, about 2.4
    // million bytes of blank lines in all.
    const QByteArray blank = QByteArray("\r\n").repeated(300000);
    // Written as raw bytes with the Japanese lines in CP932; the 不合格音1 list is left open across
    // one whole block and only closed by the star on its own line.
    inst.writeBytes(inst.sounds + QStringLiteral("新音ファイル.txt"),
                    blank + plat::toCp932(QStringLiteral("\"正解音2\",\"a\",\"b\",\"*\"\r\n")) + blank +
                        plat::toCp932(QStringLiteral("\"不合格音1\",\"x\"\r\n")) + blank + "\"*\"\r\n" + blank);
    fw::LoadSoundTable();
    EXPECT_EQ(cell(2, 1), QStringLiteral("a"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("b"));
    // Only a and b stand before the star, so the count is 2.
    EXPECT_EQ(cell(2, 21), QStringLiteral("2"));
    // The blank lines inside a category's list are its empty names, up to 20 of them.
    EXPECT_EQ(cell(10, 1), QStringLiteral("x"));
    EXPECT_EQ(cell(10, 2), QString());
    // The hundreds of thousands of blank entries in the 不合格音1 list, far beyond its twentieth name,
    // raise no message.
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// A list still open at the end of the file is fatal: LoadSoundTable throws plat::ProgramEnded
// after one box titled 注意.
TEST_F(Sounds, AListLeftOpenAtTheEndOfTheFileEndsTheProgram) {
    writeList({QStringLiteral("\"正解音2\",\"a\",\"b\"")});
    try {
        fw::LoadSoundTable();
        // Reached only if the loader returned normally instead of ending the program.
        FAIL() << "the program did not end";
    } catch (const plat::ProgramEnded& e) {
        // The program ends with a nonzero exit code.
        EXPECT_NE(e.code, 0);
    }
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    // The message carries the list file's full path, so the teacher can find the file.
    EXPECT_TRUE(env.boxes.shown[0].text.contains(inst.sounds + QStringLiteral("新音ファイル.txt")));
}

// Category 2 counts five names; 10,000 draws should give each about 2,000, and the tolerance of
// 200 is five standard deviations of a binomial with p = 0.2 (sqrt(10000 × 0.2 × 0.8) = 40).
TEST_F(Sounds, TheRandomChoiceIsEvenOverTheCountedNames) {
    writeList({QStringLiteral("正解音2,a,b,c,d,e,*"), QStringLiteral("間違い音2,only,*")});
    fw::LoadSoundTable();
    std::map<QString, int> seen;
    for (int i = 0; i < 10000; ++i) ++seen[fw::ChooseSoundInCategory(2)];
    // Exactly five distinct results: an empty column or a column past the count would show as a
    // sixth key.
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& [name, n] : seen) EXPECT_NEAR(n, 2000, 200) << name.toStdString();
    // No count read: always the first column.
    S().sounds.SoundTable[4][21].clear();
    // "second" is put in column 2, so any choice over two columns would show up within the 20
    // draws below.
    S().sounds.SoundTable[4][2] = QStringLiteral("second");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fw::ChooseSoundInCategory(4), QStringLiteral("only"));
}

// SoundErrorCount is shared by PlayCorrectSound, PlayWrongSound and PlayWrongSound1; a success
// between failures starts the count again, and the fourth failure in a row ends the program.
TEST_F(Sounds, FailuresOfTheCorrectAndWrongSoundsAddUpAndTheFourthEndsTheProgram) {
    writeList({QStringLiteral("正解音2,ok,*"), QStringLiteral("間違い音1,bad1,*"), QStringLiteral("間違い音2,bad,*")});
    fw::LoadSoundTable();
    // The files must exist: a missing file plays silently and is not counted, as the next test
    // shows, so without them no failure would reach the count.
    touch(QStringLiteral("ok"));
    touch(QStringLiteral("bad"));
    touch(QStringLiteral("bad1"));
    // A step is one play routine and whether the fake player fails that call.
    struct Step { void (*play)(); bool fails; };
    // endsAtStep is the index of the step that ends the program, or -1 when none does; countAfter
    // is SoundErrorCount once the case has run.
    struct Case { const char* name; std::vector<Step> steps; int endsAtStep; int countAfter; };
    const Case cases[] = {
        {"correct, wrong, correct, wrong",
         {{fw::PlayCorrectSound, true}, {fw::PlayWrongSound, true}, {fw::PlayCorrectSound, true}, {fw::PlayWrongSound, true}},
         3, 3},
        {"a success in between starts again",
         {{fw::PlayCorrectSound, true}, {fw::PlayWrongSound, true}, {fw::PlayCorrectSound, true},
          {fw::PlayWrongSound, false}, {fw::PlayCorrectSound, true}, {fw::PlayCorrectSound, true},
          {fw::PlayWrongSound, true}},
         -1, 3},
        {"the mixed drill's wrong sound counts too",
         {{fw::PlayWrongSound1, true}, {fw::PlayWrongSound1, true}, {fw::PlayCorrectSound, true}, {fw::PlayWrongSound1, true}},
         3, 3},
    };
    for (const Case& c : cases) {
        // The count and the boxes live in shared state, so each case starts from zero and no box
        // carries over from the case before.
        S().sounds.SoundErrorCount = 0;
        env.boxes.shown.clear();
        int endedAt = -1;
        for (int i = 0; i < int(c.steps.size()); ++i) {
            // Set before each call, so one case can mix failing and succeeding plays.
            env.sound.failAll = c.steps[i].fails;
            try {
                c.steps[i].play();
            } catch (const plat::ProgramEnded& e) {
                EXPECT_NE(e.code, 0);
                // The step's index is kept and the loop stops, since no play can follow the
                // program's end.
                endedAt = i;
                break;
            }
        }
        EXPECT_EQ(endedAt, c.endsAtStep) << c.name;
        // In the cases that end, the count reads 3 afterwards, though the fourth failure is the
        // one that ended the program; in the middle case, fail, fail, fail, success, then fail,
        // fail, fail leaves 3 and no end.
        EXPECT_EQ(S().sounds.SoundErrorCount, c.countAfter) << c.name;
        if (c.endsAtStep >= 0) {
            // One box only, shown just before the end.
            ASSERT_EQ(env.boxes.shown.size(), 1) << c.name;
            EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("音声エラー"));
            // The fixed message, then a CRLF, then the failing player's own error text.
            EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("音声がでません。師匠を呼びなさい。\r\nno device"));
        } else {
            EXPECT_TRUE(env.boxes.shown.isEmpty()) << c.name;
        }
    }
    // The last step of the third case failed and threw, yet its path was still handed to the
    // player: PlayWrongSound1 plays from the 間違い音1 category.
    EXPECT_EQ(env.sound.played.back(), inst.sounds + QStringLiteral("bad1.wav"));
}

// The warning, level-best and pass sounds use fixed file names, while the personal-best and fail
// sounds take their names from the 自己最高音2 and 不合格音1 categories.
TEST_F(Sounds, TheOtherSoundsPlayTheirFilesAndAreSilentWhenMissing) {
    writeList({QStringLiteral("自己最高音2,pb,*"), QStringLiteral("不合格音1,fail,*")});
    fw::LoadSoundTable();
    const std::vector<std::pair<void (*)(), QString>> cases = {
        {fw::PlayWarningSound, QStringLiteral("警告1.wav")},  {fw::PlayLevelBestSound, QStringLiteral("最高1.wav")},
        {fw::PlayPassSound, QStringLiteral("合格.wav")},      {fw::PlayPersonalBestSound, QStringLiteral("pb.wav")},
        {fw::PlayFailSound, QStringLiteral("fail.wav")},
    };
    // Starting at 2, any counted failure among the 25 calls below would reach the fourth and end
    // the program; the count must stay at 2.
    S().sounds.SoundErrorCount = 2;
    for (const auto& [play, file] : cases) {
        env.sound.played.clear();
        // The fake still records each path, so every call reaches the player; a missing file
        // neither counts as a failure nor shows a box.
        for (int i = 0; i < 5; ++i) play();   // none of the files exists
        // Five calls, five identical paths: the fixed names and the one-name categories never
        // vary.
        EXPECT_EQ(env.sound.played, QStringList(5, inst.sounds + file));
    }
    EXPECT_EQ(S().sounds.SoundErrorCount, 2);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// A blank in the folder name and in the sound's own name must reach the player whole, not split at
// the blank.
TEST_F(Sounds, ASoundFolderWithABlankInItsNamePlays) {
    const QString folder = inst.common + QStringLiteral("音 フォルダ/");
    ASSERT_TRUE(QDir().mkpath(folder));
    S().folders.SoundFolder = folder;
    inst.writeText(folder + QStringLiteral("新音ファイル.txt"), {QStringLiteral("正解音2,ピン ポン,*")});
    inst.writeBytes(folder + QStringLiteral("ピン ポン.wav"), "RIFF");
    fw::LoadSoundTable();
    for (int i = 0; i < 5; ++i) fw::PlayCorrectSound();
    EXPECT_EQ(S().sounds.SoundErrorCount, 0);
    // SoundResult reads 0 after the five successful plays.
    EXPECT_EQ(S().sounds.SoundResult, 0);
    EXPECT_EQ(env.sound.played.back(), folder + QStringLiteral("ピン ポン.wav"));
}

// A machine whose sound device cannot be opened, with its sound files all there: the teacher is
// told that the device failed, not that a file is missing.
TEST_F(Sounds, AFailingSoundDeviceIsNamedInTheMessage) {
    writeList({QStringLiteral("正解音2,ok,*")});
    fw::LoadSoundTable();
    // A small but valid wave, so the failure can only come from the device, never from the file.
    inst.writeBytes(inst.sounds + QStringLiteral("ok.wav"), tsupport::Installation::tinyWav());
    // ALSA reads this configuration alone: the default device is a card that does not exist.
    const QString conf = inst.root + QStringLiteral("asound.conf");
    inst.writeBytes(conf, "pcm.!default { type hw card 7 device 0 }\n");
    // The old value and whether the variable was set at all are both kept, so the environment can
    // be put back exactly, including unset.
    const QByteArray before = qgetenv("ALSA_CONFIG_PATH");
    const bool had = qEnvironmentVariableIsSet("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(conf));
    // With no fake installed, the play routines use the platform's sound output, which reads the
    // configuration named above.
    plat::setSound(nullptr);
    bool ended = false;
    // Up to four plays, the number that ends the program when each one fails; the loop stops at
    // the end.
    for (int i = 0; i < 4 && !ended; ++i) {
        try {
            fw::PlayCorrectSound();
        } catch (const plat::ProgramEnded&) {
            ended = true;
        }
    }
    // Both the fake and the variable are put back before any ASSERT, since a failing ASSERT
    // returns from the test and would otherwise leave them changed for later tests.
    plat::setSound(&env.sound);
    if (had) qputenv("ALSA_CONFIG_PATH", before);
    else qunsetenv("ALSA_CONFIG_PATH");

    EXPECT_TRUE(ended);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("音声エラー"));
    const QString text = env.boxes.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("音声がでません。師匠を呼びなさい。\r\n"))) << text.toStdString();
    // The text names the device and the call that failed, not a missing file and not the sound
    // folder.
    EXPECT_TRUE(text.contains(QStringLiteral("音声装置 \"default\" を開けません"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("snd_pcm_open"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("No such file"))) << text.toStdString();
    EXPECT_FALSE(text.contains(inst.sounds)) << text.toStdString();
}

}  // namespace
