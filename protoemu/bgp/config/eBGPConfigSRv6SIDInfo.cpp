/*
 * One static field table drives both archive directions, while Encode lays the same values out as
 * a fixed record of bytes for a blob. The two layouts are independent: the archive goes by the
 * table's rows, the record by the offsets in SRv6SIDInfoRecord. A field added to the class
 * therefore has to be entered in both places.
 */
#include "eBGPConfigSRv6SIDInfo.h"

#include <cstring>

#include "eArchive.h"
#include "eBGPBlobBytes.h"
#include "eBlob.h"

namespace EBGP {

namespace {

// An IPv6 address as its 16 bytes, an IPv4 one as its 4 and 12 zeros.
void PutAddress(uint8_t* at, const EmProto_EIPAddress& a)
{
    // The clear comes first because an IPv4 copy fills just bytes 0 to 3 and would leave 4 to 15
    // as they were.
    std::memset(at, 0, SRv6SIDInfoRecord::kAddressSize);
    std::memcpy(at, a.GetAddressBytes(), a.IsIPv6() ? SRv6SIDInfoRecord::kAddressSize : 4);
}

}  // namespace

const EmProto_eHal::ConfigFields<eBGPConfigSRv6SIDInfo>& eBGPConfigSRv6SIDInfo::Fields()
{
    using R = eBGPConfigSRv6SIDInfo;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::eBGPConfigSRv6SIDInfo::SerializeIn",
        .version = kVersion,
        .file = "bgp/eBGPConfigSRv6SIDInfo",
        .line = 117,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_value1>("value1").Archived(1),
        F::Member<&R::m_value2>("value2").Archived(1),
        F::Member<&R::m_sid>("sid").Archived(1),
        F::Member<&R::m_value3>("value3").Archived(1),
        F::Member<&R::m_value4>("value4").Archived(1),
        F::Member<&R::m_value5>("value5").Archived(1),
        F::Member<&R::m_value6>("value6").Archived(1),
        F::Member<&R::m_value7>("value7").Archived(1),
        F::Member<&R::m_secondAddress>("secondAddress").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

unsigned eBGPConfigSRv6SIDInfo::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    using W = SRv6SIDInfoRecord;
    // The array starts uninitialised, so the writes below have to cover all kSize bytes before
    // PutBytes hands it on.
    uint8_t record[W::kSize];
    record[W::kValue2] = m_value2;
    PutAddress(record + W::kSid, m_sid);
    record[W::kValue1] = m_value1;
    record[W::kValue7] = m_value7;
    record[W::kValue3] = m_value3;
    record[W::kValue6] = m_value6;
    record[W::kValue4] = m_value4 ? 1 : 0;
    // Low byte first, whatever the host's own order: 0x11223344 goes out as 44 33 22 11.
    for (unsigned i = 0; i < 4; ++i) record[W::kValue5 + i] = static_cast<uint8_t>(m_value5 >> (8 * i));
    PutAddress(record + W::kSecondAddress, m_secondAddress);
    PutBytes(blob, offset, record, W::kSize);
    return W::kSize;
}

void eBGPConfigSRv6SIDInfo::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void eBGPConfigSRv6SIDInfo::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
