#include "eISISLayer2Clv.h"

#include <algorithm>

#include "eISISClvSupport.h"

using namespace EISISCodec;
using EmProto_Wire::EWireReader;

namespace {

// Writes field after field from `p` on, each byte only when it lies below
// the capacity (addresses and fixed byte strings only when they fit whole).
struct Out {
    EmProto_EBlob& blob;
    uint64_t p;

    void U8(uint32_t v)
    {
        Put8IfFits(blob, p, static_cast<uint8_t>(v));
        p += 1;
    }
    void U16(uint32_t v)
    {
        U8(v >> 8);
        U8(v);
    }
    void U24(uint32_t v)
    {
        U8(v >> 16);
        U16(v);
    }
    void U32(uint32_t v)
    {
        U16(v >> 16);
        U16(v);
    }
    void Whole(const unsigned char* bytes, unsigned n)
    {
        PutIfFits(blob, p, bytes, n);
        p += n;
    }
    // A byte string of exactly n bytes: what it holds, zeros after.
    void Fixed(const EmProto_EBlob& bytes, unsigned n)
    {
        std::vector<unsigned char> b(n, 0);
        std::copy_n(bytes.GetData(), std::min(n, bytes.GetSize()), b.begin());
        Whole(b.data(), n);
    }
    void Mac(const EmProto_EMACAddress& mac)
    {
        unsigned char b[6] = {0, 0, 0, 0, 0, 0};
        const EmProto_EBlob& bytes = mac.GetBlob();
        const unsigned n = std::min(6u, bytes.GetSize());
        std::copy_n(bytes.GetData() + bytes.GetSize() - n, n, b + 6 - n);
        Whole(b, 6);
    }
    void Ip(const EmProto_EIPAddress& address, unsigned width)
    {
        EmProto_EBlob bytes = address.GetBytes();
        Fixed(bytes, width);
    }
};

EmProto_EMACAddress ReadMac(EWireReader& r)
{
    EmProto_EMACAddress mac;
    unsigned char b[6];
    if (r.Bytes(b, 6)) mac = EmProto_EBlob(b, 6);
    return mac;
}

uint32_t Value(const EmProto_EBlob& blob, uint32_t position, EWireReader& value)
{
    return ValueOf(blob, position, value) ? 1 : 0;
}

// Walks the sub-CLVs of a capability CLV's value after its two fixed bytes:
// a sub-CLV whose declared length passes the value's end stops the walk.
template <class Visit>
void WalkSubClvs(const EmProto_EBlob& blob, uint32_t position, Visit visit)
{
    const uint32_t length = blob.GetData()[position + 1];
    uint32_t offset = 2;
    while (offset + 2 <= length) {
        const uint32_t at = position + 2 + offset;
        const uint32_t type = blob.GetData()[at];
        const uint32_t total = blob.GetData()[at + 1] + 2u;
        if (offset + total > length) break;
        visit(type, at);
        offset += total;
    }
}

template <class T>
uint32_t EncodeAll(const std::vector<T>& items, EmProto_EBlob& blob, uint64_t& p)
{
    uint32_t n = 0;
    for (const T& item : items) {
        const uint32_t k = item.Encode(blob, static_cast<uint32_t>(p));
        p += k;
        n += k;
    }
    return n;
}

}  // namespace

// --- SPBM ---------------------------------------------------------------------

uint32_t EISISSPBMInstanceSubClv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.Fixed(cistRootIdentifier, 8);
    o.U32(cistExternalRootPathCost);
    o.U16(bridgePriority);
    o.U32((vFlag ? 0x100000u : 0u) | (spSourceId & 0xFFFFF));
    o.U8(static_cast<uint32_t>(vlanTuples.size()));
    for (const EISISSPBMVlanTuple& t : vlanTuples) {
        // M is set: the base VID is a member of the SPT set (RFC 6329 16.1).
        o.U8((t.uFlag ? 0x80u : 0u) | 0x40u);
        o.U32(t.ectAlgorithm);
        o.U8((t.baseVid >> 4) & 0xFF);
        o.U8((t.baseVid << 4) & 0xF0);
        o.U8(0);
    }
    return 2 + GetLength();
}

