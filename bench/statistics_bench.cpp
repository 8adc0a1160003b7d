// The statistics rebuild on a full window (the newest 20000 of 1,000,000 records, 1000 pupils, 5
// levels), beside the bare read of the same 20000 records' bytes, which is the floor it cannot beat.
#include "framework/foundation/results.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "platform/clock.h"
#include "platform/records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int Records = 1'000'000;
constexpr int Pupils = 1000;
constexpr int Levels = 5;

struct Fixture {
    QTemporaryDir dir;
    QString file;
    Fixture() {
        fw::resetState();
        auto& st = fw::S();
        st.folders.DataFolder = dir.path() + QStringLiteral("/");
        for (int L = 1; L <= Levels; ++L) {
            st.criteria.PassTime[L] = 30 + 10 * L;
            st.criteria.PointFactor[L] = 1.0f;
            st.criteria.ClearRuns[L] = 3;
            st.criteria.ClearPoints[L] = 30;
            st.criteria.RecentDays[L] = QStringLiteral("7");
            st.criteria.OverpracticeDays[L] = QStringLiteral("1");
        }
        file = fw::ResultsFilePath();
        const double today = plat::oaToday();
        fw::ResultRecord r;
        r.SiteCode = QStringLiteral("12345");
        // The texts once; each record then only its numbers.
        const QByteArray texts = fw::encodeResultRecord(r);
        QByteArray all;
        all.reserve(qsizetype(Records) * fw::ResultRecordSize);
        std::uint32_t seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
        for (int i = 0; i < Records; ++i) {
            r.RunDate = today - double(60 - i / (Records / 60));   // oldest first, the last day today
            r.RunTimeOfDay = double(next() % 86400) / 86400.0;
            r.PupilNumber = std::int16_t(next() % Pupils + 1);
            r.Level = std::int16_t(next() % Levels + 1);
            r.ResultSeconds = next() % 50 == 0 ? 99999 : std::int32_t(next() % 400 + 5);
            const qsizetype at = all.size();
            all += texts;
            fw::encodeResultNumbers(r, all.data() + at);
        }
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(all) != all.size()) std::abort();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Open, lock, read the window's 880,000 bytes, close: what any rebuild must at least do.
void BM_ReadWindowBytes(benchmark::State& state) {
    const QString file = fixture().file;
    std::vector<char> buf(std::size_t(fw::CacheSize) * fw::ResultRecordSize);
    for (auto _ : state) {
        plat::RecordFile f;
        f.open(file, fw::ResultRecordSize);
        f.lockShared();
        const std::int64_t n = f.count();
        benchmark::DoNotOptimize(f.readMany(n - fw::CacheSize + 1, fw::CacheSize, buf.data()));
        f.unlock();
        f.close();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadWindowBytes)->Unit(benchmark::kMicrosecond);

// The same window through the results file's one way in: the journal's look and the path lookups.
void BM_ReadNewest(benchmark::State& state) {
    fixture();
    fw::ResultsFile::Window w;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fw::ResultsFile().readNewest(fw::CacheSize, w));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReadNewest)->Unit(benchmark::kMicrosecond);

void BM_LoadResultRecords(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        fw::LoadResultRecords();
        benchmark::DoNotOptimize(fw::S().records.RecordCount);
    }
}
BENCHMARK(BM_LoadResultRecords)->Unit(benchmark::kMicrosecond);

void BM_ComputeResultStatistics(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        fw::ComputeResultStatistics();
        benchmark::DoNotOptimize(fw::S().stats.TotalPoints(1, 1));
    }
    if (fw::S().records.RecordCount != fw::CacheSize) state.SkipWithError("window not full");
}
BENCHMARK(BM_ComputeResultStatistics)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
