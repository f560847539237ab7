// Types 3 to 6: the communities, extended communities, cluster list and
// AS path of a route range, each after the range's own message.
#include "eBGPConfigASSegment.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"

namespace EBGP {

using namespace ovos;

namespace {

template <class Ids>
unsigned long Head(const Ids& ids)
{
    return OV_BGP_LIST_FIXED_LEN + OV_BGP_ID_LEN * static_cast<unsigned long>(ids.GetLength());
}

// An AS_PATH segment carries its AS count in one octet (RFC 4271 section
// 4.3); the configuration keeps at most that many.
unsigned SegmentAses(const ConfigASSegment& s)
{
    return s.GetASCount() < ConfigASSegment::kMaxASNumbers ? s.GetASCount() : ConfigASSegment::kMaxASNumbers;
}

unsigned long AsPathBytes(const ConfigAttributes& a)
{
    unsigned long n = 0;
    for (const ConfigASSegment& s : a.GetASPath()) {
        if (s.GetSegmentEnabled()) n += OV_BGP_SEG_OFF_ASES + 4ul * SegmentAses(s);
    }
    return n;
}

// The block `write` fills after the id list up to the offset it returns,
// in a message of `total` bytes.
template <class Ids, class Write>
unsigned EncodeList(EmProto_EBlob& blob, uint16_t type, const Ids& ids, unsigned long total, Write write)
{
    return EncodeMessage(blob, type, ids, total - Head(ids) + OV_BGP_LIST_OFF_ENTRIES,
                         [&](unsigned at) { return write(at) - at; });
}

unsigned EncodeWords(EmProto_EBlob& blob, uint16_t type, const EmProto_EComponentId& path,
                     const std::list<uint32_t>& words)
{
    const DaemonIds ids(path, true);
    const unsigned count = static_cast<unsigned>(words.size());
    return EncodeList(blob, type, ids, Head(ids) + 4ul * count, [&](unsigned at) {
        return at + WriteBlock(blob, at, 4 * (count + 1), [&](auto& f) {
                   f.U32(at, count);
                   unsigned i = at;
                   for (uint32_t w : words) f.U32(i += 4, w);
               });
    });
}

std::string DumpHead(uint16_t type, const EmProto_EComponentId& ids, unsigned long length)
{
    return M::HeaderToString(type, static_cast<uint16_t>(length)) + ", Id: " + ids.ToString();
}

std::string Listed(const std::list<uint32_t>& words)
{
    std::string s;
    for (uint32_t w : words) s += std::to_string(w) + ", ";
    return s;
}

}  // namespace

unsigned OvOSMessage::GetCommunitiesMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a)
{
    return static_cast<unsigned>(Head(ids) + 4ul * a.GetCommunityCount());
}

unsigned OvOSMessage::GetClusterListMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a)
{
    return static_cast<unsigned>(Head(ids) + 4ul * a.GetClusterIdCount());
}

unsigned OvOSMessage::GetAsPathMessageLength(const EmProto_EComponentId& ids, const ConfigAttributes& a)
{
    return static_cast<unsigned>(Head(ids) + AsPathBytes(a));
}

unsigned OvOSMessage::GetExtendedCommunitiesMessageLength(const EmProto_EComponentId& ids,
                                                          const ExtendedCommunities& list)
{
    return static_cast<unsigned>(Head(ids) + OV_BGP_XCOMM_LEN * static_cast<unsigned long>(list.size()));
}

unsigned OvOSMessage::EncodeCommunitiesMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                               const ConfigAttributes& a)
{
    return EncodeWords(blob, kSetCommunities, path, a.GetCommunities());
}

unsigned OvOSMessage::EncodeClusterListMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                               const ConfigAttributes& a)
{
    return EncodeWords(blob, kSetClusterList, path, a.GetClusterList());
}

unsigned OvOSMessage::EncodeAsPathMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                          const ConfigAttributes& a)
{
    const DaemonIds ids(path, true);
    const unsigned long bytes = AsPathBytes(a);
    return EncodeList(blob, kSetASPath, ids, Head(ids) + bytes, [&](unsigned countAt) {
        // The walk below writes what AsPathBytes counted, no more.
        return countAt + WriteBlock(blob, countAt, static_cast<unsigned>(4 + bytes), [&](auto& f) {
                   unsigned at = countAt + 4;
                   uint32_t written = 0;
                   for (const ConfigASSegment& s : a.GetASPath()) {
                       if (!s.GetSegmentEnabled()) continue;
                       const unsigned k = SegmentAses(s);
                       f.U8(at + OV_BGP_SEG_OFF_TYPE, s.GetSegmentType());
                       f.U8(at + OV_BGP_SEG_OFF_COUNT, static_cast<uint8_t>(k));
                       f.U16(at + 2, 0);
                       at += OV_BGP_SEG_OFF_ASES;
                       for (unsigned i = 0; i < k; ++i, at += 4) f.U32(at, s.GetAS(i));
                       ++written;
                   }
                   f.U32(countAt, written);
               });
    });
}

unsigned OvOSMessage::EncodeExtendedCommunitiesMessage(EmProto_EBlob& blob, const EmProto_EComponentId& path,
                                                       const ExtendedCommunities& list)
{
    const EmProto_EComponentId ids = MakeExtendedDaemonIdList(path);
    return EncodeList(blob, kSetXCommunities, ids, GetExtendedCommunitiesMessageLength(ids, list), [&](unsigned at) {
        at += EncodeUInt32(blob, at, static_cast<uint32_t>(list.size()));
        for (const ConfigExtendedCommunity& c : list) at += EncodeExtendedCommunity(c, blob, at);
        return at;
    });
}

std::string OvOSMessage::DumpCommunitiesMessage(const EmProto_EComponentId& path, const ConfigAttributes& a)
{
    const EmProto_EComponentId ids = MakeExtendedDaemonIdList(path);
    return DumpHead(kSetCommunities, ids, GetCommunitiesMessageLength(ids, a)) +
           ", N of Communities: " + std::to_string(a.GetCommunityCount()) + ", Values:" + Listed(a.GetCommunities()) +
           "\n";
}

std::string OvOSMessage::DumpClusterListMessage(const EmProto_EComponentId& path, const ConfigAttributes& a)
{
    const EmProto_EComponentId ids = MakeExtendedDaemonIdList(path);
    return DumpHead(kSetClusterList, ids, GetClusterListMessageLength(ids, a)) + ", Values:" +
           Listed(a.GetClusterList()) + "\n";
}

std::string OvOSMessage::DumpAsPathMessage(const EmProto_EComponentId& path, const ConfigAttributes& a)
{
    const EmProto_EComponentId ids = MakeExtendedDaemonIdList(path);
    std::string s = DumpHead(kSetASPath, ids, GetAsPathMessageLength(ids, a)) +
                    ", N of segments: " + std::to_string(a.GetASSegmentCount()) + ", ";
    unsigned i = 0;
    for (const ConfigASSegment& seg : a.GetASPath()) {
        s += "Seg#" + std::to_string(i++) + " of type: " + std::to_string(seg.GetSegmentType()) + ", " +
             (seg.GetSegmentEnabled() ? "Enabled" : "Disabled") + ", N of ASes: " + std::to_string(seg.GetASCount()) +
             ", ASes: ";
        for (uint32_t as : seg.GetASNumbers()) s += std::to_string(as) + ", ";
    }
    return s + "\n";
}

std::string OvOSMessage::DumpExtendedCommunitiesMessage(const EmProto_EComponentId&, const ExtendedCommunities&)
{
    return "\n";
}

}  // namespace EBGP
