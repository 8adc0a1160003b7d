// makedemo [--fresh] DIR: writes a ready installation tree into DIR, as a school would have it, for
// trying the programs: the path file, the common folder with its settings, roster and sounds, and one
// data folder per program with its criteria and an empty results file. In a tree already there only
// the missing files are written, so the criteria, roster and results a teacher changed are kept;
// --fresh writes every file anew, the results file empty.
#include "platform/text.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

namespace {

bool fresh = false;

bool fail(const QString& path) {
    std::fprintf(stderr, "makedemo: cannot write %s\n", qPrintable(path));
    return false;
}

// Writes a file that is missing, or every file when fresh. The bytes go to a new temporary file
// first and are linked under their name only when complete, so an interrupted run never leaves a
// part of a file that a later run would keep; an existing name is removed, never written through.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo at(path);
    if (at.exists() || at.isSymLink()) {
        if (!fresh) return true;
        if (!QFile::remove(path)) return fail(path);
    }
    const QString tmp = path + QStringLiteral(".makedemo-tmp");
    QFile::remove(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        QFile::remove(tmp);
        return fail(path);
    }
    f.close();
    const bool linked = ::link(QFile::encodeName(tmp).constData(), QFile::encodeName(path).constData()) == 0;
    QFile::remove(tmp);
    return linked || fail(path);
}

bool writeLines(const QString& path, const QStringList& lines) {
    return writeBytes(path, plat::joinLinesCp932(lines));
}

