// EVPN traffic label responses (AFI 25, SAFI 70, kinds 108 to 113): each
// record's fields into a fixed-size entry and its element, 500 to a batch.
#include <cstring>

#include "eBGPLabelBatch.h"
#include "eBGPLearnedCells.h"
#include "eBGPLearnedInfo.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load16;
using EmProto_Wire::Load32;
using EmProto_Wire::Load64;
using namespace EBGPLearned;

namespace {

// A label record's fields, with its addresses, MAC, distinguisher and the
// value list it ends with.
class Fields : public RecordFields {
public:
    // `dropped` counts the values past ten.
    Fields(EWireReader& in, uint32_t& dropped) : RecordFields(in), m_dropped(dropped) {}
    // 16 address bytes: IPv4 in the first 4 (as a number), else IPv6.
    void Address(bool v4, uint32_t& ipv4, ov_bgp_u128& ipv6)
    {
        // The bytes go through a local buffer, so a short read returns with both outputs
        // untouched. The record's reader finds the failure later through Ok().
        uint8_t bytes[16] = {};
        if (!m_in.Bytes(bytes, sizeof bytes)) return;
        // 16 bytes are consumed for either family. An IPv4 address such as C0 00 02 01 becomes
        // 0xC0000201, and the 12 bytes after it are ignored.
        if (v4) {
            ipv4 = Load32(bytes);
        } else {
            ipv6 = {Load64(bytes), Load64(bytes + 8)};
        }
    }
    uint64_t Mac()
    {
        uint8_t mac[OV_BGP_EVPN_MAC_LEN] = {};
        m_in.Bytes(mac, sizeof mac);
        uint64_t v = 0;
        // The first byte ends up most significant: 00:11:22:33:44:55 becomes 0x001122334455. A
        // failed read is left to the Ok() at the record's end.
        for (uint8_t b : mac) v = v << 8 | b;
        return v;
    }
    // A route distinguisher's assigned number (type 0: 32 bits, else 16).
    uint32_t RdAssigned()
    {
        uint8_t rd[OV_BGP_RD_LEN] = {};
        if (!m_in.Bytes(rd, sizeof rd)) return 0;
        // Type 0 with 00 00 FD E8 00 00 00 64 takes the last four bytes, giving 100. Type 1 with
        // 00 01 0A 00 00 01 00 64 takes only the last two, also 100.
        return Load16(rd) == 0 ? Load32(rd + 4) : Load16(rd + 6);
    }
    // The value list every record ends with: the count kept (at most ten),
    // the values into `slots`, and the final word.
    bool Values(ov_bgp_u128 (&slots)[OV_BGP_LABEL_VALUE_SLOTS], uint32_t& count, uint32_t& finalWord)
    {
        const uint32_t values = U32Le();
        // Dividing what is left avoids the overflow that values * 16 could have. With 40 bytes
        // left, a count of 2 passes and 3 is refused before any value is read.
        if (!Ok() || values > m_in.Left() / 16) return false;
        for (uint32_t i = 0; i < values; ++i) {
            uint8_t bytes[16];
            m_in.Bytes(bytes, sizeof bytes);
            // Values past the slots are still read, since the final word lies behind the whole
            // list.
            if (i < OV_BGP_LABEL_VALUE_SLOTS) slots[i] = {Load64(bytes), Load64(bytes + 8)};
        }
        count = values < OV_BGP_LABEL_VALUE_SLOTS ? values : OV_BGP_LABEL_VALUE_SLOTS;
        // The counter belongs to the caller and sums over the records of an answer: 13 values give
        // a count of 10 and add 3 here.
        m_dropped += values - count;
        Skip(1);
        finalWord = U32Le();
        return Ok();
    }

private:
    uint32_t& m_dropped;
};

}  // namespace

