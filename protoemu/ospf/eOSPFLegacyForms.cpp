#include "eOSPFLegacyForms.h"

#include <arpa/inet.h>

#include <cstring>

#include "eArchive.h"
#include "eIEEFloat.h"

namespace EOSPFLegacy {

void WriteRouterId(EmProto_EArchive& ar, uint32_t networkOrderId)
{
    ar << 1u << static_cast<uint32_t>(ntohl(networkOrderId));
}

uint32_t ReadRouterId(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    const uint32_t value = ar.GetUnsigned();
    if (version == 1) return htonl(value);
    if (version == 0x1100) {
        // The older form keeps the first octet in the least significant bits.
        const unsigned char octets[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                         static_cast<unsigned char>(value >> 16),
                                         static_cast<unsigned char>(value >> 24)};
        uint32_t id = 0;
        std::memcpy(&id, octets, sizeof id);
        return id;
    }
    EMPROTO_SERIALIZE_ERROR("EOSPFLSAHeader::SerializeIn");
}

TERecord ReadTERecord(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EOSPFTrafficEngineering::SerializeIn";
    TERecord record;
    const uint32_t version = ar.GetUnsigned();
    int32_t metric = 0;
    EIEEFloat maxBandwidth, maxReservable;
    if (version == 1 || version == 0x1102002) {
        ar >> maxBandwidth >> maxReservable;
        // Always eight priorities (RFC 3630 2.5.8), whatever count precedes them.
        ar.GetUnsigned();
        for (unsigned priority = 0; priority < EmProto_ETrafficEngineeringData::kPriorities; ++priority) {
            EIEEFloat unreserved;
            ar >> unreserved;
            record.data.SetUnreservedBandwidth(priority, unreserved);
        }
        ar >> record.enabled >> record.legacyValue >> metric;
    } else if (version == 0x1102001) {
        ar >> record.enabled >> record.legacyValue >> metric;
        EmProto_EBlob bytes;
        ar >> bytes;
        if (bytes.GetSize() >= 4) maxBandwidth.FromBlob(bytes, 0);
        ar >> bytes;
        if (bytes.GetSize() >= 4) maxReservable.FromBlob(bytes, 0);
    } else {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    record.data.SetTEMetric(static_cast<unsigned>(metric));
    record.data.SetMaxBandwidth(maxBandwidth);
    record.data.SetMaxReservableBandwidth(maxReservable);
    return record;
}

}  // namespace EOSPFLegacy
