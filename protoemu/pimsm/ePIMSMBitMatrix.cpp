#include "ePIMSMBitMatrix.h"

namespace ePIMSM {

namespace {

constexpr uint32_t Mask(uint32_t column) { return 0x80000000u >> (column % 32); }

}  // namespace

void EPIMSMBitMatrix::SetSize(uint32_t rows, uint32_t columns)
{
    m_storage.clear();
    m_rows = rows;
    m_columns = columns;
}

void EPIMSMBitMatrix::Allocate()
{
    const uint32_t words = GetWordsPerRow();
    if (uint64_t{m_rows} * words > kMaxWords) return;
    m_storage.resize(m_rows);
    for (Row& row : m_storage) row.reset(new uint32_t[words]());
}

uint64_t EPIMSMBitMatrix::GetWordCount() const
{
    return static_cast<uint64_t>(GetWordsPerRow()) * m_storage.size();
}

uint32_t EPIMSMBitMatrix::GetWord(uint64_t index) const
{
    const uint32_t words = GetWordsPerRow();
    if (words == 0 || m_storage.empty()) return 0;
    const uint64_t row = index / words;
    if (row >= m_storage.size() || m_storage[row] == nullptr) return 0;
    return m_storage[row][index % words];
}

void EPIMSMBitMatrix::SetWord(uint64_t index, uint32_t value)
{
    const uint32_t words = GetWordsPerRow();
    if (words == 0) return;
    if (m_storage.empty()) Allocate();
    if (m_storage.empty()) return;
    const uint64_t row = index / words;
    if (row >= m_storage.size() || m_storage[row] == nullptr) return;
    m_storage[row][index % words] = value;
}

bool EPIMSMBitMatrix::TestBit(uint32_t row, uint32_t column) const
{
    const uint32_t* bits = RowAt(row);
    if (bits == nullptr || column >= m_columns) return false;
    return (bits[column / 32] & Mask(column)) != 0;
}

bool EPIMSMBitMatrix::SetBit(uint32_t row, uint32_t column, bool on)
{
    if (row >= m_rows) return false;
    if (m_storage.empty()) Allocate();
    if (m_storage.empty()) return false;
    uint32_t* bits = row < m_storage.size() ? m_storage[row].get() : nullptr;
    if (bits == nullptr || column >= m_columns) return false;
    uint32_t& word = bits[column / 32];
    word = on ? word | Mask(column) : word & ~Mask(column);
    return true;
}

bool EPIMSMBitMatrix::Fill(bool on)
{
    if (m_columns == 0) return true;
    if (m_storage.empty()) Allocate();
    if (m_storage.empty()) return true;
    const uint32_t words = GetWordsPerRow();
    const uint32_t spare = m_columns % 32;
    bool whole = true;
    for (Row& row : m_storage) {
        if (row == nullptr) {
            whole = false;
            continue;
        }
        row.reset(new uint32_t[words]());
        if (!on) continue;
        for (uint32_t w = 0; w < words; ++w) row[w] = 0xFFFFFFFFu;
        if (spare != 0) row[words - 1] = ~(0xFFFFFFFFu >> spare);
    }
    return whole;
}

}  // namespace ePIMSM
