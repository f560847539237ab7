/*
 * Ties IS-IS code points to the classes that handle them, in constant tables of CLVs, IS
 * reachability sub-CLVs, IPv4 and IPv6 prefix sub-CLVs, and PDU types. A row joins a code to a
 * class, a sample encoding and the functions that make its objects; CLV rows add an emission rank
 * and the kinds of PDU that carry them. Lookups go from a code or from a type_info to a row. The
 * CLV and sub-CLV tables have a separate row for unknown items, while a PDU code without a row
 * gives null. Nothing here changes at run time, so lookups need no order.
 */
#include "eISISClvCodePoints.h"

#include "eISISClvBier.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"

namespace EISISClvRows {

namespace {

using ECodePoint::RowOf;
using Item = EISISClvField;

// Whole CLVs, type and length bytes included.
constexpr uint8_t kAreaAddresses[] = {0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
// The second byte of a sample counts the bytes after it, here 0x0C for twelve, so lengthening a
// value means raising that count too. The first byte is the code of the row that uses the sample,
// except in kCustom and kUnknown, whose rows have code 0.
constexpr uint8_t kIsNeighbors[] = {0x02, 0x0C, 0x00, 0x0A, 0x80, 0x80, 0x80, 0x11,
                                    0x22, 0x33, 0x44, 0x55, 0x66, 0x00};
constexpr uint8_t kNeighborInterfaces[] = {0x06, 0x06, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t kInstanceIdentifier[] = {0x07, 0x04, 0x00, 0x01, 0x00, 0x02};
constexpr uint8_t kPadding[] = {0x08, 0x03, 0x00, 0x00, 0x00};
constexpr uint8_t kLspEntries[] = {0x09, 0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66,
                                   0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xCD};
constexpr uint8_t kAuthentication[] = {0x0A, 0x05, 0x01, 't', 'e', 's', 't'};
constexpr uint8_t kLspBufferSize[] = {0x0E, 0x02, 0x05, 0xD4};
constexpr uint8_t kInternalIpNarrow[] = {0x80, 0x0C, 0x0A, 0x80, 0x80, 0x80, 0xC0,
                                         0xA8, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x00};
constexpr uint8_t kProtocolsSupported[] = {0x81, 0x02, 0xCC, 0x8E};
constexpr uint8_t kExternalIpNarrow[] = {0x82, 0x0C, 0x4A, 0x80, 0x80, 0x80, 0x0A,
                                         0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};
constexpr uint8_t kInterDomainInfo[] = {0x83, 0x03, 0x01, 0xAA, 0xBB};
constexpr uint8_t kIpInterfaceAddress[] = {0x84, 0x04, 0x0A, 0x00, 0x00, 0x01};
constexpr uint8_t kTeRouterId[] = {0x86, 0x04, 0x0A, 0x00, 0x00, 0x01};
constexpr uint8_t kIpWide[] = {0x87, 0x08, 0x00, 0x00, 0x00, 0x0A, 0x18, 0xC0, 0xA8, 0x01};
constexpr uint8_t kHostName[] = {0x89, 0x05, 'r', 't', 'r', '-', '1'};
constexpr uint8_t kSrlg[] = {0x8A, 0x14, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x01, 0x0A,
                             0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x05, 0x00, 0x00, 0x00};
constexpr uint8_t kIpv6TeRouterId[] = {0x8C, 0x10, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
// The one CLV sample with an empty value: its length is 0 and the two header bytes are all there
// is.
constexpr uint8_t kGroupAddress[] = {0x8E, 0x00};
constexpr uint8_t kPortCapability[] = {0x8F, 0x02, 0x00, 0x01};
constexpr uint8_t kMtAwareCapability[] = {0x90, 0x02, 0x00, 0x00};
constexpr uint8_t kTrillNeighbor[] = {0x91, 0x0A, 0x00, 0x00, 0x05, 0xDC, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t kMacReachability[] = {0x93, 0x0B, 0x00, 0x01, 0x00, 0x00, 0x0A, 0x00,
                                        0x11, 0x22, 0x33, 0x44, 0x55};
constexpr uint8_t kSidLabelBinding[] = {0x95, 0x08, 0x00, 0x00, 0x00, 0x01, 0x18, 0xC0, 0xA8, 0x01};
// The bytes of kSidLabelBinding with a two-byte topology field put ahead of the value, so the
// length grows from 0x08 to 0x0A. kMtIpv6Reachability extends kIpv6Reachability in the same way,
// from 0x0B to 0x0D.
constexpr uint8_t kMtSidLabelBinding[] = {0x96, 0x0A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x18, 0xC0, 0xA8, 0x01};
constexpr uint8_t kIsReachWide[] = {0x16, 0x11, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00,
                                    0x00, 0x0A, 0x06, 0x03, 0x04, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kMtIsReachWide[] = {0xDE, 0x0D, 0x00, 0x02, 0x11, 0x22, 0x33, 0x44,
                                      0x55, 0x66, 0x00, 0x00, 0x00, 0x0A, 0x00};
constexpr uint8_t kRestart[] = {0xD3, 0x03, 0x01, 0x00, 0x1E};
constexpr uint8_t kMultiTopology[] = {0xE5, 0x04, 0x00, 0x00, 0x00, 0x02};
constexpr uint8_t kIpv6InterfaceAddress[] = {0xE8, 0x10, 0xFE, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
                                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv6Reachability[] = {0xEC, 0x0B, 0x00, 0x00, 0x00, 0x0A, 0x00,
                                         0x28, 0x20, 0x01, 0x0D, 0xB8, 0x01};
constexpr uint8_t kMtIpv6Reachability[] = {0xED, 0x0D, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0A,
                                           0x00, 0x28, 0x20, 0x01, 0x0D, 0xB8, 0x01};
constexpr uint8_t kThreeWayAdjacency[] = {0xF0, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x01, 0x11, 0x22,
                                          0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x02};
constexpr uint8_t kRouterCapability[] = {0xF2, 0x05, 0x0A, 0x00, 0x00, 0x01, 0x00};
// The SRv6 locator as its code is configured by default (27).
constexpr uint8_t kSrv6Locator[] = {0x1B, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00,
                                    0x40, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x01, 0x00};
// The codes of this sample and the next, 0xFB (251) and 0xFA (250), belong to no row of the CLV
// table. A new row that takes either of them would give that sample a class of its own.
constexpr uint8_t kCustom[] = {0xFB, 0x02, 0xAB, 0xCD};
constexpr uint8_t kUnknown[] = {0xFA, 0x03, 0x01, 0x02, 0x03};

using EISISPduRows::kL1Lsps;
using EISISPduRows::kL2Lsps;
using EISISPduRows::kLanHellos;
using EISISPduRows::kMGroupPdus;
using EISISPduRows::kNoPdu;
using EISISPduRows::kPointToPointHellos;
using EISISPduRows::kSequenceNumberPdus;
// Shorthand for rows that go in hellos of both kinds or in LSPs of both levels. Neither mask
// includes kMGroupPdus, so a CLV that the layer-2 group PDU also carries has to name it as well,
// as the area addresses row does.
constexpr uint32_t kHellos = kLanHellos | kPointToPointHellos;
constexpr uint32_t kLsps = kL1Lsps | kL2Lsps;

// The row of a CLV that PDUs of the `carriers` kinds may carry.
constexpr ClvRow In(uint32_t carriers, const ECodePoint::Row<Item>& row)
{
    // The braces fill ClvRow by position, so this list must follow the order of its members. The
    // carriers go in beside the row's own functions, in ClvOps; every other value is passed
    // through as RowOf set it. A member added to the row type has to be added here too, or the
    // value RowOf gave it is lost.
    return ClvRow{row.code,     row.name,    row.klass,       row.rank, row.sample, ClvOps{row.ops, carriers},
                  row.dumpName, row.setting, row.matchesCode, row.mask};
}

// A row whose class no received code selects by itself: the setting
// names the code it takes (null: none does).
constexpr ClvRow Configured(ClvRow row, const char* setting)
{
    // The row is a by-value copy, so only the returned row is changed. Clearing matchesCode is
    // what keeps a received code from choosing the class: the SRv6 locator row holds 27, but 27
    // alone does not select it, since the code in use comes from the setting srv6LocatorType.
    row.setting = setting;
    row.matchesCode = false;
    return row;
}

// The emission ranks order the CLVs of an LSP fragment: the instance
// identifier and authentication first, then the protocols supported, the
// capabilities and the area addresses ahead of the reachability. The
// kinds of PDU that may carry a CLV are those of ISO 10589 9.5 to 9.13
// and of the layer-2 group PDU; the router capability goes in LSPs of
// either level (RFC 7981 section 2).
constexpr ClvRow kRows[] = {
    In(kHellos | kLsps | kMGroupPdus,
       RowOf<EISISClvAreaAddresses, Item>(1, "Area Addresses", 5, kAreaAddresses, "Area Addresses")),
    In(kNoPdu,
       RowOf<EISISClvISNeighborLSP, Item>(2, "IS Neighbors", 12, kIsNeighbors, "Neighbor Pseudonodes (narrow)")),
    In(kLanHellos | kLsps, RowOf<EISISClvISVisibleInterfaces, Item>(6, "IS Neighbor Interfaces", 19,
                                                                    kNeighborInterfaces, "Neighbor Interfaces")),
    In(kNoPdu, RowOf<EISISClvInstanceIdentifier, Item>(7, "Instance Identifier", 0, kInstanceIdentifier)),
    In(kHellos, RowOf<EISISClvPadding, Item>(8, "Padding", 19, kPadding, "Padding")),
    In(kSequenceNumberPdus, RowOf<EISISClvLSPEntry, Item>(9, "LSP Entries", 19, kLspEntries, "LSP Entries")),
    In(kHellos | kLsps | kSequenceNumberPdus,
       RowOf<EISISClvAuInformation, Item>(10, "Authentication", 1, kAuthentication, "Authentication")),
    In(kNoPdu, RowOf<EISISLSPBufferSize, Item>(14, "LSP Buffer Size", 6, kLspBufferSize)),
    In(kNoPdu, RowOf<EISISClvExISReachability, Item>(22, "Extended IS Reachability", 12, kIsReachWide,
                                                     "Neighbor Pseudonodes (wide)")),
    In(kLsps, RowOf<EISISClvIpIRI, Item>(128, "IP Internal Reachability", 14, kInternalIpNarrow,
                                         "Internal IP Routes (narrow)")),
    In(kHellos | kLsps, RowOf<EISISClvProtocolSupported, Item>(129, "Protocols Supported", 2, kProtocolsSupported,
                                                               "Protocols Supported")),
    In(kL2Lsps, RowOf<EISISClvIpERI, Item>(130, "IP External Reachability", 14, kExternalIpNarrow,
                                           "External IP Routes (narrow)")),
    In(kL2Lsps,
       RowOf<EISISClvInterDomainInfo, Item>(131, "Inter-Domain Routing Protocol Information", 19, kInterDomainInfo)),
    In(kHellos | kLsps, RowOf<EISISClvIpInterfaceAddress, Item>(132, "IP Interface Address", 13, kIpInterfaceAddress,
                                                                "Interface IP Addresses")),
    In(kNoPdu, RowOf<EISISClvTERouterId, Item>(134, "TE Router ID", 4, kTeRouterId, "Traffic Engineering Router Id")),
    In(kNoPdu, RowOf<EISISClvExIPERI, Item>(135, "Extended IP Reachability", 14, kIpWide, "IP Routes (wide)")),
    In(kNoPdu, RowOf<EISISClvDynamicHostName, Item>(137, "Dynamic Hostname", 10, kHostName)),
    In(kNoPdu, RowOf<EISISClvSRLGInformation, Item>(138, "Shared Risk Link Group", 12, kSrlg)),
    In(kNoPdu, RowOf<EISISClvIPv6TERouterId, Item>(140, "IPv6 TE Router ID", 19, kIpv6TeRouterId,
                                                   "Traffic Engineering IPv6 TE Router Id")),
    In(kMGroupPdus, RowOf<EISISGroupAddressClv, Item>(142, "Group Address", 17, kGroupAddress, "Group Address")),
    In(kNoPdu, RowOf<EISISClvPortCapability, Item>(143, "Port Capability", 8, kPortCapability)),
    In(kNoPdu, RowOf<EISISClvMTAwareCapability, Item>(144, "MT-Aware Port Capability", 16, kMtAwareCapability)),
    In(kNoPdu, RowOf<EISISTRILLNeighborTLV, Item>(145, "TRILL Neighbor", 7, kTrillNeighbor)),
    In(kNoPdu, RowOf<EISISMACReachabilityTLV, Item>(147, "MAC Reachability", 17, kMacReachability)),
    In(kNoPdu, RowOf<EISISClvSIDLabelBinding, Item>(149, "SID/Label Binding", 14, kSidLabelBinding)),
    In(kNoPdu, RowOf<EISISClvMTSIDLabelBinding, Item>(150, "Multi-Topology SID/Label Binding", 14, kMtSidLabelBinding)),
    In(kNoPdu, RowOf<EISISClvRestart, Item>(211, "Restart", 15, kRestart)),
    In(kNoPdu, RowOf<EISISClvMTExISReachability, Item>(222, "Multi-Topology IS Reachability", 12, kMtIsReachWide)),
    In(kNoPdu, RowOf<EISISClvMultiTopology, Item>(229, "Multi-Topology", 9, kMultiTopology)),
    In(kNoPdu, RowOf<EISISClvIpv6InterfaceAddress, Item>(232, "IPv6 Interface Address", 13, kIpv6InterfaceAddress,
                                                         "Interface IPv6 Addresses")),
    In(kNoPdu, RowOf<EISISClvIPv6Reachability, Item>(236, "IPv6 Reachability", 14, kIpv6Reachability, "IPv6 Routes")),
    In(kNoPdu,
       RowOf<EISISClvMTIPv6Reachability, Item>(237, "Multi-Topology IPv6 Reachability", 14, kMtIpv6Reachability)),
    In(kNoPdu, RowOf<EISISClvP2PThreeWayAdj, Item>(240, "Point-to-Point Three-Way Adjacency", 11, kThreeWayAdjacency)),
    In(kLsps,
       RowOf<EISISClvRouterCapability, Item>(242, "Router Capability", 3, kRouterCapability, "Router Capability")),
    Configured(In(kNoPdu, RowOf<EISISClvSRv6LocatorTlv, Item>(27, "SRv6 Locator", 18, kSrv6Locator)),
               "srv6LocatorType"),
    Configured(In(kNoPdu, RowOf<EISISClvCustom, Item>(0, "Custom", 19, kCustom)), nullptr),
};

// Kept out of kRows and given to the table separately, as the row that stands in when nothing else
// fits. Its code 0 and rank 19 are what CodeOfClass and RankOfClass return for a class without a
// row.
constexpr ClvRow kUnknownRow =
    Configured(In(kNoPdu, RowOf<EISISClvUnknown, Item>(0, "Unknown", 19, kUnknown)), nullptr);

// Being constexpr, the table is complete at compile time, so initialisers in other files can use
// it whatever order they run in. It refers to file-local arrays that last as long as the program.
constexpr ClvTable kClvs("IS-IS CLVs", kRows, kUnknownRow, "Unsupported Clv Type");

}  // namespace

// The table has internal linkage, so other files reach it through this reference. The caller does
// not own it, and it stays valid for the whole run.
const ClvTable& Clvs() { return kClvs; }

// Finds the code through the class's row: EISISClvPadding gives 8. A class without a row gives 0,
// but so does EISISClvCustom, which has a row with code 0, so 0 does not prove that the class is
// missing from the table. For EISISClvSRv6LocatorTlv the result is the default 27, not the value
// of its setting.
uint32_t CodeOfClass(const std::type_info& klass)
{
    const ClvRow* row = kClvs.RowOf(klass);
    return row != nullptr ? row->code : kClvs.Unknown().code;
}

// A lower rank is emitted earlier: authentication has 1, the router capability 3 and the area
// addresses 5. Ranks are not unique, for example codes 22, 138 and 222 all have 12, so the rank
// alone does not order CLVs within such a group. A class without a row gets 19, the highest rank
// in use, and so falls in the last group along with padding.
uint32_t RankOfClass(const std::type_info& klass)
{
    const ClvRow* row = kClvs.RowOf(klass);
    return row != nullptr ? row->rank : kClvs.Unknown().rank;
}

namespace {

using SubItem = ESubClvExISReachability;

// The extended TE sub-CLVs share a class that keeps the code it serves.
std::unique_ptr<SubItem> MakeExtendedTe(uint32_t code, const SubItem* source)
{
    // Nine rows use this one class, so the object's type does not tell which code it stands for
    // and the object must hold the code itself.
    std::unique_ptr<SubItem> made = ECodePoint::MakeOf<ESubClvExISReachExntd, SubItem>(code, source);
    // The cast gives null both for a null source and for a source of another class. In either case
    // subType is set from the code asked for, so code 33 yields an object with subType 33. When
    // the source is already of this class, subType stays as MakeOf left it.
    if (dynamic_cast<const ESubClvExISReachExntd*>(source) == nullptr) {
        static_cast<ESubClvExISReachExntd&>(*made).subType = code;
    }
    return made;
}

// Builds a row whose making and reading functions both go through MakeExtendedTe, so an object
// gets its code on either path. All these rows hold the same type_info, so a search by class
// cannot tell one from another; use the code or the object's subType.
constexpr IsReachSubRow ExtendedTe(uint32_t code, const char* name, ECodePoint::Sample sample)
{
    return IsReachSubRow{code, name, &typeid(ESubClvExISReachExntd), 0, sample,
                         SubClvReadOps<SubItem>{ECodePoint::OpsOf<ESubClvExISReachExntd, SubItem, &MakeExtendedTe>(),
                                                &ReadMade<SubItem, &MakeExtendedTe>}};
}

// A sub-CLV whose class writes the configured code; received, it is
// recognised by the code the server configures by default.
constexpr IsReachSubRow Configured(IsReachSubRow row, const char* setting)
{
    // Unlike the Configured for CLV rows, this one leaves matchesCode alone. A received sub-CLV 15
    // therefore still selects EISISSubClvLinkMSD, while linkMsdType names the setting for the code
    // to write.
    row.setting = setting;
    return row;
}

// Expands to four comma-separated bytes, high byte first, to be spliced into the initialisers
// below. The single 0x4CEE6B28 has the significand 0xEE6B28, which is 15,625,000, and a scale of
// 8, which gives 125,000,000. The macro is undefined after the last sample so that it does not
// reach the rest of the file.
#define EISIS_BANDWIDTH 0x4C, 0xEE, 0x6B, 0x28  // 125,000,000 bytes/s as a single
// These samples have the same form as the CLV samples: a code byte, a length byte and the value,
// without the CLV that would enclose them.
constexpr uint8_t kAdminGroup[] = {0x03, 0x04, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv4Interface[] = {0x06, 0x04, 0x0A, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv4Neighbor[] = {0x08, 0x04, 0x0A, 0x00, 0x00, 0x02};
constexpr uint8_t kMaxBandwidth[] = {0x09, 0x04, EISIS_BANDWIDTH};
constexpr uint8_t kMaxReservable[] = {0x0A, 0x04, EISIS_BANDWIDTH};
// Eight bandwidths, one for each priority, at four bytes each make the length 0x20, or 32.
// Dropping or adding one repetition changes the length by four.
constexpr uint8_t kUnreserved[] = {0x0B, 0x20, EISIS_BANDWIDTH, EISIS_BANDWIDTH, EISIS_BANDWIDTH, EISIS_BANDWIDTH,
                                   EISIS_BANDWIDTH, EISIS_BANDWIDTH, EISIS_BANDWIDTH, EISIS_BANDWIDTH};
constexpr uint8_t kIpv6Interface[] = {0x0C, 0x10, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kIpv6Neighbor[] = {0x0D, 0x10, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
constexpr uint8_t kExtendedAdminGroup[] = {0x0E, 0x04, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kLinkMsd[] = {0x0F, 0x02, 0x01, 0x0A};
constexpr uint8_t kApplicationAttributes[] = {0x10, 0x03, 0x01, 0x00, 0x80};
constexpr uint8_t kTeDefaultMetric[] = {0x12, 0x03, 0x00, 0x00, 0x0A};
constexpr uint8_t kLinkProtection[] = {0x14, 0x02, 0x01, 0x00};
constexpr uint8_t kAdjacencySid[] = {0x1F, 0x05, 0x30, 0x00, 0x00, 0x3E, 0x80};
// Six bytes longer than kAdjacencySid, 0x0B against 0x05, because the LAN form also carries the
// neighbour's system ID. kSrv6LanEndX is longer than kSrv6EndX by the same six bytes, 0x1C against
// 0x16.
constexpr uint8_t kLanAdjacencySid[] = {0x20, 0x0B, 0x30, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x3E, 0x80};
constexpr uint8_t kLinkDelay[] = {0x21, 0x04, 0x00, 0x00, 0x00, 0x64};
constexpr uint8_t kMinMaxDelay[] = {0x22, 0x08, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x64};
constexpr uint8_t kDelayVariation[] = {0x23, 0x04, 0x00, 0x00, 0x00, 0x05};
constexpr uint8_t kLinkLoss[] = {0x24, 0x04, 0x00, 0x00, 0x00, 0x01};
constexpr uint8_t kResidualBandwidth[] = {0x25, 0x04, EISIS_BANDWIDTH};
constexpr uint8_t kAvailableBandwidth[] = {0x26, 0x04, EISIS_BANDWIDTH};
constexpr uint8_t kUtilizedBandwidth[] = {0x27, 0x04, EISIS_BANDWIDTH};
constexpr uint8_t kSrv6EndX[] = {0x2B, 0x16, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00,
                                 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
constexpr uint8_t kSrv6LanEndX[] = {0x2C, 0x1C, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00,
                                    0x00, 0x05, 0x20, 0x01, 0x0D, 0xB8, 0x00, 0x00, 0x00, 0x01, 0x00,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00};
// Code 0xFA (250) is in none of the IS reachability rows, so this sample stands for a sub-CLV that
// has no class of its own.
constexpr uint8_t kUnknownSub[] = {0xFA, 0x02, 0x01, 0x02};
#undef EISIS_BANDWIDTH

// Rows are in ascending order of code, and each code appears once. All of them have rank 0, so
// rank puts no order on sub-CLVs, unlike on the CLVs. Codes 15, 43 and 44 can be changed by a
// setting and appear here with their defaults. A new row needs a sample that starts with the row's
// code; one for another extended TE attribute should come from ExtendedTe, or its objects will not
// be given their code.
constexpr IsReachSubRow kIsReachSubRows[] = {
    SubRowOf<ESubClvAdministrativeGroup, SubItem>(3, "Administrative Group", 0, kAdminGroup, "Administrative Group"),
    SubRowOf<ESubClvIPv4InterfaceAddress, SubItem>(6, "IPv4 Interface Address", 0, kIpv4Interface,
                                                "Interface IP Address"),
    SubRowOf<ESubClvIPv4NeighborAddress, SubItem>(8, "IPv4 Neighbor Address", 0, kIpv4Neighbor, "Neighbor IP Address"),
    SubRowOf<ESubClvMaxLinkBandwidth, SubItem>(9, "Maximum Link Bandwidth", 0, kMaxBandwidth, "Maximum Bandwidth"),
    SubRowOf<ESubClvMaxReservableLinkBandwidth, SubItem>(10, "Maximum Reservable Link Bandwidth", 0, kMaxReservable,
                                                      "Maximum Reservable Bandwidth"),
    SubRowOf<ESubClvUnReservedLinkBandwidth, SubItem>(11, "Unreserved Bandwidth", 0, kUnreserved,
                                                   "Unreserved Bandwidth"),
    SubRowOf<ESubClvIPv6InterfaceAddress12, SubItem>(12, "IPv6 Interface Address", 0, kIpv6Interface),
    SubRowOf<ESubClvIPv6NeighborAddress, SubItem>(13, "IPv6 Neighbor Address", 0, kIpv6Neighbor),
    ExtendedTe(14, "Extended Administrative Group", kExtendedAdminGroup),
    Configured(SubRowOf<EISISSubClvLinkMSD, SubItem>(15, "Link MSD", 0, kLinkMsd), "linkMsdType"),
    ExtendedTe(16, "Application-Specific Link Attributes", kApplicationAttributes),
    SubRowOf<ESubClvTEDefaultMetric, SubItem>(18, "TE Default Metric", 0, kTeDefaultMetric, "TE Default Metric"),
    SubRowOf<EISISSubClvLinkProtection, SubItem>(20, "Link Protection Type", 0, kLinkProtection),
    SubRowOf<EISISSubSClvAdjSid, SubItem>(31, "Adjacency SID", 0, kAdjacencySid, "Adjacency Segment Identifier"),
    SubRowOf<EISISSubClvAdjLanSid, SubItem>(32, "LAN Adjacency SID", 0, kLanAdjacencySid,
                                         "Adjacency Segment LAN Identifier"),
    ExtendedTe(33, "Unidirectional Link Delay", kLinkDelay),
    ExtendedTe(34, "Min/Max Unidirectional Link Delay", kMinMaxDelay),
    ExtendedTe(35, "Unidirectional Delay Variation", kDelayVariation),
    ExtendedTe(36, "Unidirectional Link Loss", kLinkLoss),
    ExtendedTe(37, "Unidirectional Residual Bandwidth", kResidualBandwidth),
    ExtendedTe(38, "Unidirectional Available Bandwidth", kAvailableBandwidth),
    ExtendedTe(39, "Unidirectional Utilized Bandwidth", kUtilizedBandwidth),
    Configured(SubRowOf<EISISSubClvSRv6EndXSID, SubItem>(43, "SRv6 End.X SID", 0, kSrv6EndX), "srv6EndXSidType"),
    Configured(SubRowOf<EISISSubClvSRv6LanEndXSID, SubItem>(44, "SRv6 LAN End.X SID", 0, kSrv6LanEndX),
               "srv6LanEndXSidType"),
};

// Stands apart from the array, as the CLV table's unknown row does, and its code 0 is used by no
// row above.
constexpr IsReachSubRow kUnknownSubRow = SubRowOf<ESubClvUnknown, SubItem>(0, "Unknown", 0, kUnknownSub);

constexpr IsReachSubTable kIsReachSubClvs("IS reachability sub-CLVs", kIsReachSubRows, kUnknownSubRow,
                                          "Unknown IS Reachability Sub Clv");

}  // namespace

// Gives other files the file-local table; the reference is valid for the whole run.
const IsReachSubTable& IsReachSubClvs() { return kIsReachSubClvs; }

namespace {

using V4 = ESubClvExIPEReachability;
using V6 = ESubClvIPv6Reachability;

// This sample, kPrefixAttributeFlags, kBierInfo and kUnknownPrefixSub serve both the IPv4 and the
// IPv6 rows, so an edit to one of them affects both tables. Only kIpv6PrefixSid belongs to a
// single family.
constexpr uint8_t kPrefixSid[] = {0x03, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x64};
constexpr uint8_t kPrefixAttributeFlags[] = {0x04, 0x01, 0x20};
constexpr uint8_t kIpv6PrefixSid[] = {0x05, 0x03, 0x12, 0x34, 0x56};
// BIER information as its code is configured by default (32).
constexpr uint8_t kBierInfo[] = {0x20, 0x05, 0x00, 0x00, 0x01, 0x00, 0x05};
constexpr uint8_t kUnknownPrefixSub[] = {0xFA, 0x02, 0x01, 0x02};

// A template because the IPv4 and IPv6 rows are different types; Base is deduced from the row
// passed in. As with the IS reachability sub-CLVs, only the setting changes and matchesCode is
// kept, so a received 32 still finds the BIER row.
template <class Base>
constexpr SubClvRow<Base> ConfiguredPrefix(SubClvRow<Base> row, const char* setting)
{
    row.setting = setting;
    return row;
}

// The BIER sample has just the five fixed bytes that EISISSubClvBierInfoOf::Decode requires. Read
// that way, it gives bar 0, ipa 0, subDomainId 1 and bfrId 5, with no encapsulations and no other
// entries.
constexpr SubClvRow<V4> kIpv4PrefixSubRows[] = {
    SubRowOf<EISISSubClvPrefixIPv4Sid, V4>(3, "Prefix SID", 0, kPrefixSid),
    SubRowOf<EISISSubClvIPv4ExtendedReachabilityAttrFlags, V4>(4, "Prefix Attribute Flags", 0, kPrefixAttributeFlags),
    ConfiguredPrefix(SubRowOf<EISISSubClvIPv4BierInfo, V4>(32, "BIER Info", 0, kBierInfo), "bierInfoType"),
};
constexpr SubClvRow<V4> kIpv4UnknownRow = SubRowOf<ESubClvExIPEUnknown, V4>(0, "Unknown", 0, kUnknownPrefixSub);
constexpr PrefixSubTable<V4> kIpv4PrefixSubClvs("IPv4 prefix sub-CLVs", kIpv4PrefixSubRows, kIpv4UnknownRow,
                                                "Unknown Prefix Sub Clv");

// Repeats codes 3, 4 and 32 of the IPv4 rows with classes made for the V6 base, and adds code 5,
// which the IPv4 table does not have. The two families cannot share one array, because the row
// type depends on the base class.
constexpr SubClvRow<V6> kIpv6PrefixSubRows[] = {
    SubRowOf<EISISSubClvPrefixIPv6Sid, V6>(3, "Prefix SID", 0, kPrefixSid),
    SubRowOf<EISISSubClvIPv6ExtendedReachabilityAttrFlags, V6>(4, "Prefix Attribute Flags", 0, kPrefixAttributeFlags),
    SubRowOf<EISISSubClvIPv6PrefixSID, V6>(5, "IPv6 Prefix SID", 0, kIpv6PrefixSid),
    ConfiguredPrefix(SubRowOf<EISISSubClvIPv6BierInfo, V6>(32, "BIER Info", 0, kBierInfo), "bierInfoType"),
};
constexpr SubClvRow<V6> kIpv6UnknownRow = SubRowOf<ESubClvIPv6Unknown, V6>(0, "Unknown", 0, kUnknownPrefixSub);
constexpr PrefixSubTable<V6> kIpv6PrefixSubClvs("IPv6 prefix sub-CLVs", kIpv6PrefixSubRows, kIpv6UnknownRow,
                                                "Unknown Prefix Sub Clv");

}  // namespace

// Each base class has its own table, so the accessor is specialised for each one. A further base
// would need its own rows, unknown row, table and specialisation.
template <>
const PrefixSubTable<V4>& PrefixSubClvs<V4>()
{
    return kIpv4PrefixSubClvs;
}

template <>
const PrefixSubTable<V6>& PrefixSubClvs<V6>()
{
    return kIpv6PrefixSubClvs;
}

}  // namespace EISISClvRows

namespace EISISPduRows {

namespace {

// Makes an empty message of one class behind a common signature, so that a PduRow can hold it as a
// plain function pointer. The caller owns the result and has yet to fill it; no bytes are read
// here.
template <class T>
std::unique_ptr<EISISMessage> Make()
{
    return std::make_unique<T>();
}

// Each with one CLV (area addresses, LSP entries for the sequence-number
// PDUs); the LSPs' checksums verify.
constexpr uint8_t kL1Hello[] = {0x83, 0x1B, 0x01, 0x00, 0x0F, 0x01, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x1E, 0x00, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
// Differs from kL1Hello only in the fifth byte, the PDU type: 0x10 (16) in place of 0x0F (15).
constexpr uint8_t kL2Hello[] = {0x83, 0x1B, 0x01, 0x00, 0x10, 0x01, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x1E, 0x00, 0x21, 0x40, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
// The second byte is the header length and the ninth and tenth are the PDU length. Here they are
// 0x14 and 0x001A: a header of 20 bytes and a CLV of 6 make 26. Adding to the CLV means raising
// both its own length and the PDU length.
constexpr uint8_t kP2PHello[] = {0x83, 0x14, 0x01, 0x00, 0x11, 0x01, 0x00, 0x00, 0x03, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x1E, 0x00, 0x1A, 0x01, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
constexpr uint8_t kL1Lsp[] = {0x83, 0x1B, 0x01, 0x00, 0x12, 0x01, 0x00, 0x00, 0x00, 0x21, 0x04, 0xB0, 0x11, 0x22, 0x33,
    0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x08, 0x3B, 0x03, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
// The same bytes as kL1Lsp apart from the PDU type, and the checksum 0x083B is still right, as in
// kL2Lsp. An LSP checksum starts at the LSP ID, the thirteenth byte, so the type, PDU length and
// remaining lifetime are outside it. A change to any byte from there on needs a new checksum.
constexpr uint8_t kMGroupPdu[] = {0x83, 0x1B, 0x01, 0x00, 0x13, 0x01, 0x00, 0x00, 0x00, 0x21, 0x04, 0xB0, 0x11, 0x22,
    0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x08, 0x3B, 0x03, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
constexpr uint8_t kL2Lsp[] = {0x83, 0x1B, 0x01, 0x00, 0x14, 0x01, 0x00, 0x00, 0x00, 0x21, 0x04, 0xB0, 0x11, 0x22, 0x33,
    0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x08, 0x3B, 0x03, 0x01, 0x04, 0x03, 0x49, 0x00, 0x01};
// The 33-byte header (0x21) is followed by the 18 bytes of kLspEntries, which makes the PDU length
// 0x33, or 51. kL1Csnp and kL2Csnp have the same layout.
constexpr uint8_t kMGroupCsnp[] = {0x83, 0x21, 0x01, 0x00, 0x16, 0x01, 0x00, 0x00, 0x00, 0x33, 0x11, 0x22, 0x33, 0x44,
    0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0x09, 0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xCD};
// Header length and PDU length are both 0x1C, or 28, so the PDU ends with its header and no CLV
// follows. The same holds for kMtuAck.
constexpr uint8_t kMtuProbe[] = {0x83, 0x1C, 0x01, 0x00, 0x17, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x11, 0x22, 0x33, 0x44,
    0x55, 0x66, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kL1Csnp[] = {0x83, 0x21, 0x01, 0x00, 0x18, 0x01, 0x00, 0x00, 0x00, 0x33, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x09,
    0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xCD};
constexpr uint8_t kL2Csnp[] = {0x83, 0x21, 0x01, 0x00, 0x19, 0x01, 0x00, 0x00, 0x00, 0x33, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x09,
    0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB, 0xCD};
// A partial sequence PDU has no range of LSP IDs, so its header is 17 bytes (0x11), 16 fewer than
// in the CSNP samples. With the 18 bytes of kLspEntries the PDU length is 0x23, or 35.
constexpr uint8_t kL1Psnp[] = {0x83, 0x11, 0x01, 0x00, 0x1A, 0x01, 0x00, 0x00, 0x00, 0x23, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x09, 0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB,
    0xCD};
constexpr uint8_t kL2Psnp[] = {0x83, 0x11, 0x01, 0x00, 0x1B, 0x01, 0x00, 0x00, 0x00, 0x23, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x00, 0x09, 0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xAB,
    0xCD};
constexpr uint8_t kMtuAck[] = {0x83, 0x1C, 0x01, 0x00, 0x1C, 0x01, 0x00, 0x00, 0x00, 0x1C, 0x11, 0x22, 0x33, 0x44, 0x55,
    0x66, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kMGroupPsnp[] = {0x83, 0x11, 0x01, 0x00, 0x1D, 0x01, 0x00, 0x00, 0x00, 0x23, 0x11, 0x22, 0x33, 0x44,
    0x55, 0x66, 0x00, 0x09, 0x10, 0x04, 0xB0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0xAB, 0xCD};

// ISO 10589 9.5-9.10 and RFC 5303 (the point-to-point hello); 19, 22 and
// 29 are the layer-2 multicast group PDUs, 23 and 28 the MTU probe and
// its acknowledgement.
const PduRow kRows[] = {
    {15, "L1 IIH", 1, true, false, &Make<EISISHelloL1>, &typeid(EISISHelloL1), kL1Hello, kLanHellos},
    {16, "L2 IIH", 2, true, false, &Make<EISISHelloL2>, &typeid(EISISHelloL2), kL2Hello, kLanHellos},
    {17, "Point-Point IIH", -1, true, false, &Make<EISISHelloPP>, &typeid(EISISHelloPP), kP2PHello,
     kPointToPointHellos},
    {18, "L1 LSP", 1, true, true, &Make<EISISLinkStateL1>, &typeid(EISISLinkStateL1), kL1Lsp, kL1Lsps},
    {19, "MGROUP PDU", 1, false, true, &Make<EISISMGroupPduL1>, &typeid(EISISMGroupPduL1), kMGroupPdu, kMGroupPdus},
    {20, "L2 LSP", 2, true, true, &Make<EISISLinkStateL2>, &typeid(EISISLinkStateL2), kL2Lsp, kL2Lsps},
    {22, "MGROUP CSNP", 1, false, false, &Make<EL2ISISMGroupCSNPL1>, &typeid(EL2ISISMGroupCSNPL1), kMGroupCsnp,
     kSequenceNumberPdus},
    {23, nullptr, 0, false, false, &Make<EISISMTUProbe>, &typeid(EISISMTUProbe), kMtuProbe, kNoPdu},
    {24, "L1 CSNP", 1, true, false, &Make<EISISCompleteSequenceL1>, &typeid(EISISCompleteSequenceL1), kL1Csnp,
     kSequenceNumberPdus},
    {25, "L2 CSNP", 2, true, false, &Make<EISISCompleteSequenceL2>, &typeid(EISISCompleteSequenceL2), kL2Csnp,
     kSequenceNumberPdus},
    {26, "L1 PSNP", 1, true, false, &Make<EISISPartialSequenceL1>, &typeid(EISISPartialSequenceL1), kL1Psnp,
     kSequenceNumberPdus},
    {27, "L2 PSNP", 2, true, false, &Make<EISISPartialSequenceL2>, &typeid(EISISPartialSequenceL2), kL2Psnp,
     kSequenceNumberPdus},
    {28, nullptr, 0, false, false, &Make<EISISMTUAck>, &typeid(EISISMTUAck), kMtuAck, kNoPdu},
    {29, "MGROUP PSNP", 1, false, false, &Make<EISISMGroupPSNPL1>, &typeid(EISISMGroupPSNPL1), kMGroupPsnp,
     kSequenceNumberPdus},
};

}  // namespace

// Scans the rows in turn and returns the address of the matching one, which stays valid for the
// whole run. A code without a row, such as 21, gives null, so check the result before use. Rows 23
// and 28 are found but have a null name, which has to be checked separately before printing.
const PduRow* Find(uint32_t code)
{
    for (const PduRow& row : kRows) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// Only the exact class of a row matches: a type_info for a class derived from it, or for a common
// base, finds nothing. The result is then 0, which no row uses as its code, so here 0 does mean
// that the class was not found.
uint32_t CodeOfClass(const std::type_info& klass)
{
    for (const PduRow& row : kRows) {
        // Compares the type_info objects and not their addresses, since one type may have more
        // than one such object when shared libraries are involved.
        if (*row.klass == klass) return row.code;
    }
    return 0;
}

// With end, gives the rows as a half-open range in ascending order of code, for callers that go
// through all PDU types.
const PduRow* begin() { return kRows; }
// Points one past the last row and must not be dereferenced. The count follows the array, so a row
// added to kRows is included without a change here.
const PduRow* end() { return kRows + sizeof kRows / sizeof kRows[0]; }
// A fixed text with static storage, which the caller must not free.
const char* UnnamedText() { return "Unknown Packet Type"; }

}  // namespace EISISPduRows
