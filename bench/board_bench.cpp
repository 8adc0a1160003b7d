// The real level board of vu, offscreen, on a results file of 1,000,000 records (1000 pupils, three
// levels, the newest 20000 records all within the last day): from the pupil's Enter on the sign-in
// screen to the board shown, and a click on each of the six view options. Each figure runs until the
// event loop is idle again, so the lists' deferred layout and painting count as well.
#include "framework/board/seisekitime1.h"
#include "framework/foundation/results.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/namesel.h"
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "programs/vu/identity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <cstdlib>

namespace {

constexpr int Records = 1'000'000;
constexpr int Pupils = 1000;
constexpr int Levels = 3;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "board_bench: cannot write %s\n", qPrintable(path));
        std::abort();
    }
}
void writeLines(const QString& path, const QStringList& lines) { writeBytes(path, plat::joinLinesCp932(lines)); }

// An installation tree like the demo's, with a big class and a long history.
struct Installation {
    QTemporaryDir dir;
    plat::FakeSoundPlayer sound;
    plat::FakeMessageBoxes boxes;

    Installation() {
        const QString root = dir.path() + QStringLiteral("/");
        const QString prog = root + QStringLiteral("vu/");
        const QString common = root + QStringLiteral("共通/");
        const QString data = common + QStringLiteral("vu/");
        const QString sounds = common + QStringLiteral("音フォルダ/");
        for (const QString& d : {prog, data, sounds}) QDir().mkpath(d);
        plat::setProgramFolder(prog);
        plat::setSound(&sound);
        plat::setMessageBoxes(&boxes);

        QStringList path{plat::quoted(common)};
        for (int i = 2; i <= 10; ++i) path << plat::quoted(QString());
        writeLines(root + QStringLiteral("パスデータ.txt"), path);
        QStringList settings{QStringLiteral("4"), plat::quoted(QStringLiteral("12345ベンチ小学校")), QStringLiteral("0"),
                             QStringLiteral("0"), plat::quoted(QString())};
        for (int i = 6; i <= 10; ++i) settings << plat::quoted(QString());
        writeLines(common + QStringLiteral("共通データ.txt"), settings);

        const int year = plat::today().year();
        QStringList roster;
        for (int p = 1; p <= Pupils; ++p)
            roster << QStringLiteral("%1,%2,0,0,\"生徒%3\",0,\"\",\"\"").arg(p).arg(year - 7 - p % 9).arg(p, 4, 10, QChar(u'0'));
        writeLines(common + QStringLiteral("新名簿.txt"), roster);

        QStringList criteria{QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,")};
        for (int L = 1; L <= Levels; ++L)
            criteria << QStringLiteral("%1,%2,30,3,1,0,0,7,1,0,0,0").arg(30 + 10 * L).arg(60 + 20 * L);
        writeLines(data + QStringLiteral("タイム回数データ.txt"), criteria);

        QStringList list;
        const char* cats[] = {"正解音1", "正解音2", "間違い音1", "間違い音2", "最高音1", "最高音2",
                              "自己最高音1", "自己最高音2", "自己最高音3", "不合格音1"};
        for (const char* c : cats) list << plat::quoted(QString::fromUtf8(c)) + QStringLiteral(",\"snd\",\"*\"");
        writeBytes(sounds + QStringLiteral("snd.wav"), QByteArray("RIFF"));
        writeLines(sounds + QStringLiteral("新音ファイル.txt"), list);

        // Oldest first over 60 days, the last day today.
        const double today = plat::oaToday();
        QByteArray all;
        all.reserve(qsizetype(Records) * fw::ResultRecordSize);
        fw::ResultRecord r;
        r.SiteCode = QStringLiteral("12345");
        // The text fields are the same in every record: encoded once, the figures put in by hand.
        const QByteArray blank = fw::encodeResultRecord(r);
        std::uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
        for (int i = 0; i < Records; ++i) {
            char rec[fw::ResultRecordSize];
            std::memcpy(rec, blank.constData(), sizeof rec);
            const double date = today - double(59 - i / (Records / 60));
            const double time = double(next() % 86400) / 86400.0;
            qToLittleEndian<quint64>(std::bit_cast<quint64>(date), rec);
            qToLittleEndian<quint64>(std::bit_cast<quint64>(time), rec + 8);
            qToLittleEndian<qint16>(qint16(next() % Pupils + 1), rec + 16);
            qToLittleEndian<qint16>(qint16(next() % Levels + 1), rec + 18);
            qToLittleEndian<qint32>(next() % 50 == 0 ? 99999 : qint32(next() % 400 + 5), rec + 20);
            all.append(rec, sizeof rec);
        }
        writeBytes(data + QStringLiteral("成績累積データ.dat"), all);

        programs::vu::install();
        fw::program().singleInstance = false;
        fw::LoadStartupData();
    }
};

Installation* inst = nullptr;

// Until nothing is left to do: posted events, the lists' deferred layout, the repaint.
void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

board::seisekitime1* board() { return plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1")); }

// The sign-in screen with the first pupil chosen, as the pupil leaves it before pressing Enter.
practice::namesel* signInScreen() {
    if (!plat::loadedFormNames().contains(QStringLiteral("namesel"))) plat::showForm(QStringLiteral("namesel"));
    settle();
    auto* f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    if (!f) std::abort();
    f->List1->setFocus();
    QTest::keyClick(f->List1, Qt::Key_Down);
    settle();
    return f;
}

board::seisekitime1* boardShown() {
    if (auto* b = board()) return b;
    practice::namesel* f = signInScreen();
    QTest::keyClick(f->List1, Qt::Key_Return);
    settle();
    auto* b = board();
    if (!b) std::abort();
    return b;
}

void BM_SignInToBoardShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        plat::unloadAllForms();
        settle();
        practice::namesel* f = signInScreen();
        state.ResumeTiming();
        QTest::keyClick(f->List1, Qt::Key_Return);
        settle();
        benchmark::DoNotOptimize(board());
    }
    if (!board() || fw::S().board.BoardReady != 1) state.SkipWithError("the board did not open");
}
BENCHMARK(BM_SignInToBoardShown)->Unit(benchmark::kMillisecond);