uint32_t EISISSPBMInstanceSubClv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    vlanTuples.clear();
    if (v.Size() < 19) return 2 + static_cast<uint32_t>(v.Size());
    unsigned char root[8];
    v.Bytes(root, 8);
    cistRootIdentifier.Assign(root, 8);
    v.U32(cistExternalRootPathCost);
    v.U16(bridgePriority);
    uint32_t word = 0;
    v.U32(word);
    vFlag = (word & 0x100000u) != 0;
    spSourceId = word & 0xFFFFF;
    v.U8(numberOfTrees);
    while (v.Left() >= 8) {
        EISISSPBMVlanTuple t;
        uint8_t flags = 0;
        uint16_t vid = 0;
        v.U8(flags);
        v.U32(t.ectAlgorithm);
        v.U16(vid);
        v.Skip(1);
        t.uFlag = (flags & 0x80) != 0;
        t.baseVid = static_cast<uint16_t>(vid >> 4);
        vlanTuples.push_back(t);
    }
    return 21 + 8 * static_cast<uint32_t>(vlanTuples.size());
}

uint32_t EISISSPBMServiceIdentifier::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.Mac(bMac);
    o.U16(baseVid & 0xFFF);
    for (const EISISSPBMISidEntry& e : iSidEntries) {
        unsigned char b[4];
        EmProto_Wire::Store32(b, (e.tFlag ? 0x80000000u : 0u) | (e.rFlag ? 0x40000000u : 0u) | (e.iSid & 0xFFFFFF));
        o.Whole(b, 4);
    }
    return 2 + GetLength();
}

uint32_t EISISSPBMServiceIdentifier::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    iSidEntries.clear();
    if (v.Size() < 8) return 2 + static_cast<uint32_t>(v.Size());
    bMac = ReadMac(v);
    v.U16(baseVid);
    baseVid &= 0xFFF;
    uint32_t word = 0;
    while (v.U32(word)) {
        iSidEntries.push_back({(word & 0x80000000u) != 0, (word & 0x40000000u) != 0, word & 0xFFFFFF});
    }
    return 10 + 4 * static_cast<uint32_t>(iSidEntries.size());
}

namespace {

void EncodeMcid(Out& o, const EISISSPBMMCID& m)
{
    o.U8(m.formatSelector);
    o.Fixed(m.configurationName, 32);
    o.U16(m.revisionLevel);
    o.Fixed(m.configurationDigest, 16);
}

void DecodeMcid(EWireReader& v, EISISSPBMMCID& m)
{
    unsigned char name[32];
    unsigned char digest[16];
    v.U8(m.formatSelector);
    if (v.Bytes(name, 32)) m.configurationName.Assign(name, 32);
    v.U16(m.revisionLevel);
    if (v.Bytes(digest, 16)) m.configurationDigest.Assign(digest, 16);
}

}  // namespace

uint32_t EISISSPBMMCIDSubClv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    EncodeMcid(o, mcid);
    EncodeMcid(o, auxMcid);
    return 104;
}

uint32_t EISISSPBMMCIDSubClv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    DecodeMcid(v, mcid);
    DecodeMcid(v, auxMcid);
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSPBMBVlanIdentifier::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    for (const EISISSPBMBVidTuple& t : tuples) {
        o.U32(t.ectAlgorithm);
        // M is set: the VID is in use for this ECT algorithm (RFC 6329 16.2).
        o.U16(static_cast<uint32_t>((t.baseVid & 0xFFF) << 4) | (t.uFlag ? 0x8u : 0u) | 0x4u);
    }
    return 2 + GetLength();
}

uint32_t EISISSPBMBVlanIdentifier::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    tuples.clear();
    while (v.Left() >= 6) {
        EISISSPBMBVidTuple t;
        uint16_t word = 0;
        v.U32(t.ectAlgorithm);
        v.U16(word);
        t.baseVid = static_cast<uint16_t>(word >> 4);
        t.uFlag = (word & 0x8) != 0;
        tuples.push_back(t);
    }
    return 2 + 6 * static_cast<uint32_t>(tuples.size());
}