// Shared walk of the EVPN label kinds. `read` decodes what is particular to a kind, in wire order,
// and returns false when the record is cut short; the value list is read here because each kind
// ends with one.
template <class Entry, class Wide, class Read>
void EBGPLearnedInfo::EvpnLabels(Routes& in, const BGPLearnedInfoHeader& header, int kind, Read read)
{
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    LabelBatch<Entry, Wide> batch(PortNumber(), path, header.clientNumber, kind);
    uint32_t dropped = 0;
    for (uint32_t n = 0; n < header.count; ++n) {
        // The object is new for each record but works on the shared reader, so a record starts
        // where the previous one stopped.
        Fields f(in, dropped);
        // Values() runs only when `read` succeeded. Records carry no length of their own, so after
        // a failure the next start is unknown and the walk ends.
        const bool whole = batch.TryAdd(
            [&](Entry& e, Wide& w) { return read(f, e, w) && f.Values(w.values, e.value_count, e.final_word); });
        if (!whole) break;
    }
    // One line is traced for the whole answer, not one per record.
    if (dropped != 0) {
        TraceLine(kTraceDropped, "BGP learned information: " + std::to_string(dropped) +
                                     " values past ten of EVPN label records dropped\n");
    }
    // The batch is sent after an early break too. The argument is 1 only when the header announced
    // no records, so an answer that announced some but was cut short still passes 0.
    batch.Send(header.count == 0 ? 1 : 0);
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseEvpn108(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    using Entry = ov_bgp_label_evpn108;
    using Wide = ov_bgp_label_evpn108_wide;
    // The statements follow the wire order and each moves the reader, so none can be reordered or
    // dropped without shifting the fields behind it.
    EvpnLabels<Entry, Wide>(in, header, 108, [](Fields& f, Entry& e, Wide& w) {
        f.Skip(4);
        // The MAC sits in the low half of the 128-bit value, with the high half zero.
        w.mac = {0, f.Mac()};
        f.Skip(11);
        const bool v4 = f.U8() == OV_BGP_EVPN_FAMILY_BYTE_IPV4;
        e.family = v4 ? 0 : 1;
        f.Address(v4, e.ipv4, w.ipv6);
        e.label = f.U32();
        e.byte_value = f.U8();
        f.Skip(14);
        e.value16 = f.U16();
        e.flag = f.U8() != 0 ? 1 : 0;
        e.value32 = f.U32();
        // A byte of 1 says that four more bytes follow. With another value nothing follows, the
        // field is not assigned and the next read starts right after the byte.
        if (f.U8() == 1) e.value_a = f.U32();
        if (f.U8() == 1) e.value_b = f.U32();
        f.Skip(5);
        return f.Ok();
    });
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseEvpn109(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    using Entry = ov_bgp_label_evpn109;
    using Wide = ov_bgp_label_evpn_ip_wide;
    EvpnLabels<Entry, Wide>(in, header, 109, [](Fields& f, Entry& e, Wide& w) {
        f.Skip(16);
        e.rd_assigned = f.RdAssigned();
        e.byte1 = f.U8();
        e.value1 = f.U32();
        e.byte2 = f.U8();
        e.value2 = f.U32();
        // This kind's byte is compared with the address-bits constant, where the other kinds use
        // the family-byte one.
        const bool v4 = f.U8() == OV_BGP_EVPN_ADDRESS_BITS_IPV4;
        e.family = v4 ? 0 : 1;
        f.Address(v4, e.ipv4, w.ipv6);
        e.value3 = f.U32();
        e.value4 = f.U32();
        e.byte3 = f.U8();
        e.value5 = f.U32();
        return f.Ok();
    });
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseEvpn111(Routes& in, const BGPLearnedInfoHeader& header, int kind)
{
    using Entry = ov_bgp_label_evpn111;
    using Wide = ov_bgp_label_evpn111_wide;
    // The kind is passed through instead of being fixed, because the dispatch table sends both 111
    // and 112 to this builder.
    EvpnLabels<Entry, Wide>(in, header, kind, [](Fields& f, Entry& e, Wide& w) {
        f.Skip(3);
        e.byte_value = f.U8();
        bool v4 = f.U8() == OV_BGP_EVPN_FAMILY_BYTE_IPV4;
        e.family1 = v4 ? 0 : 1;
        f.Address(v4, e.ipv4_1, w.ipv6_1);
        f.Skip(10);
        e.flag = f.U8() == 1 ? 1 : 0;
        v4 = f.U8() == OV_BGP_EVPN_FAMILY_BYTE_IPV4;
        e.family2 = v4 ? 0 : 1;
        f.Address(v4, e.ipv4_2, w.ipv6_2);
        e.value1 = f.U32();
        // The presence byte exists only when the flag is 1. The short circuit matters: reading it
        // in the other case would take a byte of the next field.
        if (e.flag == 1 && f.U8() != 0) {
            v4 = f.U8() == OV_BGP_EVPN_FAMILY_BYTE_IPV4;
            e.family3 = v4 ? 0 : 1;
            f.Address(v4, e.ipv4_3, w.ipv6_3);
        }
        // Each MAC has its own presence byte; an absent one costs that byte alone and counts as
        // zero.
        const uint64_t mac1 = f.U8() == 1 ? f.Mac() : 0;
        const uint64_t mac2 = f.U8() == 1 ? f.Mac() : 0;
        w.macs = {mac1, mac2};
        e.rd_assigned = f.RdAssigned();
        e.value16 = f.U16();
        e.flag2 = f.U8() != 0 ? 1 : 0;
        e.value2 = f.U32();
        e.value3 = f.U32();
        return f.Ok();
    });
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseEvpn113(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    using Entry = ov_bgp_label_evpn113;
    using Wide = ov_bgp_label_evpn_ip_wide;
    EvpnLabels<Entry, Wide>(in, header, 113, [](Fields& f, Entry& e, Wide& w) {
        f.Skip(14);
        const bool v4 = f.U8() == OV_BGP_EVPN_FAMILY_BYTE_IPV4;
        e.family = v4 ? 0 : 1;
        f.Address(v4, e.ipv4, w.ipv6);
        e.value1 = f.U32();
        e.rd_assigned = f.RdAssigned();
        f.Skip(1);
        e.value2 = f.U32();
        e.value16 = f.U16();
        // Both optional words must be stepped over when present, but only the second is kept.
        if (f.U8() == 1) f.Skip(4);
        if (f.U8() == 1) e.optional_value = f.U32();
        f.Skip(1);
        // Both bits are needed: 0x07 gives 1, while 0x04 or 0x01 alone gives 0.
        e.flag = (f.U8() & 0x5) == 0x5 ? 1 : 0;
        f.Skip(4);
        return f.Ok();
    });
}
