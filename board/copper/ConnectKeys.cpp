/*
 * Keeps, for each straight-segment bucket, the sort keys in position order plus a hashed bit set
 * of the line stretches its segments cover. The constructor fills both from the store, and Added
 * then brings them up to date after each insertion. StretchUsed is the cheap test that can rule a
 * bucket out, while KeyRange bisects the keys for candidate positions. Keys are held relative to
 * the bucket's start, which is read from the store on every call, so growth of earlier buckets
 * does not disturb them.
 */
#include "board/copper/ConnectKeys.h"

#include "board/base/IntMath.h"

#include <algorithm>
#include <climits>

namespace pcb {

TStraightKeys::TStraightKeys(const TElemList& store) : store_(store) {
    for (int type = etHorizontal; type <= etDiagonal135; ++type) {
        TPosRange r = store.Range(type);
        TBucket& b = buckets_[std::size_t(type)];
        b.keys.reserve(std::size_t(r.To) + 1 - std::size_t(r.From));
        for (int32_t p = r.From; p <= r.To; ++p) {
            if (p + PrefetchSteps <= r.To) Prefetch(store.ElemAt(p + PrefetchSteps));
            const TElem& e = *store.ElemAt(p);
            b.keys.push_back(ElemKey(e));
            AddStretches(e);
        }
        b.ordered = std::is_sorted(b.keys.begin(), b.keys.end());
        if (!b.ordered) continue;
        // One entry beyond the last group, so that starts[g + 1] exists for every group. With keys
        // in groups 5, 5 and 8, starts[5] is 0, starts[6] to starts[8] are 2 and later entries are
        // 3.
        b.starts.resize(std::size_t(GroupCount) + 1);
        std::size_t i = 0;
        for (std::size_t g = 0; g < b.starts.size(); ++g) {
            while (i < b.keys.size() && Group(b.keys[i]) < g)
                ++i;
            b.starts[g] = int32_t(i);
        }
    }
}

uint16_t TStraightKeys::Line(int type, int32_t x, int32_t y) {
    // As the sort key's major part: every step wraps.
    const auto ux = uint32_t(x), uy = uint32_t(y);
    switch (type) {
    case etHorizontal: return uint16_t(uy);
    case etVertical: return uint16_t(ux);
    case etDiagonal45: return uint16_t(uy - ux);
    default: return uint16_t(ux + uy);
    }
}

std::size_t TStraightKeys::Stretch(uint16_t line, int64_t along) {
    // Two stretches may share a bit, which can only cost a needless search, never hide a segment.
    const uint64_t h =
        (uint64_t(line) << 32 | uint32_t(along >> StretchShift)) * 0x9E3779B97F4A7C15u;
    return std::size_t(h >> (64 - StretchBits));
}

void TStraightKeys::AddStretches(const TElem& e) {
    // Members are never split, and a segment shorter than 2 has no point strictly between
    // its ends.
    if (e.Has(efMember) || e.Length() < 2) return;
    const int type = e.Type();
    TBucket& b = buckets_[std::size_t(type)];
    const uint16_t line = Line(type, e.X(), e.Y());
    const int64_t from = type == etHorizontal ? e.X() : e.Y(), to = from + e.Length();
    // Past the coordinates' range a point's coordinate may wrap.
    if (to > INT32_MAX || (to >> StretchShift) - (from >> StretchShift) > MaxStretches) {
        b.everywhere = true;
        return;
    }
    // Stretches are compared, not coordinates, so the last one is marked too: from 250 to 260, the
    // second step lands on 506, still in stretch 1.
    for (int64_t along = from; along >> StretchShift <= to >> StretchShift;
         along += int64_t(1) << StretchShift) {
        const std::size_t s = Stretch(line, along);
        b.stretches[s / 64] |= uint64_t(1) << (s % 64);
    }
}

bool TStraightKeys::StretchUsed(int type, int32_t x, int32_t y) const {
    const TBucket& b = buckets_[std::size_t(type)];
    if (b.everywhere) return true;
    const std::size_t s = Stretch(Line(type, x, y), type == etHorizontal ? x : y);
    return (b.stretches[s / 64] >> (s % 64) & 1) != 0;
}

int32_t TStraightKeys::Search(int32_t key, int type, int32_t to) const {
    const int32_t from = store_.Range(type).From;
    const TBucket& b = buckets_[std::size_t(type)];
    int32_t lo = from, hi = to + 1;
    if (b.ordered) {
        // Every key of an earlier group is below Key, every key of a later one above it.
        const std::size_t g = Group(key);
        lo = from + b.starts[g];
        hi = Min(hi, from + b.starts[g + 1]);
    }
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (b.keys[std::size_t(mid - from)] < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

TPosRange TStraightKeys::KeyRange(int type, int32_t from, int32_t to) const {
    const int32_t last = store_.Range(type).To;
    // Keys 10, 20, 20, 30 at positions 5 to 8, asked for 20..20, give 6 and 8 - 1 = 7; without a
    // match, To ends one below From.
    return {Search(from, type, last), Search(int32_t(uint32_t(to) + 1u), type, last) - 1};
}

// Call it once per insertion, before the next one, as the search assumes the bucket has grown by
// exactly one.
void TStraightKeys::Added(int32_t handle) {
    const TElem& e = *store_.Elem(handle);
    int type = e.Type();
    int32_t key = ElemKey(e);
    // Where the store put it: its search over the bucket as it was, one shorter.
    int32_t position = Search(key, type, store_.Range(type).To - 1);
    TBucket& b = buckets_[std::size_t(type)];
    b.keys.insert(b.keys.begin() + (position - store_.Range(type).From), key);
    AddStretches(e);
    // The key's own group keeps its start, since the key goes in at or after it; only later groups
    // move.
    if (b.ordered)
        for (std::size_t g = Group(key) + 1; g < b.starts.size(); ++g)
            ++b.starts[g];
}

} // namespace pcb