uint32_t EISISSPBMLinkMetric::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U24(spbLinkMetric);
    o.U8(numberOfPorts);
    o.U16(portIdentifier);
    return 8;
}

uint32_t EISISSPBMLinkMetric::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    if (v.Size() < 6) return 0;
    v.U24(spbLinkMetric);
    v.U8(numberOfPorts);
    v.U16(portIdentifier);
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- TRILL sub-CLVs of the router capability ------------------------------------

unsigned EISISSubClvNickName::AddRecord(const EISISNickNameRecord& record)
{
    records.push_back(record);
    present = true;
    return static_cast<unsigned>(records.size());
}

void EISISSubClvNickName::Clear()
{
    records.clear();
    present = false;
}

uint32_t EISISSubClvNickName::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    for (const EISISNickNameRecord& r : records) {
        o.U8(r.nicknamePriority);
        o.U16(r.treeRootPriority);
        o.U16(r.nickname);
    }
    return 2 + GetLength();
}

uint32_t EISISSubClvNickName::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    // Whole records only: one cut short is not this sub-CLV (its holder
    // keeps it raw, so that it goes out again as it came).
    if (!Value(blob, position, v) || v.Size() % 5 != 0) return 0;
    records.clear();
    while (v.Left() >= 5) {
        EISISNickNameRecord r;
        v.U8(r.nicknamePriority);
        v.U16(r.treeRootPriority);
        v.U16(r.nickname);
        records.push_back(r);
    }
    present = true;
    return 2 + 5 * static_cast<uint32_t>(records.size());
}

uint32_t EISISSubClvTree::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(treesToCompute);
    o.U16(maxTreesAbleToCompute);
    o.U16(treesToUse);
    return 8;
}

uint32_t EISISSubClvTree::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    v.U16(treesToCompute);
    v.U16(maxTreesAbleToCompute);
    v.U16(treesToUse);
    present = true;
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvRootIdentifier::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(startingTreeNumber);
    for (uint16_t n : nicknames) o.U16(n);
    return 2 + GetLength();
}

uint32_t EISISSubClvRootIdentifier::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    nicknames.clear();
    v.U16(startingTreeNumber);
    uint16_t n = 0;
    while (v.U16(n)) nicknames.push_back(n);
    return 2 + static_cast<uint32_t>(v.Size());
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetM4(bool on)
{
    m_vlanWord = on ? (m_vlanWord | 0x80000000u) : (m_vlanWord & ~0x80000000u);
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetM6(bool on)
{
    m_vlanWord = on ? (m_vlanWord | 0x40000000u) : (m_vlanWord & ~0x40000000u);
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetVlanStart(uint16_t vlan)
{
    m_vlanWord |= static_cast<uint32_t>(vlan) << 16;
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetVlanEnd(uint16_t vlan)
{
    m_vlanWord |= vlan;
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetNickname(uint16_t nickname)
{
    m_nickname = nickname;
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::SetLostCounter(uint32_t counter)
{
    m_lostCounter = counter;
    return *this;
}

EISISSubClvInterestedVlan& EISISSubClvInterestedVlan::AddRootBridge(const EmProto_EMACAddress& bridge)
{
    m_rootBridges.push_back(bridge);
    return *this;
}

uint32_t EISISSubClvInterestedVlan::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(m_nickname);
    o.U32(m_vlanWord);
    o.U32(m_lostCounter);
    for (const EmProto_EMACAddress& b : m_rootBridges) o.Mac(b);
    return 2 + GetLength();
}

uint32_t EISISSubClvInterestedVlan::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    m_rootBridges.clear();
    m_nickname = 0;
    m_vlanWord = 0;
    m_lostCounter = 0;
    v.U16(m_nickname);
    v.U32(m_vlanWord);
    v.U32(m_lostCounter);
    // Root bridges only when the rest is a whole number of them.
    const size_t rest = v.Size() > 10 ? v.Size() - 10 : 0;
    if (rest == 0 || rest % 6 != 0) return 12;
    while (v.Left() >= 6) m_rootBridges.push_back(ReadMac(v));
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISSubClvTrillVersion::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U8(maxVersion);
    if (GetLength() >= 2) o.U32(flags);
    return 2 + GetLength();
}

uint32_t EISISSubClvTrillVersion::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    v.U8(maxVersion);
    present = true;
    flagsPartLength = 0;
    if (v.Size() < 2) return 3;
    v.U32(flags);
    // Read back with its flags word, the sub-CLV is written back with it.
    flagsPartLength = 4;
    return 7;
}

uint32_t EISISTRILLVLANGroupSubTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(primaryVlan & 0xFFF);
    o.U16(secondaryVlan & 0xFFF);
    for (uint16_t vlan : secondaryVlans) o.U16(vlan & 0xFFF);
    return 2 + GetLength();
}

uint32_t EISISTRILLVLANGroupSubTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    secondaryVlans.clear();
    v.U16(primaryVlan);
    v.U16(secondaryVlan);
    primaryVlan &= 0xFFF;
    secondaryVlan &= 0xFFF;
    uint16_t vlan = 0;
    while (v.U16(vlan)) secondaryVlans.push_back(vlan & 0xFFF);
    return 6 + 2 * static_cast<uint32_t>(secondaryVlans.size());
}

