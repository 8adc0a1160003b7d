// The journal of a delete in a record file, and what an open does with whatever lies under its name.
// Rules only, no file is touched here: records.cpp reads under the lock, asks decide(), and does
// what it says.
//
// A delete writes its journal before it touches the file: a header naming the file it was made from,
// then the records that close up. With it the delete can always be finished, whatever part of the
// move a kill interrupted; without a match between it and the file as it stands, it is never applied.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace plat::journal {

// The journal a delete of record r (from 1) writes, for a file whose whole records (of `size` bytes)
// are `records`.
QByteArray make(int size, std::int64_t r, const QByteArray& records);

// The most that is read under the journal's name beside a file of `fileBytes` bytes: no journal of
// that file can be longer.
std::int64_t readBound(int size, std::int64_t fileBytes);

enum class Action {
    Remove,          // its delete never began or has ended, or it holds nothing the file lacks
    Apply,           // its delete is to be finished: `moved` written from record r on, the file cut
    TakeExclusive,   // to be applied, but the lock held is shared: the file changes only under the
                     // exclusive one, and what lies there is looked at again under it
    SetAside,        // not of this file as it stands, or not read: never applied, moved aside
};

struct Decision {
    Action action = Action::SetAside;
    std::int64_t r = 0;       // Apply: the deleted record, where the moved records go
    QByteArray moved;         // Apply: the records that close up
    std::int64_t count = 0;   // Apply: the whole records the file is cut to
};

// `bytes`: what was read under the journal's name, nullopt when it was not read (no regular file of
// its own, the file itself under another name, longer than readBound). `records`: the file's whole
// records as they stand. `exclusive`: the lock held.
Decision decide(const std::optional<QByteArray>& bytes, const QByteArray& records, int size, bool exclusive);

}  // namespace plat::journal
