// A small installation tree in a temporary folder, written the way the school's files are (CP932,
// CR LF), and the fakes every test wants (clock, sound, message boxes).
#pragma once
#include "platform/clock.h"
#include "platform/screens.h"
#include "platform/sound.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tsupport {

class Installation {
public:
    // root/パスデータ.txt, root/<program>/ (the program folder), root/共通/ (the common folder with
    // its data folder <program>/ and 音フォルダ/). The program folder becomes plat::programFolder().
    explicit Installation(const QString& program = QStringLiteral("vu"));
    QString root, programFolder, common, data, sounds;   // native, each ending with "/"

    // Writes text as CP932 with CR LF line ends (lines joined).
    static void writeText(const QString& nativePath, const QStringList& lines);
    static void writeBytes(const QString& nativePath, const QByteArray& bytes);
    static QByteArray readBytes(const QString& nativePath);

    void writePathFile();                                        // item 1 = the common folder
    void writeCommon(const QString& siteText = QStringLiteral("12345テスト小学校"),
                     int startMonth = 4, int showStatus2 = 0, const QString& keyFolder = QString());
    void writeRoster(const QStringList& lines);
    // Header plus one line per level: pass time, pass-line time, clear points, clear runs, factor,
    // run limit, point limit, recent days, over-practice days (spares 0).
    void writeCriteria(const QList<QList<double>>& levels);
    static QByteArray tinyWav();                                 // a sound file libsndfile opens
    // The sound list's lines: category k with the one name "snd<k>", in the list's order; category
    // `replaced`'s line is `line` instead, or left out where `line` is empty.
    static QStringList soundListLines(int replaced = 0, const QString& line = QString());
    void writeSoundList();   // soundListLines(), each name's file a tinyWav(), and the three fixed sounds
    void writeStandardSetup();                                   // all of the above, three levels
    QString resultsFile() const { return data + QStringLiteral("成績累積データ.dat"); }

private:
    QTemporaryDir dir_;
};

// As another program holding a file: opens it (open flags as for open(2), mode 0666 when it is
// created) and waits for the write lock on the whole of it. The descriptor, or -1 when the file
// cannot be opened or locked. Only system calls, so that a forked child may call it; the lock
// belongs to the open file, so it holds against the test's own process as well.
int lockForWriting(const char* nativePath, int openFlags = 0);

// Fakes in place for one test; the Foundation state and the program start afresh.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();
    plat::FakeClock clock;
    plat::FakeSoundPlayer sound;
    plat::FakeMessageBoxes boxes;
};

}  // namespace tsupport