uint32_t EISISSubClvRBCHANNELS::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U8(static_cast<uint32_t>((byteCount & 0x7F) << 1) | ((offset >> 8) & 1));
    o.U8(offset & 0xFF);
    for (uint8_t b : bitmap) o.U8(b);
    return 2 + GetLength();
}

uint32_t EISISSubClvRBCHANNELS::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    bitmap.clear();
    uint16_t word = 0;
    if (!v.U16(word)) {
        byteCount = 0;
        offset = 0;
        return 4;
    }
    byteCount = static_cast<uint8_t>(word >> 9);
    offset = word & 0x1FF;
    uint8_t b = 0;
    for (unsigned i = 0; i < byteCount && v.U8(b); ++i) bitmap.push_back(b);
    return 4 + static_cast<uint32_t>(bitmap.size());
}

uint32_t EISISTRILLMTUSubTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U8(failed ? 0x80 : 0);
    o.U16(mtu);
    return 5;
}

uint32_t EISISTRILLMTUSubTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    uint8_t flag = 0;
    v.U8(flag);
    failed = (flag & 0x80) != 0;
    v.U16(mtu);
    return 5;
}

uint32_t EISISSubClvFTAG::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    for (const EISISFTAGRecord& r : records) {
        unsigned char id[6];
        o.U16(r.ftagNumber);
        r.systemId.ToBytes(id);
        o.Whole(id, 6);
        o.U16(r.nickname);
        o.U32(r.value);
    }
    return 2 + GetLength();
}

uint32_t EISISSubClvFTAG::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    records.clear();
    while (v.Left() >= 14) {
        EISISFTAGRecord r;
        unsigned char id[6] = {};
        v.U16(r.ftagNumber);
        v.Bytes(id, 6);
        r.systemId.FromBytes(id);
        v.U16(r.nickname);
        v.U32(r.value);
        records.push_back(r);
    }
    return 2 + 14 * static_cast<uint32_t>(records.size());
}

// --- port capability sub-CLVs ---------------------------------------------------

uint32_t EISISTRILLVLANFlagsSubTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(portId);
    o.U16(senderNickname);
    o.U16((af ? 0x8000u : 0u) | (ac ? 0x4000u : 0u) | (vm ? 0x2000u : 0u) | (by ? 0x1000u : 0u) | (outerVlan & 0xFFF));
    o.U16((tr ? 0x8000u : 0u) | (designatedVlan & 0xFFF));
    return 10;
}

