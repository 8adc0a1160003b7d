// What an open does with what lies under a delete's journal name, decided from its bytes and the file
// as it stands: one row a state a delete can leave, or a thing that only looks like its journal.
#include "platform/journal.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using plat::journal::Action;
constexpr int Size = 8;
constexpr int N = 12, R = 5;

QByteArray records(int n, const char* tag = "r", int size = Size) {
    QByteArray b;
    for (int i = 1; i <= n; ++i) b += (QByteArray(tag) + QByteArray::number(i)).leftJustified(size, '.');
    return b;
}
QByteArray without(const QByteArray& file, int r) { return file.left((r - 1) * Size) + file.mid(r * Size); }
quint64 fnv(const QByteArray& b, quint64 h = 1469598103934665603ULL) {
    for (const char c : b) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}
// The previous build's journal: magic, size, 0, r, count before, a sum of those and of the tail (the
// deleted record and those after it), then the tail.
QByteArray older(const QByteArray& file, int r) {
    QByteArray b = QByteArray("RECDEL01", 8) + QByteArray(32, '\0');
    qToLittleEndian<qint32>(Size, b.data() + 8);
    qToLittleEndian<qint64>(r, b.data() + 16);
    qToLittleEndian<qint64>(file.size() / Size, b.data() + 24);
    const QByteArray tail = file.mid((r - 1) * Size);
    qToLittleEndian<quint64>(fnv(tail, fnv(b.left(32))), b.data() + 32);
    return b + tail;
}

TEST(JournalDecision, OnlyAStateItsDeleteCanLeaveIsFinishedOrRemoved) {
    const QByteArray file = records(N);
    const QByteArray journal = plat::journal::make(Size, R, file);
    // Killed in the middle of the move: records R..R+2 already hold the ones after them.
    QByteArray halfMoved = file;
    halfMoved.replace((R - 1) * Size, 3 * Size, file.mid(R * Size, 3 * Size));
    QByteArray earlierChanged = file;
    earlierChanged.replace(Size, Size, records(1, "x"));
    struct Row {
        std::string name;
        std::optional<QByteArray> journal;
        QByteArray file;
        bool exclusive;
        Action action;
    };
    std::vector<Row> rows = {
        {"nothing read there (a link, a FIFO, the file itself, too long)", std::nullopt, file, true, Action::SetAside},
        {"an empty file", QByteArray(), file, true, Action::Remove},
        {"this file's, its delete not begun", journal, file, true, Action::Apply},
        // A reader never changes the file under its shared lock: it takes the exclusive one first.
        {"this file's, its delete not begun, under a shared lock", journal, file, false, Action::TakeExclusive},
        {"this file's, killed half way through the move", journal, halfMoved, true, Action::Apply},
        {"this file's, killed after the cut", journal, without(file, R), true, Action::Remove},
        {"this file's, killed after the cut, under a shared lock", journal, without(file, R), false, Action::Remove},
        {"this file's, killed while it was written", journal.left(journal.size() - 3), file, false, Action::Remove},
        {"the previous build's, its delete not begun", older(file, R), file, true, Action::Apply},
        {"another file's", plat::journal::make(Size, R, records(N, "o")), file, true, Action::SetAside},
        {"an older state's: the delete finished, a record appended since", journal,
         without(file, R) + records(1, "n"), true, Action::SetAside},
        {"this file's, a record before the deleted one changed since", journal, earlierChanged, true, Action::SetAside},
        {"a copy of the file", file, file, true, Action::Remove},
        {"a copy taken before a finished delete", file, without(file, R), true, Action::Remove},
        {"a copy with a record the file lacks besides", file, without(without(file, R), R), true, Action::SetAside},
    };
    for (const int cut : {1, 8, 12, 16, 20, 24, 40, 63})
        rows.push_back({"this file's, cut inside its header at " + std::to_string(cut), journal.left(cut), file, true,
                        Action::Remove});
    // Begun as this file's would be up to the record size, which tells them apart.
    const QByteArray wider = plat::journal::make(2 * Size, 3, records(6, "w", 2 * Size));
    for (const int cut : {9, 12, 16, 20, 23})
        rows.push_back({"another record size's, cut inside its header at " + std::to_string(cut), wider.left(cut), file,
                        true, Action::SetAside});

    // Cut inside the number of the record it names: its own only when that can be a record of the
    // file, the number read from the bytes written (a delete of record 256 + R begins as one of R
    // up to 17 bytes).
    const QByteArray past = plat::journal::make(Size, N + 3, records(N + 3));
    const QByteArray far = plat::journal::make(Size, 256 + R, records(256 + R));
    for (const int cut : {17, 20, 23}) {
        rows.push_back({"a record past the file's end, cut at " + std::to_string(cut), past.left(cut), file, true,
                        Action::SetAside});
        rows.push_back({"a record past the file's end, beside more records, cut at " + std::to_string(cut),
                        past.left(cut), records(N + 3), true, Action::Remove});
        rows.push_back({"record 0, cut at " + std::to_string(cut), plat::journal::make(Size, R, file).left(16) +
                        QByteArray(cut - 16, '\0'), file, true, Action::SetAside});
    }
    rows.push_back({"record 256 + R, cut where it reads as R", far.left(17), file, true, Action::Remove});
    rows.push_back({"record 256 + R, cut past its second byte", far.left(18), file, true, Action::SetAside});
    // No delete can begin in a file without records.
    for (const int cut : {4, 16, 20})
        rows.push_back({"beside an empty file, cut at " + std::to_string(cut), journal.left(cut), QByteArray(), true,
                        Action::SetAside});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto d = plat::journal::decide(row.journal, row.file, Size, row.exclusive);
        EXPECT_EQ(d.action, row.action);
        if (d.action == Action::Apply) {
            // What it writes and where it cuts leave the file without record R.
            QByteArray after = row.file;
            after.replace((d.r - 1) * Size, d.moved.size(), d.moved);
            EXPECT_EQ(after.left(d.count * Size), without(file, R));
        }
    }
}

}  // namespace
