// Archives of the port configuration's messages: one for writing, one for
// reading a body the host handed over (an absent or negative-length body
// reads as empty), and what an archive holds.
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"

namespace PortConfigArchive {

inline EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

inline EmProto_EArchive Loading(int32_t length, const uint8_t* body)
{
    EmProto_EArchive ar;
    ar.SetBuffer(length > 0 && body != nullptr ? static_cast<unsigned>(length) : 0u, body, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

inline EmProto_EArchive Loading(const EmProto_EBlob& data)
{
    EmProto_EArchive ar;
    ar.SetBuffer(data, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// What an archive holds, as a blob and as bytes.
inline EmProto_EBlob BlobOf(const EmProto_EArchive& ar)
{
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    return blob;
}

inline std::vector<uint8_t> BytesOf(const EmProto_EArchive& ar)
{
    const EmProto_EBlob blob = BlobOf(ar);
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

}  // namespace PortConfigArchive