uint32_t EISISTRILLVLANFlagsSubTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    uint16_t first = 0;
    uint16_t second = 0;
    portId = 0;
    senderNickname = 0;
    v.U16(portId);
    v.U16(senderNickname);
    v.U16(first);
    v.U16(second);
    af = (first & 0x8000) != 0;
    ac = (first & 0x4000) != 0;
    vm = (first & 0x2000) != 0;
    by = (first & 0x1000) != 0;
    outerVlan = first & 0xFFF;
    tr = (second & 0x8000) != 0;
    designatedVlan = second & 0xFFF;
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISTRILLEnabledVLANsSubTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(startVlan & 0xFFF);
    for (uint8_t b : bitmap) o.U8(b);
    return 2 + GetLength();
}

uint32_t EISISTRILLEnabledVLANsSubTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    bitmap.clear();
    v.U16(startVlan);
    startVlan &= 0xFFF;
    uint8_t b = 0;
    while (v.U8(b)) bitmap.push_back(b);
    return 2 + static_cast<uint32_t>(v.Size());
}

uint32_t EISISTRILLAppointedForwardersSubTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    for (const EISISAppointedForwarderRecord& r : records) {
        o.U16(r.appointeeNickname);
        o.U16(r.startVlan & 0xFFF);
        o.U16(r.endVlan & 0xFFF);
    }
    return 2 + GetLength();
}

uint32_t EISISTRILLAppointedForwardersSubTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    records.clear();
    while (v.Left() >= 6) {
        EISISAppointedForwarderRecord r;
        v.U16(r.appointeeNickname);
        v.U16(r.startVlan);
        v.U16(r.endVlan);
        r.startVlan &= 0xFFF;
        r.endVlan &= 0xFFF;
        records.push_back(r);
        present = true;
    }
    return 2 + 6 * static_cast<uint32_t>(records.size());
}

uint32_t EISISPortTrillVersion::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U8(maxVersion);
    o.U32(flags);
    return 7;
}

uint32_t EISISPortTrillVersion::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    v.U8(maxVersion);
    v.U32(flags);
    present = true;
    return 7;
}

// --- port capability (143) ------------------------------------------------------

uint32_t EISISClvPortCapability::GetLength() const
{
    uint32_t n = 2;
    if (mcid.present) n += mcid.GetTotalLength();
    if (bVid.present) n += bVid.GetTotalLength();
    if (vlanFlags.present) n += vlanFlags.GetTotalLength();
    if (enabledVlans.present) n += enabledVlans.GetTotalLength();
    if (appointedForwarders.present) n += appointedForwarders.GetTotalLength();
    if (portTrillVersion.present) n += portTrillVersion.GetTotalLength();
    return n;
}

uint32_t EISISClvPortCapability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(topologyId & 0xFFF);
    auto put = [&](const EGenericTlvField& sub, bool present) {
        if (present) o.p += sub.Encode(blob, static_cast<uint32_t>(o.p));
    };
    put(mcid, mcid.present);
    put(bVid, bVid.present);
    put(vlanFlags, vlanFlags.present);
    put(enabledVlans, enabledVlans.present);
    put(appointedForwarders, appointedForwarders.present);
    put(portTrillVersion, portTrillVersion.present);
    return static_cast<uint32_t>(o.p - position);
}

uint32_t EISISClvPortCapability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    if (v.Size() < 2) return 0;
    uint16_t word = 0;
    v.U16(word);
    topologyId = word & 0xFFF;
    WalkSubClvs(blob, position, [&](uint32_t type, uint32_t at) {
        // Each held sub-CLV answers its own code; others are not ours and
        // are skipped.
        auto take = [&](EGenericTlvField& sub, bool& present) {
            if (type != sub.GetType()) return false;
            sub.Decode(blob, at, node);
            present = true;
            return true;
        };
        if (take(vlanFlags, vlanFlags.present) || take(enabledVlans, enabledVlans.present) ||
            take(appointedForwarders, appointedForwarders.present) || take(mcid, mcid.present) ||
            take(bVid, bVid.present)) {
            return;
        }
        // The version marks itself present when it reads.
        if (type == portTrillVersion.GetType()) portTrillVersion.Decode(blob, at, node);
    });
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- MT-aware capability (144) --------------------------------------------------

