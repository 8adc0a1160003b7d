#include "platform/journal.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace plat::journal {
namespace {

constexpr char Magic[8] = {'R', 'E', 'C', 'D', 'E', 'L', '0', '2'};
// Journals of the previous build: the same, without the prefix check, the deleted record in the tail.
constexpr char OldMagic[8] = {'R', 'E', 'C', 'D', 'E', 'L', '0', '1'};
constexpr int OldHeader = 40;   // magic, record size, 0, r, count before, checksum
// magic, record size, 0, r, count before, check of records 1..r-1, check of the moved records, the
// deleted record, check of all of the header before it.
constexpr int header(int size) { return 56 + size; }

quint64 fnv1a(const char* p, size_t n, quint64 h = 1469598103934665603ULL) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(p[i]);
        h *= 1099511628211ULL;
    }
    return h;
}
quint64 fnv1a(const QByteArray& b, quint64 h = 1469598103934665603ULL) { return fnv1a(b.constData(), size_t(b.size()), h); }

struct Journal {
    std::int64_t r = 0, before = 0;
    bool hasPrefix = false;
    quint64 prefix = 0;
    QByteArray old;          // records r..before as they were, as far as the journal holds them
    bool complete = false;   // all of them, and its checks hold
};

QByteArray bytesOf(int size, const Journal& j) {
    QByteArray b(header(size), '\0');
    std::memcpy(b.data(), Magic, 8);
    qToLittleEndian<qint32>(size, b.data() + 8);
    qToLittleEndian<qint64>(j.r, b.data() + 16);
    qToLittleEndian<qint64>(j.before, b.data() + 24);
    qToLittleEndian<quint64>(j.prefix, b.data() + 32);
    const QByteArray moved = j.old.mid(size);
    qToLittleEndian<quint64>(fnv1a(moved), b.data() + 40);
    std::memcpy(b.data() + 48, j.old.constData(), size_t(size));
    qToLittleEndian<quint64>(fnv1a(b.constData(), size_t(48 + size)), b.data() + 48 + size);
    return b + moved;
}

// CutHeader: shorter than a journal's header, and its bytes begin as one does (magic first).
enum class Found { Journal, PlainCopy, Stranger, CutHeader };

// Reads what the bytes claim, every field checked against the file (`records` whole records now)
// before it is used in any arithmetic. A journal cut short by a kill while it was written is a
// Journal that is not complete.
Found parse(const QByteArray& b, int size, std::int64_t records, Journal& j) {
    if (b.size() < header(size) && !b.isEmpty() &&
        std::memcmp(b.constData(), Magic, size_t(std::min<qsizetype>(b.size(), 8))) == 0)
        return Found::CutHeader;
    const bool current = b.size() >= 8 && std::memcmp(b.constData(), Magic, 8) == 0;
    const bool older = b.size() >= 8 && std::memcmp(b.constData(), OldMagic, 8) == 0;
    if (!current && !older) return Found::PlainCopy;
    const qsizetype head = current ? header(size) : OldHeader;
    if (b.size() < head || qFromLittleEndian<qint32>(b.constData() + 8) != size ||
        qFromLittleEndian<qint32>(b.constData() + 12) != 0)
        return Found::Stranger;
    j.r = qFromLittleEndian<qint64>(b.constData() + 16);
    j.before = qFromLittleEndian<qint64>(b.constData() + 24);
    // The delete made it from a file of `before` records; the file now holds that many or one less.
    if (j.r < 1 || j.before < j.r || j.before > records + 1) return Found::Stranger;
    const qsizetype have = b.size() - head;
    if (current) {
        if (qFromLittleEndian<quint64>(b.constData() + 48 + size) != fnv1a(b.constData(), size_t(48 + size)))
            return Found::Stranger;
        const std::int64_t moved = (j.before - j.r) * size;   // within the file's length: no overflow
        if (have > moved) return Found::Stranger;
        j.hasPrefix = true;
        j.prefix = qFromLittleEndian<quint64>(b.constData() + 32);
        j.old = b.mid(48, size) + b.mid(head);
        j.complete = have == moved;
        if (j.complete && fnv1a(b.constData() + head, size_t(have)) != qFromLittleEndian<quint64>(b.constData() + 40))
            return Found::Stranger;
        return Found::Journal;
    }
    const std::int64_t tail = (j.before - j.r + 1) * size;
    if (have > tail) return Found::Stranger;
    j.old = b.mid(head);
    const quint64 sum = fnv1a(b.constData() + head, size_t(have), fnv1a(b.constData(), 32));
    j.complete = have == tail;
    if (j.complete && qFromLittleEndian<quint64>(b.constData() + 32) != sum) return Found::Stranger;
    return Found::Journal;
}

