// Mesh: repeats an inner sequence, holding each inner value for
// countBetweenSteps positions and starting over when the inner sequence is
// used up, for totalCount positions. Position p shows inner position
// (p / countBetweenSteps) mod (inner count).
#pragma once

#include "MVValueSequence.h"

namespace MVInternals {

class MVMeshStorage : public MVNativeEnumStorage<MVMeshStorage> {
public:
    MVMeshStorage(const MVValueSequence& inner, MVINDEX countBetweenSteps, MVINDEX totalCount);

    const MVValueSequence& GetInner() const { return m_inner; }
    MVINDEX GetCountBetweenSteps() const { return m_c; }
    MVINDEX GetTotalCount() const { return m_total; }

    MVValue GetValue(MVINDEX position) const override { return m_inner.GetValue(Inner(position)); }
    std::string GetId(MVINDEX position) const override { return m_inner.GetId(Inner(position)); }
    MVINDEX GetCount() const override { return m_total; }
    void WriteToXml(MVXml::MVXmlWriter& writer) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self) const override;
    MVValueSequenceEnumerator GetEnumerator(const MVValueSequence& self, MVINDEX first, MVINDEX count) const override;
    MVINDEX GetCountBeforeNextId(MVINDEX position) const override;
    MVINDEX GetCountInValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeValueRange(MVINDEX position, const MVValue& low, const MVValue& high) const override;
    MVINDEX GetCountBeforeNextType(MVINDEX position) const override;
    MVValueSequence RemapId(const MVValueSequence& self, void* context, RemapIdCallback f) const override;
    MVValueSequence RemapGeneratorSequences(const MVValueSequence& self, void* context,
                                            RemapSequenceCallback f) const override;
    MVValueSequence RemapSequences(const MVValueSequence& self, void* context, RemapSequenceCallback f) const override;
    MVValueSequence RemapIdToValue(const MVValueSequence&, void*, RemapIdToValueCallback) const override
    {
        return MVValueSequence();
    }
    MVValueSequence LimitToTop(MVINDEX count) const override;
    MVValueSequence LimitToBottom(MVINDEX position) const override;
    MVValueSequence Limit(MVINDEX first, MVINDEX count) const override;
    MultiValueFormat GetValueFormat() const override { return m_inner.GetValueFormat(); }
    void SplitMultiValue(std::vector<MVValueSequence>& out, const std::string& lengths) const override;
    int GetValueLength() const override { return m_inner.GetValueLength(); }
    int GetUniqueIdCount() const override;
    MVValueSequence Normalize(const MVValueSequence& self) const override;
    bool Equals(const MVValueSequence& self, const MVValueSequence& other) const override;
    bool IsConst() const override;
    MVValueSequence Add(MVValue value) const override;

    // remaining (64 bits), repetitions left (64), inner size (32), then the
    // inner sequence's own state
    static constexpr int kHeader = 20;

    template <typename T>
    int DoNativeReset(char* state, int size, MVINDEX first, MVINDEX count, bool initialize) const
    {
        const MVINDEX q = Inner(first);
        int result;
        if (initialize) {
            int inner = m_inner->InternalNativeEnumReset(state ? state + kHeader : nullptr, size - kHeader, q,
                                                         m_n - q, true, T());
            result = inner + kHeader;
            if (size < result) return result;
            StoreState<int>(state, 16, inner);
        } else {
            m_inner->InternalNativeEnumReset(state + kHeader, LoadState<int>(state, 16), q, m_n - q, false, T());
            result = kHeader;
        }
        StoreState<MVINDEX>(state, 0, count - 1);
        StoreState<MVINDEX>(state, 8, m_c - (first % m_c) - 1);
        return result;
    }
    template <typename T>
    bool DoNativeMoveNext(char* state) const
    {
        MVINDEX remaining = LoadState<MVINDEX>(state, 0);
        if (remaining == 0) return false;
        MVINDEX reps = LoadState<MVINDEX>(state, 8);
        if (reps == 0) {
            if (!m_inner->InternalNativeEnumMoveNext(state + kHeader, T()))
                m_inner->InternalNativeEnumReset(state + kHeader, LoadState<int>(state, 16), 0, m_n, false, T());
            reps = m_c;
        }
        StoreState<MVINDEX>(state, 8, reps - 1);
        StoreState<MVINDEX>(state, 0, remaining - 1);
        return true;
    }
    template <typename T>
    T DoNativeCurrent(const char* state) const
    {
        return m_inner->InternalNativeEnumCurrent(state + kHeader, T());
    }
    // The steps of a whole buffer: each inner value written for its run of
    // positions, the inner walk asked (a buffer at a time) for exactly the
    // values this fill starts to show.
    template <typename T>
    int DoNativeFill(char* state, T* out, int max) const;

private:
    static constexpr int kShortRun = 8;
    // Each of the values m_c times (2 <= m_c <= kShortRun).
    template <typename T>
    void RepeatEach(const T* values, int count, T* out) const
    {
        switch (m_c) {
        case 2: RepeatEachBy<2>(values, count, out); break;
        case 3: RepeatEachBy<3>(values, count, out); break;
        case 4: RepeatEachBy<4>(values, count, out); break;
        case 5: RepeatEachBy<5>(values, count, out); break;
        case 6: RepeatEachBy<6>(values, count, out); break;
        case 7: RepeatEachBy<7>(values, count, out); break;
        default: RepeatEachBy<8>(values, count, out); break;
        }
    }
    template <int R, typename T>
    static void RepeatEachBy(const T* values, int count, T* out)
    {
        for (int k = 0; k < count; ++k) {
            const T v = values[k];
            for (int i = 0; i < R; ++i) out[k * R + i] = v;
        }
    }
    MVINDEX Inner(MVINDEX position) const { return (position / m_c) % m_n; }
    MVINDEX Steps() const { return m_total / m_c + (m_total % m_c != 0 ? 1 : 0); }
    MVINDEX Cut(MVINDEX position, MVINDEX innerRun) const;