void EISISClvMTAwareCapability::AddRootIdentifierMT(const EISISSubClvRootIdentifier& source)
{
    EISISSubClvRootIdentifierMT mt;
    mt.startingTreeNumber = source.startingTreeNumber;
    mt.nicknames = source.nicknames;
    rootIdentifiers.push_back(mt);
}

void EISISClvMTAwareCapability::AddServiceIdentifier(const EISISSPBMServiceIdentifier& source)
{
    serviceIdentifiers.push_back(source);
}

uint32_t EISISClvMTAwareCapability::GetLength() const
{
    uint32_t n = 2;
    if (nickName.present) n += nickName.GetTotalLength();
    if (tree.present) n += tree.GetTotalLength();
    for (const auto& s : rootIdentifiers) n += s.GetTotalLength();
    for (const auto& s : ftags) n += s.GetTotalLength();
    for (const auto& s : interestedVlans) n += s.GetTotalLength();
    for (const auto& s : spbmInstances) n += s.GetTotalLength();
    for (const auto& s : serviceIdentifiers) n += s.GetTotalLength();
    return n;
}

uint32_t EISISClvMTAwareCapability::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16((overload ? 0x8000u : 0u) | (topologyId & 0xFFF));
    if (nickName.present) o.p += nickName.Encode(blob, static_cast<uint32_t>(o.p));
    if (tree.present) o.p += tree.Encode(blob, static_cast<uint32_t>(o.p));
    EncodeAll(rootIdentifiers, blob, o.p);
    EncodeAll(ftags, blob, o.p);
    EncodeAll(interestedVlans, blob, o.p);
    EncodeAll(spbmInstances, blob, o.p);
    EncodeAll(serviceIdentifiers, blob, o.p);
    return static_cast<uint32_t>(o.p - position);
}

namespace {

template <class T>
void DecodeInto(std::vector<T>& list, const EmProto_EBlob& blob, uint32_t at, EPacketDumpNode* node)
{
    T item;
    if (item.Decode(blob, at, node) != 0) list.push_back(item);
}

}  // namespace

uint32_t EISISClvMTAwareCapability::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    if (v.Size() < 2) return 0;
    uint16_t word = 0;
    v.U16(word);
    overload = (word & 0x8000) != 0;
    topologyId = word & 0xFFF;
    WalkSubClvs(blob, position, [&](uint32_t type, uint32_t at) {
        using namespace EISISClvRows;
        if (type == nickName.GetType()) {
            nickName.Decode(blob, at, node);
        } else if (type == tree.GetType()) {
            tree.Decode(blob, at, node);
        } else if (type == MtAwareCapCode<EISISSubClvRootIdentifierMT>()) {
            DecodeInto(rootIdentifiers, blob, at, node);
        } else if (type == MtAwareCapCode<EISISSubClvFTAGMT>()) {
            DecodeInto(ftags, blob, at, node);
        } else if (type == RouterCapCode<EISISSubClvInterestedVlan>()) {
            DecodeInto(interestedVlans, blob, at, node);
        } else if (type == MtAwareCapCode<EISISSPBMInstanceSubClv>()) {
            DecodeInto(spbmInstances, blob, at, node);
        } else if (type == MtAwareCapCode<EISISSPBMServiceIdentifier>()) {
            DecodeInto(serviceIdentifiers, blob, at, node);
        }
    });
    return 2 + static_cast<uint32_t>(v.Size());
}

// --- TRILL neighbour (145) ------------------------------------------------------

uint32_t EISISTRILLNeighborTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U8((sFlag ? 0x80u : 0u) | (lFlag ? 0x40u : 0u));
    for (const EISISTRILLNeighborRecord& r : records) {
        o.U8(r.failed ? 0x80 : 0);
        o.U16(r.mtu);
        o.Mac(r.mac);
    }
    return 2 + GetLength();
}

uint32_t EISISTRILLNeighborTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    records.clear();
    uint8_t flags = 0;
    if (!v.U8(flags)) return 0;
    sFlag = (flags & 0x80) != 0;
    lFlag = (flags & 0x40) != 0;
    while (v.Left() >= 9) {
        EISISTRILLNeighborRecord r;
        uint8_t f = 0;
        v.U8(f);
        r.failed = (f & 0x80) != 0;
        v.U16(r.mtu);
        r.mac = ReadMac(v);
        records.push_back(r);
    }
    return 3 + 9 * static_cast<uint32_t>(records.size());
}

