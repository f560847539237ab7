// The learned-state bit matrix against a plain model of its bits, and the
// word values a client reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ePIMSMBitMatrix.h"

using ePIMSM::EPIMSMBitMatrix;

namespace {

// The model: rows x columns bits, and whether storage exists.
struct Model {
    uint32_t rows = 0, columns = 0;
    bool allocated = false;
    std::vector<bool> bits;
    void Allocate()
    {
        if (!allocated) bits.assign(static_cast<std::size_t>(rows) * columns, false);
        allocated = true;
    }
    uint32_t Words() const { return (columns + 31) / 32; }
    uint32_t Word(uint64_t k) const
    {
        if (!allocated || Words() == 0) return 0;
        const uint64_t row = k / Words(), first = (k % Words()) * 32;
        uint32_t w = 0;
        for (uint32_t b = 0; b < 32; ++b) {
            if (first + b < columns && bits[row * columns + first + b]) w |= 0x80000000u >> b;
        }
        return w;
    }
    void SetWordBits(uint64_t k, uint32_t value)
    {
        const uint64_t row = k / Words(), first = (k % Words()) * 32;
        for (uint32_t b = 0; b < 32; ++b) {
            if (first + b < columns) bits[row * columns + first + b] = (value & (0x80000000u >> b)) != 0;
        }
    }
};

void ExpectSame(const EPIMSMBitMatrix& m, const Model& model, const char* step)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(m.GetWordCount(), model.allocated ? uint64_t{model.Words()} * model.rows : 0);
    for (uint64_t k = 0; k < m.GetWordCount(); ++k) {
        // Words set whole may carry bits past the last column; the model
        // reads them as 0, so compare the column bits only.
        const uint32_t spare = model.columns % 32;
        const bool last = (k % model.Words()) == model.Words() - 1;
        const uint32_t mask = last && spare != 0 ? ~(0xFFFFFFFFu >> spare) : 0xFFFFFFFFu;
        ASSERT_EQ(m.GetWord(k) & mask, model.Word(k)) << "word " << k;
    }
    for (uint32_t r = 0; r < model.rows; ++r) {
        for (uint32_t c = 0; c < model.columns; ++c) {
            ASSERT_EQ(m.TestBit(r, c), model.allocated && model.bits[std::size_t{r} * model.columns + c])
                << r << "," << c;
        }
    }
}

}  // namespace

TEST(PIMSMBitMatrix, RandomOperationsAgreeWithAPlainModel)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        EPIMSMBitMatrix m;
        Model model;
        model.rows = random() % 5;
        model.columns = random() % 100;
        m.SetSize(model.rows, model.columns);
        ExpectSame(m, model, "sized");
        for (int op = 0; op < 60; ++op) {
            const uint32_t r = random() % (model.rows + 2), c = random() % (model.columns + 40);
            switch (random() % 5) {
            case 0:
            case 1: {
                const bool on = random() % 2 == 0;
                const bool inside = r < model.rows && c < model.columns;
                EXPECT_EQ(m.SetBit(r, c, on), inside);
                if (r < model.rows) model.Allocate();
                if (inside) model.bits[std::size_t{r} * model.columns + c] = on;
                break;
            }
            case 2: {
                const bool on = random() % 3 == 0;
                EXPECT_TRUE(m.Fill(on));
                if (model.columns != 0) {
                    model.Allocate();
                    model.bits.assign(model.bits.size(), on);
                }
                break;
            }
            case 3: {
                const uint64_t k = random() % (uint64_t{model.Words()} * model.rows + 3);
                const uint32_t value = static_cast<uint32_t>(random());
                m.SetWord(k, value);
                if (model.columns != 0) {
                    model.Allocate();
                    if (k < uint64_t{model.Words()} * model.rows) model.SetWordBits(k, value);
                }
                break;
            }
            default:
                m.Clear();
                model.allocated = false;
                break;
            }
            ExpectSame(m, model, "operation");
        }
    }
}

TEST(PIMSMBitMatrix, ThreeRowsOfFortyColumnsHoldTwoWordsEach)
{
    EPIMSMBitMatrix m;
    m.SetSize(3, 40);
    EXPECT_EQ(m.GetWordCount(), 0u);
    ASSERT_TRUE(m.SetBit(1, 0, true));
    EXPECT_EQ(m.GetWordCount(), 6u);
    EXPECT_EQ(m.GetWord(2), 0x80000000u);
    ASSERT_TRUE(m.SetBit(1, 39, true));
    EXPECT_EQ(m.GetWord(3), 0x01000000u);
    EXPECT_FALSE(m.SetBit(3, 0, true));
    EXPECT_FALSE(m.SetBit(0, 40, true));
    ASSERT_TRUE(m.Fill(true));
    for (uint64_t k = 0; k < 6; ++k) EXPECT_EQ(m.GetWord(k), k % 2 == 0 ? 0xFFFFFFFFu : 0xFF000000u) << k;
    m.SetSize(3, 40);
    EXPECT_EQ(m.GetWordCount(), 0u);
    EXPECT_FALSE(m.TestBit(1, 0));
}

TEST(PIMSMBitMatrix, FirstWordWriteAllocatesTheRow)
{
    EPIMSMBitMatrix m;
    m.SetSize(1, 33);
    m.SetWord(0, 0x12345678u);
    EXPECT_EQ(m.GetWordCount(), 2u);
    EXPECT_EQ(m.GetWord(0), 0x12345678u);
    EXPECT_EQ(m.GetWord(1), 0u);
}

TEST(PIMSMBitMatrix, NoColumnsNeverAllocates)
{
    EPIMSMBitMatrix m;
    m.SetSize(4, 0);
    m.SetWord(0, 1);
    EXPECT_TRUE(m.Fill(true));
    EXPECT_EQ(m.GetWordCount(), 0u);
    EXPECT_EQ(m.GetWord(0), 0u);
}

TEST(PIMSMBitMatrix, AMatrixPastItsLimitIsNeverMade)
{
    // A range of 2^32 - 1 sources and groups: the daemon's report sets
    // nothing and allocates nothing.
    EPIMSMBitMatrix m;
    m.SetSize(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_FALSE(m.SetBit(5, 5, true));
    m.SetWord(0, 1);
    EXPECT_TRUE(m.Fill(true));
    EXPECT_EQ(m.GetWordCount(), 0u);
    // One word past the limit in a single row.
    m.SetSize(1, static_cast<uint32_t>(EPIMSMBitMatrix::kMaxWords * 32 + 1));
    EXPECT_FALSE(m.SetBit(0, 0, true));
    EXPECT_EQ(m.GetWordCount(), 0u);
}
