/*
 * Checks 128-bit unsigned arithmetic and its text forms against known answers. The first tests use
 * hand-picked limits: zero, all ones, carries between the two 64-bit halves, and division whose
 * outputs are its inputs. The last test reads a table of operations and dispatches each row on its
 * first column, comparing results as hex or formatted text. It counts the rows it understood, so
 * the table and the dispatch must stay in step.
 */
#include <gtest/gtest.h>

#include "MVCompositeUInt.h"
#include "MVTestUtil.h"
#include "MVValue.h"
#include "MVValueStorages.h"

using namespace mvtest;

namespace {

std::string Decimal(const U128& v)
{
    // The largest value, 2^128 - 1, has 39 decimal digits, so 40 bytes hold it with its
    // terminator.
    char buffer[40];
    MVInternals::WriteDecimalToBuffer(v, buffer);
    return buffer;
}

TEST(CompositeUInt, DivisionEdgeCases)
{
    // Dividing by zero is defined here: 5 / 0 gives quotient 0 and remainder 0. The sixth row has
    // a divisor of 2^64 + 1, which divides 2^128 - 1 exactly into 2^64 - 1.
    struct Case {
        U128 a, b, q, r;
    } cases[] = {
        {U128(100), U128(7), U128(14), U128(2)},
        {U128(7), U128(100), U128(0), U128(7)},
        {U128(0), U128(5), U128(0), U128(0)},
        {U128(5), U128(0), U128(0), U128(0)},
        {~U128(), U128(3), U128(0x5555555555555555ull, 0x5555555555555555ull), U128(0)},
        {~U128(), U128(1, 1), U128(~0ull), U128(0)},
        {~U128(), ~U128(), U128(1), U128(0)},
    };
    for (const Case& c : cases) {
        // Both outputs start at 9, a value no row expects, so a division that leaves one unwritten
        // fails.
        U128 q(9), r(9);
        MVUtils::CompositeUInt_divide(c.a, c.b, q, r);
        EXPECT_EQ(ToHex32(q), ToHex32(c.q)) << ToHex32(c.a) << " / " << ToHex32(c.b);
        EXPECT_EQ(ToHex32(r), ToHex32(c.r));
    }
}

TEST(CompositeUInt, DivisionInPlace)
{
    // The outputs are the operands themselves, so the divide must finish reading a and b before it
    // overwrites them.
    U128 a(0, 100), b(7);
    MVUtils::CompositeUInt_divide(a, b, a, b);
    EXPECT_EQ(a, U128(14));
    EXPECT_EQ(b, U128(2));
}

TEST(CompositeUInt, CarriesAndOrdering)
{
    EXPECT_EQ(U128(~0ull) + U128(1), U128(1, 0));
    EXPECT_EQ(~U128() + U128(1), U128());
    EXPECT_EQ(U128() - U128(1), ~U128());
    EXPECT_EQ(-U128(1), ~U128());
    EXPECT_EQ(-U128(), U128());
    EXPECT_TRUE(U128(0, ~0ull) < U128(1, 0));
    EXPECT_EQ(U128(1) << 127, U128(1ull << 63, 0));
    EXPECT_EQ((U128(1) << 127) >> 127, U128(1));
    EXPECT_EQ(U128(0xF0, 0) >> 4, U128(0xF, 0));
    EXPECT_EQ(U128(1, 0) >> 1, U128(0, 1ull << 63));
}

TEST(CompositeUInt, DecimalTextPrintsLowerGroupsWithZeros)
{
    EXPECT_EQ(Decimal(U128()), "0");
    EXPECT_EQ(Decimal(~U128()), "340282366920938463463374607431768211455");
    EXPECT_EQ(Decimal(U128(1, 0)), "18446744073709551616");
    EXPECT_EQ(Decimal(U128(1, 0) * U128(100000000)), "1844674407370955161600000000");
}

TEST(CompositeUInt, HighBit)
{
    // Zero has no set bit and gives -1; otherwise the result counts from bit 0.
    EXPECT_EQ(MVValue::GetHighBit(0u), -1);
    EXPECT_EQ(MVValue::GetHighBit(1u), 0);
    EXPECT_EQ(MVValue::GetHighBit(0x80000000u), 31);
    EXPECT_EQ(MVValue::GetHighBit(0ull), -1);
    EXPECT_EQ(MVValue::GetHighBit(1ull << 40), 40);
    EXPECT_EQ(MVValue::GetHighBit(U128(1, 0)), 64);
    EXPECT_EQ(MVValue::GetHighBit(U128()), -1);
}

// Reference results computed once with Python integers (tests/data).
TEST(CompositeUInt, MatchesReferenceTable)
{
    auto cases = ReadCases("u128_cases.txt");
    // Stops here if the table came back short, since the loop would otherwise pass with little or
    // nothing checked.
    ASSERT_GT(cases.size(), 1000u);
    int checked = 0;
    for (const auto& c : cases) {
        const std::string& op = c[0];
        if (op == "dec") {
            EXPECT_EQ(Decimal(Hex128(c[1])), c[2]);
            EXPECT_EQ(MVValue(Hex128(c[1])).Format(MVValueConstants::kDecimal), c[2]);
        } else if (op == "hex") {
            EXPECT_EQ(MVValue(Hex128(c[1])).Format(MVValueConstants::kHex), c[2]);
        } else if (op == "fixed2") {
            EXPECT_EQ(MVValue(Hex128(c[1])).Format(MVValueConstants::kDecimalFixed2), c[2]);
        } else if (op == "highbit") {
            EXPECT_EQ(MVValue::GetHighBit(Hex128(c[1])), std::stoi(c[2]));
        } else if (op == "add") {
            EXPECT_EQ(ToHex32(Hex128(c[1]) + Hex128(c[2])), c[3]);
        } else if (op == "sub") {
            EXPECT_EQ(ToHex32(Hex128(c[1]) - Hex128(c[2])), c[3]);
        } else if (op == "mul") {
            EXPECT_EQ(ToHex32(Hex128(c[1]) * Hex128(c[2])), c[3]);
        } else if (op == "div") {
            U128 q, r;
            MVUtils::CompositeUInt_divide(Hex128(c[1]), Hex128(c[2]), q, r);
            EXPECT_EQ(ToHex32(q), c[3]) << c[1] << " / " << c[2];
            EXPECT_EQ(ToHex32(r), c[4]);
        } else if (op == "ipv6") {
            EXPECT_EQ(MVValue(Hex128(c[1])).Format(MVValueConstants::kIpv6), c[2]);
        } else {
            // An unknown operation skips the count below, so the final comparison fails instead of
            // ignoring the row.
            continue;
        }
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(cases.size()));
}

}  // namespace