// --- group address (142) --------------------------------------------------------

bool EISISMACGroupSubClv::AddGroupRecord(const EISISMACGroupRecord& record)
{
    records.push_back(record);
    return true;
}

uint32_t EISISMACGroupSubClv::GetLength() const
{
    uint32_t n = 5;
    for (const EISISMACGroupRecord& r : records) n += 7 + 6 * static_cast<uint32_t>(r.sources.size());
    return n;
}

uint32_t EISISMACGroupSubClv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(topologyId);
    o.U16(vlan);
    o.U8(static_cast<uint32_t>(records.size()));
    for (const EISISMACGroupRecord& r : records) {
        o.U8(static_cast<uint32_t>(r.sources.size()));
        o.Mac(r.group);
        for (const EmProto_EMACAddress& s : r.sources) o.Mac(s);
    }
    return 2 + GetLength();
}

uint32_t EISISMACGroupSubClv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    records.clear();
    uint8_t count = 0;
    v.U16(topologyId);
    if (v.U16(vlan)) vlan &= 0xFFF;
    v.U8(count);
    // RFC 7176 2.1.1: the count byte and the length must both hold a record.
    for (unsigned i = 0; i < count && v.Left() >= 7; ++i) {
        uint8_t sources = 0;
        v.U8(sources);
        EISISMACGroupRecord r;
        r.group = ReadMac(v);
        for (unsigned s = 0; s < sources && v.Left() >= 6; ++s) r.sources.push_back(ReadMac(v));
        records.push_back(r);
    }
    return 2 + static_cast<uint32_t>(v.Position());
}

bool EISISIPGroupSubClv::AddGroupRecord(const EISISIPGroupRecord& record)
{
    records.push_back(record);
    records.back().addressWidth = static_cast<uint8_t>(Width());
    return true;
}

uint32_t EISISIPGroupSubClv::GetLength() const
{
    uint32_t n = 5;
    for (const EISISIPGroupRecord& r : records) n += 1 + Width() * (1 + static_cast<uint32_t>(r.sources.size()));
    return n;
}

uint32_t EISISIPGroupSubClv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(topologyId);
    o.U16(vlan);
    o.U8(static_cast<uint32_t>(records.size()));
    for (const EISISIPGroupRecord& r : records) {
        o.U8(static_cast<uint32_t>(r.sources.size()));
        o.Ip(r.group, Width());
        for (const EmProto_EIPAddress& s : r.sources) o.Ip(s, Width());
    }
    return 2 + GetLength();
}

uint32_t EISISIPGroupSubClv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    records.clear();
    const unsigned width = Width();
    const unsigned short family = width == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6;
    unsigned char bytes[16];
    uint8_t count = 0;
    v.U16(topologyId);
    if (v.U16(vlan)) vlan &= 0xFFF;
    v.U8(count);
    for (unsigned i = 0; i < count && v.Left() >= 1 + width; ++i) {
        uint8_t sources = 0;
        v.U8(sources);
        EISISIPGroupRecord r;
        r.addressWidth = static_cast<uint8_t>(width);
        v.Bytes(bytes, width);
        r.group = EmProto_EIPAddress(bytes, family);
        for (unsigned s = 0; s < sources && v.Bytes(bytes, width); ++s) r.sources.emplace_back(bytes, family);
        records.push_back(r);
    }
    return 2 + static_cast<uint32_t>(v.Position());
}

bool EISISGroupAddressClv::AddMACGroupSubClv(const EISISMACGroupSubClv& sub)
{
    macGroups.push_back(sub);
    return true;
}

bool EISISGroupAddressClv::AddIPv4GroupSubClv(const EISISIPv4GroupSubClv& sub)
{
    ipv4Groups.push_back(sub);
    return true;
}

