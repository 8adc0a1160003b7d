// The real level board of vu on a results file of 1,000,000 records (1000 pupils, three levels, the
// newest 20000 records all within the last day): every action of the board, from the pupil's Enter on
// the sign-in screen to the board shown and back, each view option in both display kinds, the period
// box and the grade filter, and the first actions of a program just started (in a fresh process each).
// Each figure runs until the event loop is idle again, so the lists' deferred layout and painting count
// as well; CPU time is the whole process's.
//
// With a display (DISPLAY set) it runs on the X server, as the program does, windows mapped and drawn
// there; without one, or with "-platform offscreen", on Qt's offscreen platform, which skips the
// window system's part. The output's context says which ("platform").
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

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QtEndian>
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <sys/resource.h>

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

// An installation tree like the demo's, with a big class and a long history. A child process that
// measures a first action uses the tree its parent wrote (root given).
struct Installation {
    QTemporaryDir dir;
    QString root;
    plat::FakeSoundPlayer sound;
    plat::FakeMessageBoxes boxes;

    explicit Installation(const QString& existing = QString()) {
        root = existing.isEmpty() ? dir.path() + QStringLiteral("/") : existing;
        if (existing.isEmpty()) write();
        plat::setProgramFolder(root + QStringLiteral("vu/"));
        plat::setSound(&sound);
        plat::setMessageBoxes(&boxes);
        programs::vu::install();
        fw::program().SingleInstance = false;
        fw::LoadStartupData();
    }

    void write() {
        const QString prog = root + QStringLiteral("vu/");
        const QString common = root + QStringLiteral("共通/");
        const QString data = common + QStringLiteral("vu/");
        const QString sounds = common + QStringLiteral("音フォルダ/");
        for (const QString& d : {prog, data, sounds}) QDir().mkpath(d);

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
    }
};

Installation* inst = nullptr;

// On a window system: its events come back from the server, after the handler has returned.
bool onDisplay() {
    static const bool d = QGuiApplication::platformName() != QLatin1String("offscreen");
    return d;
}

void drain() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Until nothing is left to do: posted events, the lists' deferred layout, the repaint, and the
// screens that the action unloaded deleted, as the program's event loop deletes them once the
// action's handler has returned. On a window system also a window's mapping and its first drawing,
// which wait for the server's answer.
void settle() {
    drain();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!onDisplay()) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && !w->windowHandle()->isExposed())
            (void)QTest::qWaitForWindowExposed(w->windowHandle(), 2000);
    // Round trips to the server bring what it still owes (exposures, focus, the frame's events).
    for (int i = 0; i < 3; ++i) {
        QGuiApplication::sync();
        drain();
    }
}

