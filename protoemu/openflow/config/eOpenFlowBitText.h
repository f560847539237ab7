// Bit sets as the trigger parameters carry them: a text of exactly N
// characters "0" and "1", bit N - 1 first. A reader takes the first N
// characters (a shorter text fills the lowest bits, an empty one is 0) and
// raises std::invalid_argument for any other character among them.
#pragma once

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <string>

#include "eArchive.h"
#include "eConfigFields.h"

namespace OpenFlow {

template <size_t N>
std::bitset<N> BitsFromText(const std::string& text)
{
    return std::bitset<N>(text, 0, std::min(N, text.size()));
}

struct BitText {
    template <class C, size_t N, std::bitset<N> C::*M>
    static void WriteBits(const C& c, EmProto_EArchive& ar)
    {
        ar << (c.*M).to_string();
    }
    template <class C, size_t N, std::bitset<N> C::*M>
    static void ReadBits(C& c, EmProto_EArchive& ar)
    {
        std::string text;
        ar >> text;
        c.*M = BitsFromText<N>(text);
    }
    // A member bit set.
    template <class C, size_t N, std::bitset<N> C::*M>
    static constexpr EmProto_eHal::ConfigField<C> BitsRow(const char* name)
    {
        return EmProto_eHal::ConfigRows<C>::template Member<M>(name)
            .Through(&WriteBits<C, N, M>, &ReadBits<C, N, M>)
            .Archived(1);
    }

    template <class C, size_t N, auto M, size_t I>
    static void WriteWord(const C& c, EmProto_EArchive& ar)
    {
        ar << std::bitset<N>((c.*M)[I]).to_string();
    }
    template <class C, size_t N, auto M, size_t I>
    static void ReadWord(C& c, EmProto_EArchive& ar)
    {
        std::string text;
        ar >> text;
        (c.*M)[I] = static_cast<uint32_t>(BitsFromText<N>(text).to_ulong());
    }
    // The low N bits of word I of a member array, archived only: the
    // array's own row copies and lists it.
    template <class C, size_t N, auto M, size_t I>
    static constexpr EmProto_eHal::ConfigField<C> WordRow(const char* name)
    {
        return EmProto_eHal::ConfigRows<C>::Hook(name, &ReadWord<C, N, M, I>, &WriteWord<C, N, M, I>).Archived(1);
    }
};

}  // namespace OpenFlow