bool EISISGroupAddressClv::AddIPv6GroupSubClv(const EISISIPv6GroupSubClv& sub)
{
    ipv6Groups.push_back(sub);
    return true;
}

uint32_t EISISGroupAddressClv::GetLength() const
{
    uint32_t n = 0;
    for (const auto& s : macGroups) n += s.GetTotalLength();
    for (const auto& s : ipv4Groups) n += s.GetTotalLength();
    for (const auto& s : ipv6Groups) n += s.GetTotalLength();
    return n;
}

uint32_t EISISGroupAddressClv::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    uint64_t p = static_cast<uint64_t>(position) + 2;
    EncodeAll(macGroups, blob, p);
    EncodeAll(ipv4Groups, blob, p);
    EncodeAll(ipv6Groups, blob, p);
    return static_cast<uint32_t>(p - position);
}

uint32_t EISISGroupAddressClv::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode* node)
{
    // What a decode gives is the CLV's, not added to an earlier one's.
    macGroups.clear();
    ipv4Groups.clear();
    ipv6Groups.clear();
    macRecordCount = 0;
    ipv4RecordCount = 0;
    ipv6RecordCount = 0;
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    const uint32_t length = static_cast<uint32_t>(v.Size());
    uint32_t offset = 0;
    while (offset < length) {
        const uint32_t at = position + 2 + offset;
        const uint8_t type = blob.GetData()[at];
        const uint32_t total = offset + 1 < length ? blob.GetData()[at + 1] + 2u : 2u;
        uint32_t records = 0;
        bool known = offset + total <= length;
        if (known && type == EISISClvRows::GroupAddressCode<EISISMACGroupSubClv>()) {
            EISISMACGroupSubClv sub;
            sub.Decode(blob, at, nullptr);
            records = static_cast<uint32_t>(sub.records.size());
            macGroups.push_back(sub);
            macRecordCount = static_cast<uint8_t>(macRecordCount + records);
        } else if (known && type == EISISClvRows::GroupAddressCode<EISISIPv4GroupSubClv>()) {
            EISISIPv4GroupSubClv sub;
            sub.Decode(blob, at, nullptr);
            records = static_cast<uint32_t>(sub.records.size());
            ipv4Groups.push_back(sub);
            ipv4RecordCount = static_cast<uint8_t>(ipv4RecordCount + records);
        } else if (known && type == EISISClvRows::GroupAddressCode<EISISIPv6GroupSubClv>()) {
            EISISIPv6GroupSubClv sub;
            sub.Decode(blob, at, nullptr);
            records = static_cast<uint32_t>(sub.records.size());
            ipv6Groups.push_back(sub);
            ipv6RecordCount = static_cast<uint8_t>(ipv6RecordCount + records);
        } else {
            // A sub-CLV this CLV does not define, or one that runs past the
            // value: the whole CLV is refused.
            Dump(node, std::string("Not a valid Type: ") + static_cast<char>(type), at, 1);
            return 0;
        }
        offset += total;
    }
    return 2 + length;
}

// --- MAC reachability (147) -----------------------------------------------------

uint32_t EISISMACReachabilityTLV::Encode(EmProto_EBlob& blob, uint32_t position) const
{
    EncodeHeader(blob, position);
    Out o{blob, static_cast<uint64_t>(position) + 2};
    o.U16(topologyOrNickname);
    o.U8(confidence);
    o.U16(vlan & 0xFFF);
    for (const EmProto_EMACAddress& m : macs) o.Mac(m);
    return 2 + GetLength();
}

uint32_t EISISMACReachabilityTLV::Decode(const EmProto_EBlob& blob, uint32_t position, EPacketDumpNode*)
{
    EWireReader v;
    if (!Value(blob, position, v)) return 0;
    macs.clear();
    topologyOrNickname = 0;
    confidence = 0;
    vlan = 0;
    v.U16(topologyOrNickname);
    v.U8(confidence);
    if (v.U16(vlan)) vlan &= 0xFFF;
    while (v.Left() >= 6) macs.push_back(ReadMac(v));
    return 7 + 6 * static_cast<uint32_t>(macs.size());
}
