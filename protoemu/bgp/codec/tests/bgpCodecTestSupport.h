// Byte builders and readers of the codec tests.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eBGPOvOSMessage.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace bgpcodec_test {

inline EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

inline std::vector<uint8_t> Bytes(const EmProto_EBlob& blob)
{
    return std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// "06 00 0D" -> bytes.
inline std::vector<uint8_t> Hex(const std::string& text)
{
    std::istringstream in(text);
    std::vector<uint8_t> out;
    std::string byte;
    while (in >> byte) out.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

// `n` bytes of the blob from `from`.
inline std::vector<uint8_t> At(const EmProto_EBlob& b, unsigned from, unsigned n)
{
    return std::vector<uint8_t>(b.GetData() + from, b.GetData() + from + n);
}

inline uint16_t U16(const EmProto_EBlob& b, unsigned at)
{
    return static_cast<uint16_t>(b.GetData()[at] << 8 | b.GetData()[at + 1]);
}

inline uint32_t U32(const EmProto_EBlob& b, unsigned at)
{
    return static_cast<uint32_t>(U16(b, at)) << 16 | U16(b, at + 2);
}

// A distinguisher (or target) value of type 0, 1 or 2.
inline EVPN::ConfigRouteDistinguisher Rd(uint16_t type, uint32_t as, const EmProto_EIPAddress& ip, uint32_t assigned)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetType(type);
    if (type == 1) {
        rd.SetIpAddress(ip);
    } else {
        rd.SetAsNumber(as);
    }
    rd.SetAssignedNumber(assigned);
    return rd;
}

inline EmProto_EComponentId Ids(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

// The property every encoder keeps: what it returns is the blob's
// capacity, the bytes it wrote, and what both header lengths state.
inline ::testing::AssertionResult WholeMessage(const EmProto_EBlob& blob, unsigned returned)
{
    if (returned == 0) return ::testing::AssertionFailure() << "refused";
    if (blob.GetCapacity() != returned || blob.GetSize() != returned) {
        return ::testing::AssertionFailure() << "returned " << returned << ", capacity " << blob.GetCapacity()
                                             << ", written " << blob.GetSize();
    }
    if (blob.GetData()[0] != OV_APP_BGP) return ::testing::AssertionFailure() << "application byte";
    if (U16(blob, OV_BGP_OFF_FRAME_LENGTH) != returned - 4 || U16(blob, OV_BGP_OFF_LENGTH) != returned - 4) {
        return ::testing::AssertionFailure() << "header states " << U16(blob, OV_BGP_OFF_FRAME_LENGTH) << "/"
                                             << U16(blob, OV_BGP_OFF_LENGTH) << " for " << returned << " bytes";
    }
    return ::testing::AssertionSuccess();
}

// The first payload byte of a message with an id list.
inline unsigned PayloadAt(const EmProto_EBlob& blob) { return OV_BGP_OFF_IDS + 4 * U32(blob, OV_BGP_OFF_ID_COUNT); }

}  // namespace bgpcodec_test
