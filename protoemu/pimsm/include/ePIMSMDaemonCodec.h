// EPIMSMLearnedSGJoinState: a page of a learned bit matrix for a client,
// consecutive words of it, and its archive form.
#pragma once

#include <cstdint>

class EmProto_EArchive;

namespace ePIMSM {

class EPIMSMBitMatrix;

class EPIMSMLearnedSGJoinState {
public:
    static constexpr uint32_t kVersion = 1;
    enum Status : int { kStatusMiddle = 0, kStatusLast = 1, kStatusMore = 2, kStatusEmpty = 3, kStatusNoMatrix = 4 };

    // The words of the page; `matrix`, when given, becomes the source.
    uint32_t SetPage(uint64_t start, uint32_t count, const EPIMSMBitMatrix* matrix = nullptr);
    int GetPageStatus() const;
    void SetTargetMatrix(EPIMSMBitMatrix* matrix) { m_target = matrix; }
    uint64_t GetStart() const { return m_start; }
    uint32_t GetCount() const { return m_count; }
    uint64_t GetTotal() const { return m_total; }

    void SerializeOut(EmProto_EArchive& ar) const;
    // Fills the target matrix (the first page, start 0, sizes it); throws
    // the archive's error on a version other than 1.
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint64_t m_start = 0;
    uint32_t m_count = 0;
    uint64_t m_total = 0;
    const EPIMSMBitMatrix* m_source = nullptr;  // not owned
    EPIMSMBitMatrix* m_target = nullptr;        // not owned
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMLearnedSGJoinState& page)
{
    page.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMLearnedSGJoinState& page)
{
    page.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