void putLE(QByteArray& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// A short tone sequence as 16-bit mono PCM: each note a frequency in Hz and a length in ms.
QByteArray wav(const QList<QPair<double, int>>& notes) {
    const int rate = 22050;
    QByteArray pcm;
    for (const auto& [hz, ms] : notes) {
        const int n = rate * ms / 1000;
        for (int i = 0; i < n; ++i) {
            // Short fades at both ends keep the tone free of clicks.
            const double edge = std::min({1.0, i / 220.0, (n - i) / 220.0});
            const double s = hz > 0 ? std::sin(2 * M_PI * hz * i / rate) * 0.35 * edge : 0.0;
            putLE(pcm, std::uint32_t(std::int16_t(std::lround(s * 32767))) & 0xFFFF, 2);
        }
    }
    QByteArray w("RIFF");
    putLE(w, std::uint32_t(36 + pcm.size()), 4);
    w.append("WAVEfmt ");
    putLE(w, 16, 4);
    putLE(w, 1, 2);             // PCM
    putLE(w, 1, 2);             // mono
    putLE(w, rate, 4);
    putLE(w, rate * 2, 4);
    putLE(w, 2, 2);
    putLE(w, 16, 2);
    w.append("data");
    putLE(w, std::uint32_t(pcm.size()), 4);
    w.append(pcm);
    return w;
}

struct Program {
    const char* name;
    int levels;
    // pass time, pass-line time, clear points, clear runs, point factor per level
    QList<QList<double>> criteria;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    fresh = argc == 3 && QByteArray(argv[1]) == "--fresh";
    if (argc != 2 + int(fresh)) {
        std::fprintf(stderr, "usage: makedemo [--fresh] DIR\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[argc - 1])).absolutePath() + u'/';
    const QString common = root + QStringLiteral("共通/");
    const QString sounds = common + QStringLiteral("音フォルダ/");
    const QString keys = root + QStringLiteral("鍵/");
    bool ok = QDir().mkpath(sounds) && QDir().mkpath(keys);

    // The path file: item 1 is the common folder, written as a school's Windows installation
    // writes it, relative to the program folder so that the tree may be moved.
    QStringList pathItems{plat::quoted(QStringLiteral("..\\共通\\"))};
    for (int i = 2; i <= 10; ++i) pathItems << plat::quoted(QString());
    ok = writeLines(root + QStringLiteral("パスデータ.txt"), pathItems) && ok;

    // Common settings: school year from April, site code 12345, key file folder beside the programs.
    ok = writeLines(common + QStringLiteral("共通データ.txt"),
                    {QStringLiteral("4"), plat::quoted(QStringLiteral("12345さくら小学校")),
                     QStringLiteral("0"), QStringLiteral("0"), plat::quoted(QStringLiteral("..\\鍵\\")),
                     plat::quoted(QString()), plat::quoted(QString()), plat::quoted(QString()),
                     plat::quoted(QString()), plat::quoted(QString())}) &&
         ok;
    ok = writeLines(keys + QStringLiteral("doorfob.txt"), {QStringLiteral("doorfob")}) && ok;

    // The roster: made-up pupils of grades 1 to 9 (birth years from this school year), a pupil who
    // has left (status 1) and the teacher's entry.
    const QDate today = QDate::currentDate();
    const int schoolYear = today.year() - (today.month() < 4 ? 1 : 0);
    struct Pupil { int no; int grade; const char* name; int status; };
    const Pupil pupils[] = {
        {1, 1, "青木　陽菜", 0},  {2, 1, "石井　蓮", 0},    {3, 1, "上田　結衣", 0},  {4, 2, "江藤　湊", 0},
        {5, 2, "大野　芽依", 0},  {6, 2, "加藤　大翔", 0},  {7, 3, "木村　さくら", 0}, {8, 3, "工藤　悠真", 0},
        {9, 3, "小林　美咲", 0},  {10, 4, "佐々木　陸", 0}, {11, 4, "清水　葵", 0},   {12, 4, "鈴木　翼", 0},
        {13, 4, "髙橋　ひなた", 0}, {14, 5, "田中　颯太", 0}, {15, 5, "千葉　愛子", 0}, {16, 5, "土屋　健", 0},
        {17, 5, "中村　ゆい", 0}, {18, 6, "西田　海斗", 0}, {19, 6, "野口　彩花", 0}, {20, 6, "橋本　拓海", 0},
        {21, 6, "平野　七海", 0}, {22, 7, "藤井　翔", 0},   {23, 7, "星野　真央", 0}, {24, 7, "松本　健太", 0},
        {25, 8, "宮崎　花", 0},   {26, 8, "村上　直人", 0}, {27, 8, "森　すず", 0},   {28, 9, "山口　航", 0},
        {29, 9, "吉田　楓", 0},   {30, 9, "渡辺　理子", 0}, {31, 6, "和田　進", 1},
    };
    QStringList roster;
    for (const Pupil& p : pupils)
        roster << QStringLiteral("%1,%2,0,0,%3,%4,\"\",\"\"")
                      .arg(p.no)
                      .arg(schoolYear - p.grade - 6)
                      .arg(plat::quoted(QString::fromUtf8(p.name)))
                      .arg(p.status);
    roster << QStringLiteral("100,%1,0,0,\"師匠\",0,\"\",\"\"").arg(schoolYear - 40);
    ok = writeLines(common + QStringLiteral("新名簿.txt"), roster) && ok;

    // Sounds: two or three tones in every category, and the three fixed sounds.
    struct Category { const char* name; QList<QList<QPair<double, int>>> tones; };
    const QList<Category> cats = {
        {"正解音1", {{{880, 150}}, {{988, 150}}}},
        {"正解音2", {{{784, 90}, {1047, 160}}, {{880, 90}, {1175, 160}}, {{988, 90}, {1319, 160}}}},
        {"間違い音1", {{{220, 300}}, {{196, 300}}}},
        {"間違い音2", {{{233, 140}, {0, 40}, {185, 260}}, {{208, 140}, {0, 40}, {165, 260}}}},
        {"最高音1", {{{523, 100}, {659, 100}, {784, 100}, {1047, 250}}}},
        {"最高音2", {{{587, 100}, {740, 100}, {880, 100}, {1175, 250}}}},
        {"自己最高音1", {{{659, 120}, {784, 120}, {988, 220}}}},
        {"自己最高音2", {{{523, 120}, {659, 120}, {784, 220}}, {{587, 120}, {698, 120}, {880, 220}}}},
        {"自己最高音3", {{{698, 120}, {880, 120}, {1047, 220}}}},
        {"不合格音1", {{{392, 200}, {330, 200}, {262, 300}}, {{349, 200}, {294, 200}, {233, 300}}}},
    };
    QStringList list;
    for (const Category& c : cats) {
        const QString cat = QString::fromUtf8(c.name);
        QStringList items{plat::quoted(cat)};
        for (int i = 0; i < c.tones.size(); ++i) {
            const QString base = cat + QStringLiteral("_%1").arg(i + 1);
            items << plat::quoted(base);
            ok = writeBytes(sounds + base + QStringLiteral(".wav"), wav(c.tones[i])) && ok;
        }
        items << plat::quoted(QStringLiteral("*"));
        list << items.join(u',');
    }
    ok = writeLines(sounds + QStringLiteral("新音ファイル.txt"), list) && ok;
    ok = writeBytes(sounds + QStringLiteral("警告1.wav"), wav({{1500, 60}, {0, 40}, {1500, 60}})) && ok;
    ok = writeBytes(sounds + QStringLiteral("最高1.wav"), wav({{523, 110}, {659, 110}, {784, 110}, {1047, 110}, {1319, 300}})) && ok;
    ok = writeBytes(sounds + QStringLiteral("合格.wav"), wav({{784, 150}, {784, 150}, {1047, 400}})) && ok;

    // One program folder and one data folder per program. The criteria: pass time, pass-line time,
    // clear points, clear runs, point factor, over-practice run and point limits (0 = none),
    // pass window and over-practice window in days.
    const QList<Program> programs = {
        {"vu", 3, {{40, 90, 60, 3, 1, 0, 0, 7, 1}, {60, 120, 60, 3, 1, 0, 0, 7, 1}, {80, 160, 60, 3, 1, 0, 0, 7, 1}}},
        {"FracAdd1", 3, {{50, 100, 60, 3, 1, 0, 0, 7, 1}, {70, 140, 60, 3, 1, 0, 0, 7, 1}, {90, 180, 60, 3, 1, 0, 0, 7, 1}}},
        {"FracSub1", 3, {{40, 90, 60, 3, 1, 0, 0, 7, 1}, {40, 90, 60, 3, 1, 0, 0, 7, 1}, {50, 100, 60, 3, 1, 0, 0, 7, 1}}},
        {"FracMixed", 3, {{60, 120, 60, 3, 1, 0, 0, 7, 1}, {60, 120, 60, 3, 1, 0, 0, 7, 1}, {80, 160, 60, 3, 1, 0, 0, 7, 1}}},
        {"FracDecimal", 5,
         {{40, 80, 60, 3, 1, 0, 0, 7, 1}, {50, 100, 60, 3, 1, 0, 0, 7, 1}, {60, 120, 60, 3, 1, 0, 0, 7, 1},
          {50, 100, 60, 3, 1, 0, 0, 7, 1}, {80, 160, 80, 3, 1, 0, 0, 7, 1}}},
    };
    for (const Program& p : programs) {
        const QString name = QString::fromUtf8(p.name);
        const QString data = common + name + u'/';
        ok = QDir().mkpath(root + name) && QDir().mkpath(data) && ok;
        QStringList crit{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
        for (const auto& row : p.criteria) {
            QStringList cells;
            for (int i = 0; i < 12; ++i) cells << (i < row.size() ? QString::number(row[i]) : QStringLiteral("0"));
            crit << cells.join(u',');
        }
        ok = writeLines(data + QStringLiteral("タイム回数データ.txt"), crit) && ok;
        ok = writeBytes(data + QStringLiteral("成績累積データ.dat"), QByteArray()) && ok;
    }
    if (!ok) return 1;
    std::printf(fresh ? "makedemo: installation written afresh to %s\n"
                      : "makedemo: installation ready in %s (files already there are kept)\n",
                qPrintable(root));
    return 0;
}
