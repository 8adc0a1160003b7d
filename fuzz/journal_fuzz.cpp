// Whatever lies under a delete's journal name, the next open of the file decides about it safely:
// the file is left as it was or without the one record a real journal names, and the name is free.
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

    plat::RecordFile f;
    if (!f.open(file, Size) || !f.lockExclusive()) std::abort();
    QString aside;
    if (!f.completeInterruptedDelete(journal, &aside)) std::abort();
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