// Option2(0..2): ﾀｲﾑ表示, ﾎﾟｲﾝﾄ表示, 個人ﾀｲﾑ. Clicking the chosen one draws its view again.
void BM_DisplayKind(benchmark::State& state) {
    board::seisekitime1* b = boardShown();
    QRadioButton* o = b->Option2[std::size_t(state.range(0))];
    state.SetLabel(o->text().toStdString());
    for (auto _ : state) {
        QTest::mouseClick(o, Qt::LeftButton);
        settle();
    }
}
BENCHMARK(BM_DisplayKind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Option1(1..3) in the points kind the board opens with: 合計累計, 合計本日, すべて.
void BM_ResultView(benchmark::State& state) {
    board::seisekitime1* b = boardShown();
    QTest::mouseClick(b->Option2[1], Qt::LeftButton);
    settle();
    QRadioButton* o = b->Option1[std::size_t(state.range(0))];
    state.SetLabel(o->text().toStdString());
    std::int64_t rows = 0;
    for (auto _ : state) {
        QTest::mouseClick(o, Qt::LeftButton);
        settle();
    }
    for (std::size_t i = 1; i < b->List5.size(); ++i) rows += b->List5[i]->count();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ResultView)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform cannot raise a window and says so at every wait panel.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && type != QtInfoMsg && !msg.contains(QStringLiteral("does not support raise")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QApplication app(argc, argv);
    plat::initApplication();
    Installation installation;
    inst = &installation;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    plat::unloadAllForms();
    settle();
    plat::setSound(nullptr);
    plat::setMessageBoxes(nullptr);
    return 0;
}