    MVValueSequence m_inner;
    MVINDEX m_c;
    MVINDEX m_total;
    MVINDEX m_n;  // inner count, fixed with the inner storage
};

template <typename T>
int MVMeshStorage::DoNativeFill(char* state, T* out, int max) const
{
    constexpr int kChunk = 64;
    const MValueSequenceStorageBase* inner = m_inner.GetStorage();
    char* innerState = state + kHeader;
    MVINDEX remaining = LoadState<MVINDEX>(state, 0);
    MVINDEX reps = LoadState<MVINDEX>(state, 8);
    int n = 0;
    // Repetitions left of the inner value shown now.
    if (reps != 0 && remaining != 0) {
        const T held = inner->InternalNativeEnumCurrent(innerState, T());
        const MVINDEX left = MVINDEX(max - n) < remaining ? MVINDEX(max - n) : remaining;
        const int run = int(reps < left ? reps : left);
        for (int i = 0; i < run; ++i) out[n + i] = held;
        n += run;
        reps -= MVINDEX(run);
        remaining -= MVINDEX(run);
    }
    T values[kChunk];
    while (n < max && remaining != 0) {
        // reps is 0 here: every position from now on starts or continues a
        // new inner value.
        MVINDEX left = MVINDEX(max - n) < remaining ? MVINDEX(max - n) : remaining;
        if (m_c == 1) {
            // Each inner value once: the inner walk fills the buffer itself.
            const int got = inner->InternalNativeEnumFill(innerState, out + n, int(left));
            n += got;
            remaining -= MVINDEX(got);
            if (MVINDEX(got) < left) {
                // The inner walk is used up: it starts over at its first value.
                inner->InternalNativeEnumReset(innerState, LoadState<int>(state, 16), 0, m_n, false, T());
                out[n++] = inner->InternalNativeEnumCurrent(innerState, T());
                --remaining;
            }
            continue;
        }
        const MVINDEX starts = left / m_c + (left % m_c != 0 ? 1 : 0);
        const int want = starts < MVINDEX(kChunk) ? int(starts) : kChunk;
        int got = inner->InternalNativeEnumFill(innerState, values, want);
        if (got == 0) {
            // The inner walk is used up: it starts over at its first value.
            inner->InternalNativeEnumReset(innerState, LoadState<int>(state, 16), 0, m_n, false, T());
            values[0] = inner->InternalNativeEnumCurrent(innerState, T());
            got = 1;
        }
        MVINDEX run = 0;
        int k = 0;
        // Short runs of a fixed length, each written without a loop of its
        // own.
        const MVINDEX whole = left / m_c < MVINDEX(got) ? left / m_c : MVINDEX(got);
        if (whole != 0 && m_c <= MVINDEX(kShortRun)) {
            RepeatEach(values, int(whole), out + n);
            k = int(whole);
            run = m_c;
            const MVINDEX written = whole * m_c;
            n += int(written);
            left -= written;
            remaining -= written;
        }
        for (; k < got; ++k) {
            run = m_c < left ? m_c : left;
            const T v = values[k];
            T* to = out + n;
            for (MVINDEX i = 0; i < run; ++i) to[i] = v;
            n += int(run);
            left -= run;
            remaining -= run;
        }
        reps = m_c - run;
    }
    StoreState<MVINDEX>(state, 8, reps);
    StoreState<MVINDEX>(state, 0, remaining);
    return n;
}

}  // namespace MVInternals

class MVMesh : public MVValueSequence {
public:
    MVMesh() = default;
    // A countBetweenSteps of 0 or an empty inner sequence has no positions to
    // map to: such a mesh is the bad sequence.
    MVMesh(const MVValueSequence& inner, MVINDEX countBetweenSteps, MVINDEX totalCount);
    explicit MVMesh(const MVValueSequence& s);

    // s repeated n times.
    static MVValueSequence AddRepeat(const MVValueSequence& s, MVINDEX n);

    const MVInternals::MVMeshStorage* GetMesh() const
    {
        return IsInit() ? static_cast<const MVInternals::MVMeshStorage*>(GetStorage()) : nullptr;
    }
};
