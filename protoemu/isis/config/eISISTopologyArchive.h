// Archive pieces the simulated-topology classes share: retired words that
// are read and dropped, and octet lists whose count is a single octet.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eArchive.h"

namespace EISISTopologyArchive {

inline constexpr unsigned kMaxOctets = 255;

// A retired word: written as a zero value by the writers, read and dropped.
template <class T>
void Skip(EmProto_EArchive& ar)
{
    EmProto_ReadFromArchive<T>(ar);
}

// The count (one octet), then the octets; never more than the count can say.
inline void WriteOctets(EmProto_EArchive& ar, const std::vector<uint8_t>& octets)
{
    const unsigned count = std::min<unsigned>(static_cast<unsigned>(octets.size()), kMaxOctets);
    ar << static_cast<uint8_t>(count);
    for (unsigned i = 0; i < count; ++i) ar << octets[i];
}

// A count that does not fit its octet, or promises more than is left, is
// the serialise error of `reader`.
inline void ReadOctets(EmProto_EArchive& ar, std::vector<uint8_t>& octets, const char* reader)
{
    const unsigned count = ar.GetCount(reader);
    if (count > kMaxOctets) EMPROTO_SERIALIZE_ERROR(reader);
    octets.clear();
    for (unsigned i = 0; i < count; ++i) octets.push_back(EmProto_ReadFromArchive<uint8_t>(ar));
}

}  // namespace EISISTopologyArchive