// Every screen unloaded and deleted, as at the program's start.
void unloadAll() {
    plat::unloadAllForms();
    settle();
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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

void enterBoard(practice::namesel* f) {
    QTest::keyClick(f->List1, Qt::Key_Return);
    settle();
}

board::seisekitime1* boardShown() {
    if (auto* b = board(); b && b->isVisible()) return b;
    enterBoard(signInScreen());
    auto* b = board();
    if (!b) std::abort();
    return b;
}

void click(QAbstractButton* o) {
    QTest::mouseClick(o, Qt::LeftButton);
    settle();
}

// A choice in a combo box's list, as the pupil's click in its popup makes it.
void choose(QComboBox* c, int index) {
    c->setCurrentIndex(index);
    emit c->activated(index);
    settle();
}

void countRows(benchmark::State& state, board::seisekitime1* b) {
    std::int64_t rows = 0;
    for (std::size_t i = 1; i < b->List5.size(); ++i) rows += b->List5[i]->count();
    state.counters["rows"] = double(rows);
}

void BM_SignInToBoardShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        unloadAll();
        practice::namesel* f = signInScreen();
        state.ResumeTiming();
        enterBoard(f);
        benchmark::DoNotOptimize(board());
    }
    if (!board() || fw::S().board.BoardReady != 1) state.SkipWithError("the board did not open");
    state.counters["windows"] = double(QApplication::topLevelWidgets().size());
}
BENCHMARK(BM_SignInToBoardShown)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// "0" on the board: back to the sign-in screen, until it is idle.
void BM_BackToSignIn(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        board::seisekitime1* b = boardShown();
        state.ResumeTiming();
        QTest::keyClick(b, Qt::Key_0);
        settle();
    }
    auto* f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    if (!f || !f->isVisible() || (board() && board()->isVisible())) state.SkipWithError("not back at sign-in");
    // The screens left are deleted, not kept hidden: the figures are those of one screen each.
    state.counters["windows"] = double(QApplication::topLevelWidgets().size());
}
BENCHMARK(BM_BackToSignIn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// One action repeated on the board as the clicks `before` leave it (display kind, then result view;
// -1 for none); the rows the lists then hold are counted.
void onBoard(benchmark::State& state, int kindBefore, int viewBefore, const std::function<std::string(board::seisekitime1*)>& label,
             const std::function<void(board::seisekitime1*)>& action) {
    board::seisekitime1* b = boardShown();
    if (kindBefore >= 0) click(b->Option2[std::size_t(kindBefore)]);
    if (viewBefore >= 0) click(b->Option1[std::size_t(viewBefore)]);
    state.SetLabel(label(b));
    for (auto _ : state) action(b);
    countRows(state, b);
}

// Option2(0..2): ﾀｲﾑ表示, ﾎﾟｲﾝﾄ表示, 個人ﾀｲﾑ, with the view the board opens with (the first result view).
// Clicking the chosen one draws its view again.
void BM_DisplayKind(benchmark::State& state) {
    const auto o = [&state](board::seisekitime1* b) { return b->Option2[std::size_t(state.range(0))]; };
    onBoard(state, -1, 1, [&](auto* b) { return o(b)->text().toStdString(); }, [&](auto* b) { click(o(b)); });
}
BENCHMARK(BM_DisplayKind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// ﾀｲﾑ表示 and ﾎﾟｲﾝﾄ表示 while すべて is chosen: each draws the period listing in its kind.
void BM_DisplayKindWhileAll(benchmark::State& state) {
    const auto o = [&state](board::seisekitime1* b) { return b->Option2[std::size_t(state.range(0))]; };
    onBoard(state, 1, 3, [&](auto* b) { return o(b)->text().toStdString(); }, [&](auto* b) { click(o(b)); });
}
BENCHMARK(BM_DisplayKindWhileAll)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Option1(1..3) in the points kind the board opens with: 合計累計, 合計本日, すべて.
void BM_ResultView(benchmark::State& state) {
    const auto o = [&state](board::seisekitime1* b) { return b->Option1[std::size_t(state.range(0))]; };
    onBoard(state, 1, -1, [&](auto* b) { return o(b)->text().toStdString(); }, [&](auto* b) { click(o(b)); });
}
BENCHMARK(BM_ResultView)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Option1(1..3) in the time kind: BEST表示, 本日のみ, すべて.
void BM_TimeResultView(benchmark::State& state) {
    const auto o = [&state](board::seisekitime1* b) { return b->Option1[std::size_t(state.range(0))]; };
    onBoard(state, 0, -1, [&](auto* b) { return o(b)->text().toStdString(); }, [&](auto* b) { click(o(b)); });
}
BENCHMARK(BM_TimeResultView)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The period box Combo2 (items 0..4, this week .. everything) while すべて is chosen in the points kind.
void BM_PeriodBox(benchmark::State& state) {
    const int index = int(state.range(0));
    onBoard(
        state, 1, 3, [&](auto* b) { return b->Combo2->itemText(index).trimmed().toStdString(); },
        [&](auto* b) { choose(b->Combo2, index); });
}
BENCHMARK(BM_PeriodBox)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The grade filter Combo1 in the points kind: its first item, every grade.
void BM_GradeFilter(benchmark::State& state) {
    onBoard(
        state, 1, 1, [](auto* b) { return b->Combo1->itemText(0).toStdString(); }, [](auto* b) { choose(b->Combo1, 0); });
}
BENCHMARK(BM_GradeFilter)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The first actions after the program starts, each in a process of its own: the sign-in to the board,
// then the first click on a display kind (0 ﾀｲﾑ表示, 1 ﾎﾟｲﾝﾄ表示). The child reports its CPU time for
// both; the figure is the one chosen by the second argument (0 the sign-in, 1 the click).
void BM_FirstAfterStart(benchmark::State& state) {
    const int kind = int(state.range(0));
    const bool theClick = state.range(1) == 1;
    state.SetLabel(theClick ? (kind == 0 ? "first ﾀｲﾑ表示" : "first ﾎﾟｲﾝﾄ表示") : "first sign-in");
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BOARD_BENCH_ROOT"), inst->root);
        env.insert(QStringLiteral("BOARD_BENCH_FIRST_KIND"), QString::number(kind));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        double signIn = 0, first = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf", &signIn, &first) != 2) {
            state.SkipWithError("the child said nothing");
            return;
        }
        state.SetIterationTime((theClick ? first : signIn) / 1e3);
    }
}
BENCHMARK(BM_FirstAfterStart)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The child of BM_FirstAfterStart: CPU milliseconds of the first sign-in and the first click on the
// display kind, on one line.
int firstActions(const QString& root, int kind) {
    Installation installation(root);
    practice::namesel* f = signInScreen();
    const bool again = qEnvironmentVariableIsSet("BOARD_BENCH_AGAIN");
    // Monotonic marks around each sign-in, for a profile's time ranges (perf record -k CLOCK_MONOTONIC).
    const auto mark = [again](const char* what) {
        if (!again) return;
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        std::fprintf(stderr, "%s %ld.%06ld faults %ld\n", what, long(t.tv_sec), t.tv_nsec / 1000, u.ru_minflt);
    };
    mark("first-begin");
    double t0 = processCpuMs();
    enterBoard(f);
    const double signIn = processCpuMs() - t0;
    mark("first-end");
    board::seisekitime1* b = board();
    if (!b || fw::S().board.BoardReady != 1) return 1;
    t0 = processCpuMs();
    click(b->Option2[std::size_t(kind)]);
    const double first = processCpuMs() - t0;
    std::printf("%.3f %.3f\n", signIn, first);
    // For a profile of what the first sign-in pays that the next does not: back, and in again.
    if (again) {
        QTest::keyClick(b, Qt::Key_0);
        settle();
        f = signInScreen();
        mark("again-begin");
        t0 = processCpuMs();
        enterBoard(f);
        std::fprintf(stderr, "again %.3f\n", processCpuMs() - t0);
        mark("again-end");
    }
    unloadAll();
    plat::setSound(nullptr);
    plat::setMessageBoxes(nullptr);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The program's own platform where a display is there; "-platform offscreen" chooses the other.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // The offscreen platform cannot raise a window and says so at every wait panel.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type != QtDebugMsg && type != QtInfoMsg && !msg.contains(QStringLiteral("does not support raise")))
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
    QApplication app(argc, argv);
    plat::initApplication();
    // Accessibility is on when a screen reader's bus asks for it (the desktop's session,
    // QT_LINUX_ACCESSIBILITY_ALWAYS_ON); the bus answers within a moment of the start, long before a
    // pupil's first key.
    for (int i = 0; i < 50 && !QAccessible::isActive() && onDisplay(); ++i) QTest::qWait(10);
    if (const QString root = qEnvironmentVariable("BOARD_BENCH_ROOT"); !root.isEmpty())
        return firstActions(root, qEnvironmentVariableIntValue("BOARD_BENCH_FIRST_KIND"));
    Installation installation;
    inst = &installation;
    // The tree kept for a child run by hand (BOARD_BENCH_ROOT).
    if (qEnvironmentVariableIsSet("BOARD_BENCH_KEEP")) {
        installation.dir.setAutoRemove(false);
        std::fprintf(stderr, "tree kept at %s\n", qPrintable(installation.root));
    }
    benchmark::AddCustomContext("platform", QGuiApplication::platformName().toStdString());
    benchmark::AddCustomContext("accessibility", QAccessible::isActive() ? "on" : "off");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    unloadAll();
    plat::setSound(nullptr);
    plat::setMessageBoxes(nullptr);
    return 0;
}
