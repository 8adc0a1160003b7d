// Whatever lies under a delete's journal name, the next open of the file decides about it safely,
// under the shared lock as far as it can: the file is left as it was or without the one record a
// real journal names, and the name is free.
// libFuzzer target (clang): cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON
#include "platform/records.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int Size = 8;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& b) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/r.dat");
    const QString journal = dir.path() + QStringLiteral("/rtemp.dat");
    QByteArray original;
    for (int i = 0; i < 30; ++i) original += QByteArray::number(10000000 + i);
    writeAll(file, original);
    const QByteArray j(reinterpret_cast<const char*>(data), qsizetype(size));
    writeAll(journal, j);

    // As every reader opens it: decided under the shared lock, the exclusive one taken only for a
    // journal to apply.
    plat::RecordFile f;
    if (!f.open(file, Size) || !f.lockShared()) std::abort();
    plat::RecordFile::JournalOutcome o;
    if (!f.settleJournal(journal, o, false, true)) std::abort();
    if (o.needsExclusive) {
        if (!f.lockExclusive() || !f.settleJournal(journal, o, true, true) || o.needsExclusive) std::abort();
    }
    const QString aside = o.setAsideAs;
    f.close();
    const QByteArray now = readAll(file);
    bool known = now == original;
    for (int r = 1; !known && r <= 30; ++r) known = now == original.left((r - 1) * Size) + original.mid(r * Size);
    if (!known || QFile::exists(journal)) std::abort();
    if (!aside.isEmpty()) {
        if (readAll(aside) != j) std::abort();
        QFile::remove(aside);
    }
    return 0;
}
