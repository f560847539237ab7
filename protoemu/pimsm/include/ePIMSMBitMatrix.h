// EPIMSMBitMatrix: one bit per (source, group) pair of a PIM-SM range, the
// join or register state the daemon reports for it. Rows are sources,
// columns groups; each row is a run of 32-bit words, column c at bit
// 31 - (c mod 32) of word c / 32 (most significant bit first), bits past
// the last column 0. Storage is made on the first write and every row at
// once; word index k names word k mod w of row k / w (w words a row).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ePIMSM {

class EPIMSMBitMatrix {
public:
    // The most words a matrix holds (64 MiB): its sizes come from a range's
    // counts, and its rows are made at the daemon's first report, so a
    // larger one is never made and keeps no states.
    static constexpr uint64_t kMaxWords = uint64_t{1} << 24;

    EPIMSMBitMatrix() = default;
    EPIMSMBitMatrix(const EPIMSMBitMatrix&) = delete;
    EPIMSMBitMatrix& operator=(const EPIMSMBitMatrix&) = delete;

    // Drops every bit; storage is made again on the next write.
    void SetSize(uint32_t rows, uint32_t columns);
    void Clear() { m_storage.clear(); }
    uint32_t GetRows() const { return m_rows; }
    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetWordsPerRow() const { return static_cast<uint32_t>((uint64_t{m_columns} + 31) / 32); }
    // Words of the allocated rows (0 before the first write).
    uint64_t GetWordCount() const;
    // 0 where nothing is stored.
    uint32_t GetWord(uint64_t index) const;
    // Ignored with 0 columns or past the allocated words.
    void SetWord(uint64_t index, uint32_t value);
    bool TestBit(uint32_t row, uint32_t column) const;
    // False, changing nothing, outside the matrix.
    bool SetBit(uint32_t row, uint32_t column, bool on);
    // Every bit of every row; the bits past the last column stay 0.
    bool Fill(bool on);

private:
    using Row = std::unique_ptr<uint32_t[]>;
    void Allocate();
    const uint32_t* RowAt(uint32_t row) const
    {
        return row < m_storage.size() ? m_storage[row].get() : nullptr;
    }

    uint32_t m_rows = 0;
    uint32_t m_columns = 0;
    std::vector<Row> m_storage;  // empty until the first write; an entry may be null
};

}  // namespace ePIMSM
