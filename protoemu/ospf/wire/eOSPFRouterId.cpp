/*
 * Holds a four-octet router id as one word in network byte order and converts it to and from IP
 * addresses, host-order numbers, wire bytes and the archive. The IP address conversions copy the
 * word's memory as it stands; the host-order pair does the byte swapping. The archive rows go
 * through that pair, so they deal in plain numbers.
 */
#include "eOSPFRouterId.h"

#include <arpa/inet.h>

#include <cstring>

#include "eArchive.h"
#include "eOSPFCodecSupport.h"

void EOSPFRouterId::FromIPAddress(const EmProto_EIPAddress& address)
{
    // Four bytes are read whatever the family, so the address has to hold at least that many.
    std::memcpy(&m_word, address.GetAddressBytes(), 4);
}

EmProto_EIPAddress EOSPFRouterId::ToIPAddress() const
{
    return EmProto_EIPAddress(&m_word, EmProto_EIPAddress::kFamilyIPv4);
}

uint32_t EOSPFRouterId::GetHostOrder() const { return ntohl(m_word); }

void EOSPFRouterId::SetHostOrder(uint32_t value) { m_word = htonl(value); }

const EmProto_eHal::ConfigFields<EOSPFRouterId>& EOSPFRouterId::Fields()
{
    using R = EOSPFRouterId;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older word is read as version 1; the current one is version 2.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionLegacy, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        // The text its readers have always printed.
        .readFunction = "EOSPFLSAHeader::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&R::GetHostOrder, &R::SetHostOrder>("id").Archived(2),
        // The older form kept the word in the memory order of a
        // little-endian host: the first octet is the least significant.
        F::Hook("littleEndianId", [](R& id, EmProto_EArchive& ar) {
            const uint32_t v = ar.GetUnsigned();
            id.SetHostOrder(((v & 0xFF) << 24) | ((v & 0xFF00) << 8) | ((v >> 8) & 0xFF00) | (v >> 24));
        }).Archived(1, 1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

unsigned EOSPFRouterId::Encode(EmProto_EBlob& blob, unsigned position) const
{
    auto w = EOSPFCodec::WriterAt(blob, position, 4);
    EOSPFCodec::Id(w, m_word);
    return 4;
}

EmProto_EBlob EOSPFRouterId::ToBlob() const
{
    EmProto_EBlob blob;
    Encode(blob, 0);
    return blob;
}

unsigned EOSPFRouterId::Decode(const EmProto_EBlob& blob, unsigned position)
{
    auto r = EOSPFCodec::ReaderAt(blob, position);
    if (!EOSPFCodec::Id(r, m_word)) {
        // A failed read clears the id, so no earlier value survives, and the 0 returned tells the
        // caller.
        m_word = 0;
        return 0;
    }
    return 4;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFRouterId& id)
{
    id.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFRouterId& id)
{
    id.SerializeIn(ar);
    return ar;
}