// The journal a delete of record r writes, from its record on.
Journal journalOf(int size, std::int64_t r, const QByteArray& records) {
    Journal j;
    j.r = r;
    j.before = records.size() / size;
    j.prefix = fnv1a(records.constData(), size_t(r - 1) * size_t(size));
    j.old = records.mid(qsizetype(r - 1) * size);
    return j;
}

// Power lost while a delete wrote its journal, before the file was touched: the bytes are that
// delete's own only when they begin the header a delete of a record of this file as it stands would
// write. Cut inside the record's number, they name it by its lowest bytes: the least record so named
// stands for all.
bool ownCutHeader(const QByteArray& b, const QByteArray& records, int size) {
    const std::int64_t n = records.size() / size;
    const qsizetype known = std::clamp<qsizetype>(b.size() - 16, 0, 8);
    quint64 low = 0;
    for (qsizetype i = 0; i < known; ++i) low |= quint64(static_cast<unsigned char>(b[16 + i])) << (8 * i);
    const std::int64_t r = known == 8 || low != 0 ? std::int64_t(low) : std::int64_t(1) << (8 * known);
    return r >= 1 && r <= n && bytesOf(size, journalOf(size, r, records)).startsWith(b);
}

// A previous version's copy of the whole file taken before its delete: of no more use when the file
// holds it all, or all of it but one record.
bool spentCopy(const QByteArray& b, const QByteArray& all, int size) {
    qsizetype d = 0;
    while (d < all.size() && d < b.size() && all[d] == b[d]) ++d;
    const qsizetype at = d / size * size;
    return b == all || (b.size() == all.size() + size && b.mid(at + size) == all.mid(at));
}

Action ofJournal(const Journal& j, const QByteArray& records, int size) {
    const std::int64_t n = records.size() / size;
    // The whole records from..to of the file (or up to its end), as they stand.
    auto span = [&](std::int64_t from, std::int64_t to) {
        return to < from ? QByteArray() : records.mid(qsizetype(from - 1) * size, qsizetype(to - from + 1) * size);
    };
    if (j.hasPrefix && (j.r - 1 > n || fnv1a(span(1, j.r - 1)) != j.prefix)) return Action::SetAside;
    const QByteArray now = span(j.r, std::min(n, j.before));
    if (!j.complete) {
        // Killed while its journal was written: the file was not touched yet.
        return n == j.before && now.startsWith(j.old) ? Action::Remove : Action::SetAside;
    }
    if (n == j.before) {
        // Killed before the cut: every byte of the moved span is as it was or as it is to be, and
        // the last record is as it was.
        const QByteArray to = j.old.mid(size);
        bool states = now.size() == qsizetype(j.before - j.r + 1) * size && now.endsWith(j.old.right(size));
        for (qsizetype i = 0; states && i < to.size(); ++i) states = now[i] == j.old[i] || now[i] == to[i];
        return states ? Action::Apply : Action::SetAside;
    }
    // Killed after the cut.
    return n == j.before - 1 && now == j.old.mid(size) ? Action::Remove : Action::SetAside;
}

}  // namespace

QByteArray make(int size, std::int64_t r, const QByteArray& records) { return bytesOf(size, journalOf(size, r, records)); }

std::int64_t readBound(int size, std::int64_t fileBytes) { return fileBytes + header(size); }

Decision decide(const std::optional<QByteArray>& bytes, const QByteArray& records, int size, bool exclusive) {
    Decision d;
    if (!bytes) return d;
    const QByteArray& b = *bytes;
    if (b.isEmpty()) {
        d.action = Action::Remove;   // holds nothing
        return d;
    }
    Journal j;
    switch (parse(b, size, records.size() / size, j)) {
    case Found::Stranger: break;
    case Found::CutHeader:
        if (ownCutHeader(b, records, size)) d.action = Action::Remove;
        break;
    case Found::PlainCopy:
        if (spentCopy(b, records, size)) d.action = Action::Remove;
        break;
    case Found::Journal: d.action = ofJournal(j, records, size); break;
    }
    if (d.action == Action::Apply) {
        if (!exclusive) {
            d.action = Action::TakeExclusive;
        } else {
            d.r = j.r;
            d.moved = j.old.mid(size);
            d.count = j.before - 1;
        }
    }
    return d;
}

}  // namespace plat::journal
