#include "eISISSubClvRows.h"

#include <algorithm>

#include "eISISClvBier.h"
#include "eISISClvRouterCap.h"
#include "eISISLayer2Clv.h"

namespace EISISClvRows {

namespace {

using ECodePoint::RowOf;
using Item = EGenericTlvField;

// A sub-CLV of a code no row has, kept raw.
constexpr uint8_t kUnknownSub[] = {0xFA, 0x02, 0x01, 0x02};
constexpr SubTlvRow kUnknownRow = RowOf<EISISClvUnknown, Item>(0, "Unknown", 0, kUnknownSub);

// --- SID/label ----------------------------------------------------------------------

constexpr uint8_t kSidLabel[] = {0x01, 0x03, 0x00, 0x3E, 0x80};

constexpr SubTlvRow kSidLabelRows[] = {
    RowOf<EISISSubClvSid, Item>(1, "SID/Label", 0, kSidLabel),
};
constexpr SubTlvTable kSidLabelSubClvs("SID/label sub-CLVs", kSidLabelRows, kUnknownRow, "Unknown Sub Clv");

// --- port capability (143) ----------------------------------------------------------

constexpr uint8_t kVlanFlags[] = {0x01, 0x08, 0x00, 0x01, 0x12, 0x34, 0x80, 0x0A, 0x00, 0x0A};
constexpr uint8_t kEnabledVlans[] = {0x02, 0x03, 0x00, 0x0A, 0x80};
constexpr uint8_t kAppointedForwarders[] = {0x03, 0x06, 0x12, 0x34, 0x00, 0x01, 0x00, 0x0A};
// The MCID and the auxiliary MCID, both of format 0 with empty names and
// digests.
constexpr uint8_t kMcid[104] = {0x04, 0x66};
constexpr uint8_t kBVid[] = {0x06, 0x06, 0x00, 0x80, 0xC2, 0x01, 0x06, 0x44};
constexpr uint8_t kPortTrillVersion[] = {0x07, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00};

constexpr SubTlvRow kPortCapabilityRows[] = {
    RowOf<EISISTRILLVLANFlagsSubTLV, Item>(1, "Special VLANs and Flags", 0, kVlanFlags),
    RowOf<EISISTRILLEnabledVLANsSubTLV, Item>(2, "Enabled VLANs", 0, kEnabledVlans),
    RowOf<EISISTRILLAppointedForwardersSubTLV, Item>(3, "Appointed Forwarders", 0, kAppointedForwarders),
    RowOf<EISISSPBMMCIDSubClv, Item>(4, "SPB MCID", 0, kMcid),
    RowOf<EISISSPBMBVlanIdentifier, Item>(6, "SPB B-VID", 0, kBVid),
    RowOf<EISISPortTrillVersion, Item>(7, "Port TRILL Version", 0, kPortTrillVersion),
};
constexpr SubTlvTable kPortCapabilitySubClvs("port capability sub-CLVs", kPortCapabilityRows, kUnknownRow,
                                             "Unknown Sub Clv");

// --- MT-aware port capability (144) ---------------------------------------------------

constexpr uint8_t kSpbInstance[] = {0x01, 0x1B, 0x80, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00,
                                    0x00, 0x0A, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x40, 0x00, 0x80,
                                    0xC2, 0x01, 0x06, 0x40, 0x00};
constexpr uint8_t kSpbServiceIdentifier[] = {0x03, 0x0C, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55,
                                             0x00, 0x64, 0x80, 0x00, 0x01, 0x00};
#define EISIS_INTERESTED_VLAN 0x12, 0x34, 0x80, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x01
constexpr uint8_t kInterestedVlan[] = {0x0A, 0x0A, EISIS_INTERESTED_VLAN};
#define EISIS_NICKNAME 0x05, 0x40, 0x00, 0x80, 0x12, 0x34
#define EISIS_TREES 0x06, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01
#define EISIS_ROOT_IDENTIFIERS 0x04, 0x00, 0x01, 0x12, 0x34
#define EISIS_FTAG 0x0E, 0x00, 0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x12, 0x34, 0x00, 0x00, 0x00, 0x01
constexpr uint8_t kNicknameMt[] = {0x6A, EISIS_NICKNAME};
constexpr uint8_t kTreesMt[] = {0x6B, EISIS_TREES};
constexpr uint8_t kRootIdentifiersMt[] = {0x6C, EISIS_ROOT_IDENTIFIERS};
constexpr uint8_t kFtagMt[] = {0xB6, EISIS_FTAG};

constexpr SubTlvRow kMtAwareCapabilityRows[] = {
    RowOf<EISISSPBMInstanceSubClv, Item>(1, "SPB Instance", 0, kSpbInstance),
    RowOf<EISISSPBMServiceIdentifier, Item>(3, "SPBM Service Identifier and Unicast Address", 0,
                                            kSpbServiceIdentifier),
    RowOf<EISISSubClvInterestedVlan, Item>(10, "Interested VLANs and Spanning Tree Roots", 0, kInterestedVlan),
    RowOf<EISISSubClvNickNameMT, Item>(106, "Nickname (MT)", 0, kNicknameMt),
    RowOf<EISISSubClvTreeMT, Item>(107, "Trees (MT)", 0, kTreesMt),
    RowOf<EISISSubClvRootIdentifierMT, Item>(108, "Tree Root Identifiers (MT)", 0, kRootIdentifiersMt),
    RowOf<EISISSubClvFTAGMT, Item>(182, "FTAG Group MAC (MT)", 0, kFtagMt),
};
constexpr SubTlvTable kMtAwareCapabilitySubClvs("MT-aware capability sub-CLVs", kMtAwareCapabilityRows, kUnknownRow,
                                                "Unknown Sub Clv");

// --- group address (142) ------------------------------------------------------------

constexpr uint8_t kMacGroup[] = {0x01, 0x0C, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv4Group[] = {0x02, 0x0A, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0xE0, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv6Group[] = {0x03, 0x16, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x00, 0xFF, 0x02, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};

constexpr SubTlvRow kGroupAddressRows[] = {
    RowOf<EISISMACGroupSubClv, Item>(1, "Group MAC Address", 0, kMacGroup),
    RowOf<EISISIPv4GroupSubClv, Item>(2, "Group IPv4 Address", 0, kIpv4Group),
    RowOf<EISISIPv6GroupSubClv, Item>(3, "Group IPv6 Address", 0, kIpv6Group),
};
constexpr SubTlvTable kGroupAddressSubClvs("group address sub-CLVs", kGroupAddressRows, kUnknownRow,
                                           "Unknown Sub Clv");

// --- extended IS reachability: TRILL and SPB ----------------------------------------

constexpr uint8_t kTrillMtu[] = {0x1C, 0x03, 0x00, 0x05, 0xDC};
constexpr uint8_t kSpbLinkMetric[] = {0x1D, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x00, 0x01};

constexpr SubTlvRow kLayer2IsReachRows[] = {
    RowOf<EISISTRILLMTUSubTLV, Item>(28, "MTU", 0, kTrillMtu),
    RowOf<EISISSPBMLinkMetric, Item>(29, "SPB Link Metric", 0, kSpbLinkMetric),
};
constexpr SubTlvTable kLayer2IsReachSubClvs("layer-2 IS reachability sub-CLVs", kLayer2IsReachRows, kUnknownRow,
                                            "Unknown Sub Clv");

// --- BIER info ----------------------------------------------------------------------

// Max SI 0, bit-string length code 2 (256 bits), label 1000.
constexpr uint8_t kBierMplsEncapsulation[] = {0x01, 0x04, 0x00, 0x20, 0x03, 0xE8};

constexpr SubTlvRow kBierRows[] = {
    RowOf<EISISSubClvBierMPLSEncap, Item>(1, "BIER MPLS Encapsulation", 0, kBierMplsEncapsulation),
};
constexpr SubTlvTable kBierSubSubClvs("BIER info sub-sub-CLVs", kBierRows, kUnknownRow, "Unknown Sub Clv");

// --- router capability (242) --------------------------------------------------------

using CapRow = RouterCapSubRow;
using Codes = EISISSubClvCodePoints;
using Cap = EISISClvRouterCapability;

template <uint32_t Code>
bool Fixed(uint32_t type, uint32_t, const Codes&)
{
    return type == Code;
}

template <auto Field>
bool Setting(uint32_t type, uint32_t, const Codes& codes)
{
    return codes.*Field != 0 && type == codes.*Field;
}

template <class T>
constexpr CapRow CapRowOf(uint32_t code, const char* name, ECodePoint::Sample sample,
                          bool (*recognises)(uint32_t, uint32_t, const Codes&),
                          bool (*take)(Cap&, const EmProto_EBlob&, uint32_t), const char* setting = nullptr)
{
    return CapRow{code,
                  name,
                  &typeid(T),
                  0,
                  sample,
                  RouterCapSubOps{ECodePoint::OpsOf<T, Item>(), recognises, take},
                  nullptr,
                  setting,
                  setting == nullptr};
}

uint32_t ValueLength(const EmProto_EBlob& blob, uint32_t position) { return blob.GetData()[position + 1]; }

// A received sub-CLV that its class reads but whose value it holds none of
// (a node MSD of unknown kinds only, FTAG records cut short) is kept raw
// instead, so that it goes out again as received: held, it would go out
// with length 0, which ends a reader's walk of the sub-CLVs.

// Appends a sub-CLV its class reads to the list.
template <auto List>
bool Append(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    typename std::remove_reference_t<decltype(clv.*List)>::value_type sub;
    if (sub.Decode(blob, position, nullptr) == 0 || sub.GetLength() == 0) return false;
    (clv.*List).push_back(sub);
    return true;
}

// A single-range SR capability that is not one whole descriptor (a range
// and a SID/Label of 3 or 4 octets) is kept raw.
bool TakeSrCapability(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvSRCap sub;
    if (sub.Decode(blob, position, nullptr) == 0) return false;
    clv.srCaps.push_back(sub);
    return true;
}

// A multi-range SR capability whose descriptors do not fill its value is
// dropped (what it held would go out shorter than it came), so is a
// type-2 sub-CLV under a form that is neither.
bool TakeSrCapabilityRanges(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvSRCapNew sub;
    if (clv.codePoints.srCapabilityForm == 1 && sub.Decode(blob, position, nullptr) != 0 &&
        sub.GetLength() == ValueLength(blob, position)) {
        clv.srCapNews.push_back(sub);
    }
    return true;
}

// The multi-range form shares the code of the single-range one; the
// configured form tells a received one apart.
constexpr CapRow ByForm(CapRow row)
{
    row.matchesCode = false;
    return row;
}

bool SingleRange(uint32_t type, uint32_t, const Codes& codes) { return codes.srCapabilityForm == 0 && type == 2; }
bool MultiRange(uint32_t type, uint32_t, const Codes& codes) { return codes.srCapabilityForm != 0 && type == 2; }

bool TakeNodeMsd(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    const Codes& c = clv.codePoints;
    EISISSubClvNodeMSD s = clv.nodeMsd;
    s.codes[0] = c.msdType1, s.codes[1] = c.msdType2, s.codes[2] = c.msdType3;
    s.codes[3] = c.msdType4, s.codes[4] = c.msdType5;
    std::fill(s.hasValue, s.hasValue + 5, false);
    if (ValueLength(blob, position) == 1 || s.Decode(blob, position, nullptr) == 0) return false;
    if (s.GetLength() == 0) return false;
    s.present = true;
    s.type = blob.GetData()[position];
    clv.nodeMsd = s;
    return true;
}

template <auto Member>
bool TakePresent(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    auto s = clv.*Member;
    if (s.Decode(blob, position, nullptr) == 0 || s.GetLength() == 0) return false;
    s.present = true;
    s.type = blob.GetData()[position];
    clv.*Member = s;
    return true;
}

// Only one SR local block is held; a further one is dropped. One whose
// value cannot hold a range is no SR local block.
bool SrlbRecognised(uint32_t type, uint32_t length, const Codes& codes)
{
    return codes.srlbType != 0 && type == codes.srlbType && length > 3;
}

// Nor is one that holds no whole range: it is kept raw, for held it would
// go out as its flags alone, which reads back as no SR local block.
bool TakeSrlb(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvSRLB s;
    s.type = blob.GetData()[position];
    if (s.Decode(blob, position, nullptr) == 0 || s.ranges.empty()) return false;
    if (clv.srlbs.empty()) clv.srlbs.push_back(s);
    return true;
}

// Further nickname sub-CLVs add their records to the first.
bool TakeNickname(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvNickName s;
    if (s.Decode(blob, position, nullptr) == 0) return false;
    for (const EISISNickNameRecord& r : s.records) clv.nickName.records.push_back(r);
    clv.nickName.present = true;
    return true;
}

bool TakeTrees(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvTree s;
    if (s.Decode(blob, position, nullptr) == 0) return false;
    s.present = true;
    clv.tree = s;
    return true;
}

// Read back with its flags word, the version is written back with it.
bool TakeTrillVersion(Cap& clv, const EmProto_EBlob& blob, uint32_t position)
{
    EISISSubClvTrillVersion s;
    if (s.Decode(blob, position, nullptr) == 0) return false;
    s.present = true;
    s.flagsPartLength = ValueLength(blob, position) >= 5 ? 4 : 0;
    clv.trillVersion = s;
    return true;
}

constexpr uint8_t kSrCapability[] = {0x02, 0x09, 0xC0, 0x00, 0x1F, 0x40, 0x01, 0x03, 0x00, 0x3E, 0x80};
constexpr uint8_t kSrCapabilityRanges[] = {0x02, 0x09, 0x80, 0x00, 0x1F, 0x40, 0x01, 0x03, 0x00, 0x3E, 0x80};
constexpr uint8_t kSrAlgorithms[] = {0x13, 0x02, 0x00, 0x01};
// The configured sub-CLVs as their codes are configured by default: node
// MSD 23, SR local block 22, mapping-server preference 24, SRv6
// capabilities 25.
constexpr uint8_t kNodeMsd[] = {0x17, 0x02, 0x01, 0x0A};
constexpr uint8_t kSrmsPreference[] = {0x18, 0x01, 0x01};
constexpr uint8_t kSrv6Capabilities[] = {0x19, 0x02, 0x00, 0x00};
constexpr uint8_t kSrlb[] = {0x16, 0x09, 0x00, 0x00, 0x03, 0xE8, 0x01, 0x03, 0x00, 0x3A, 0x98};
constexpr uint8_t kNickname[] = {0x06, EISIS_NICKNAME};
constexpr uint8_t kTrees[] = {0x07, EISIS_TREES};
constexpr uint8_t kRootIdentifiers[] = {0x08, EISIS_ROOT_IDENTIFIERS};
constexpr uint8_t kTreesUsed[] = {0x09, EISIS_ROOT_IDENTIFIERS};
constexpr uint8_t kInterestedVlanCap[] = {0x0A, 0x0A, EISIS_INTERESTED_VLAN};
constexpr uint8_t kTrillVersion[] = {0x0D, 0x05, 0x00, 0x40, 0x00, 0x00, 0x00};
constexpr uint8_t kVlanGroup[] = {0x0E, 0x04, 0x00, 0x0A, 0x00, 0x0B};
constexpr uint8_t kRbChannels[] = {0x10, 0x03, 0x02, 0x00, 0x80};
constexpr uint8_t kFtag[] = {0xB5, EISIS_FTAG};
#undef EISIS_INTERESTED_VLAN
#undef EISIS_NICKNAME
#undef EISIS_TREES
#undef EISIS_ROOT_IDENTIFIERS
#undef EISIS_FTAG

// Searched in order: the fixed SR codes, then the configured ones, then
// the TRILL sub-CLVs. The flexible-algorithm definition is recognised
// after the first kAheadOfFlexAlgo rows. The trees used and the VLAN group
// have no holder in the CLV and are kept raw.
constexpr std::size_t kAheadOfFlexAlgo = 3;
constexpr CapRow kRouterCapabilityRows[] = {
    CapRowOf<EISISSubClvSRCap>(2, "SR Capabilities", kSrCapability, &SingleRange, &TakeSrCapability),
    ByForm(CapRowOf<EISISSubClvSRCapNew>(2, "SR Capabilities (multi-range)", kSrCapabilityRanges, &MultiRange,
                                         &TakeSrCapabilityRanges)),
    CapRowOf<EISISSubClvSRAlgo>(19, "SR Algorithm", kSrAlgorithms, &Fixed<19>, &Append<&Cap::srAlgos>),
    CapRowOf<EISISSubClvNodeMSD>(23, "Node MSD", kNodeMsd, &Setting<&Codes::nodeMsdType>, &TakeNodeMsd,
                                 "nodeMsdType"),
    CapRowOf<EISISSubClvSRMSPreference>(24, "SRMS Preference", kSrmsPreference,
                                        &Setting<&Codes::srmsPreferenceType>, &TakePresent<&Cap::srmsPreference>,
                                        "srmsPreferenceType"),
    CapRowOf<EISISSubClvSRv6Cap>(25, "SRv6 Capabilities", kSrv6Capabilities, &Setting<&Codes::srv6CapabilityType>,
                                 &TakePresent<&Cap::srv6Cap>, "srv6CapabilityType"),
    CapRowOf<EISISSubClvSRLB>(22, "SR Local Block", kSrlb, &SrlbRecognised, &TakeSrlb, "srlbType"),
    CapRowOf<EISISSubClvNickName>(6, "Nickname", kNickname, &Fixed<6>, &TakeNickname),
    CapRowOf<EISISSubClvTree>(7, "Trees", kTrees, &Fixed<7>, &TakeTrees),
    CapRowOf<EISISSubClvRootIdentifier>(8, "Tree Root Identifiers", kRootIdentifiers, &Fixed<8>,
                                        &Append<&Cap::rootIdentifiers>),
    CapRowOf<EISISSubClvTreeUsed>(9, "Trees Used Identifiers", kTreesUsed, &Fixed<9>, nullptr),
    CapRowOf<EISISSubClvInterestedVlan>(10, "Interested VLANs and Spanning Tree Roots", kInterestedVlanCap,
                                        &Fixed<10>, &Append<&Cap::interestedVlans>),
    CapRowOf<EISISSubClvTrillVersion>(13, "TRILL Version", kTrillVersion, &Fixed<13>, &TakeTrillVersion),
    CapRowOf<EISISTRILLVLANGroupSubTLV>(14, "VLAN Group", kVlanGroup, &Fixed<14>, nullptr),
    CapRowOf<EISISSubClvRBCHANNELS>(16, "RBridge Channel Protocols", kRbChannels, &Fixed<16>,
                                    &Append<&Cap::rbChannels>),
    CapRowOf<EISISSubClvFTAG>(181, "FTAG Group MAC", kFtag, &Fixed<181>, &Append<&Cap::ftags>),
};
constexpr CapRow kRouterCapabilityUnknownRow =
    CapRowOf<EISISClvUnknown>(0, "Unknown", kUnknownSub, nullptr, nullptr);
constexpr RouterCapSubTable kRouterCapabilitySubClvs("router capability sub-CLVs", kRouterCapabilityRows,
                                                     kRouterCapabilityUnknownRow, "Unknown Sub Clv");

}  // namespace

const SubTlvTable& SidLabelSubClvs() { return kSidLabelSubClvs; }
const SubTlvTable& PortCapabilitySubClvs() { return kPortCapabilitySubClvs; }
const SubTlvTable& MtAwareCapabilitySubClvs() { return kMtAwareCapabilitySubClvs; }
const SubTlvTable& GroupAddressSubClvs() { return kGroupAddressSubClvs; }
const SubTlvTable& Layer2IsReachSubClvs() { return kLayer2IsReachSubClvs; }
const SubTlvTable& BierSubSubClvs() { return kBierSubSubClvs; }
const RouterCapSubTable& RouterCapabilitySubClvs() { return kRouterCapabilitySubClvs; }

const RouterCapSubRow* RouterCapabilityRowFor(uint32_t type, uint32_t length, const EISISSubClvCodePoints& codes,
                                              bool& flexAlgo)
{
    flexAlgo = false;
    std::size_t at = 0;
    for (const CapRow& row : kRouterCapabilitySubClvs) {
        if (at++ == kAheadOfFlexAlgo && codes.flexAlgoDefinitionType != 0 && type == codes.flexAlgoDefinitionType) {
            flexAlgo = true;
            return nullptr;
        }
        if (row.ops.recognises(type, length, codes)) return &row;
    }
    return nullptr;
}

}  // namespace EISISClvRows
