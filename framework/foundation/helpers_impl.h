/*
 * Sorts entries 1..n of keys ascending by recursive merge, moving each payload entry with its key;
 * index 0 is never touched, so both vectors need at least n+1 entries. Each merge copies only the
 * left half into the scratch vectors tk and tp, then merges back into keys from lo upward.
 */
#pragma once
// Template body of MergeSortByKey (see helpers.h).
#include <vector>

namespace fw {
namespace detail {

template <class P>
void MergeSortRange(int lo, int hi, std::vector<std::int32_t>& keys, std::vector<P>& payload,
                    std::vector<std::int32_t>& tk, std::vector<P>& tp) {
    if (lo >= hi) return;
    const int mid = (lo + hi) / 2;
    MergeSortRange(lo, mid, keys, payload, tk, tp);
    MergeSortRange(mid + 1, hi, keys, payload, tk, tp);
    int m = 0;
    for (int i = lo; i <= mid; ++i, ++m) {
        tk[m] = keys[i];
        tp[m] = payload[i];
    }
    int t = 0, j = mid + 1, k = lo;
    // On equal keys the right half goes first.
    while (j <= hi && t < m) {
        if (tk[t] < keys[j]) {
            keys[k] = tk[t];
            payload[k] = tp[t];
            ++t;
        } else {
            keys[k] = keys[j];
            payload[k] = payload[j];
            ++j;
        }
        ++k;
    }
    // Once the left copy runs out, the right half's leftovers already sit in their final places,
    // so only the left leftovers are copied.
    for (; t < m; ++t, ++k) {
        keys[k] = tk[t];
        payload[k] = tp[t];
    }
}

}  // namespace detail

template <class P>
void MergeSortByKey(int n, std::vector<std::int32_t>& keys, std::vector<P>& payload) {
    if (n < 2) return;
    std::vector<std::int32_t> tk(n / 2 + 2);
    std::vector<P> tp(n / 2 + 2);
    detail::MergeSortRange(1, n, keys, payload, tk, tp);
}

}  // namespace fw
