// The rows of the learned-LSA tables: what every LSA of an interface's
// link-state database shows in the table of its kind (router, network,
// summary, AS-boundary summary, AS-external, NSSA, opaque), with the
// segment-routing labels and BIER values that other LSAs of the database
// advertise for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTable.h"
#include "eOSPFLSA.h"

// Segment-routing and BIER values of one prefix, from the extended-prefix
// opaque LSAs of the database.
struct EOSPFPrefixSegmentInfo {
    int32_t label = -1;  // -1: none
    uint8_t subDomainId = 0;
    uint16_t bfrId = 0;
    uint8_t bitStringLength = 0;
    uint8_t maxSetId = 0;
    uint32_t bierLabel = 0;
};
// Keyed by the IPv4 prefix (host order), then the prefix length.
using EOSPFPrefixKey = std::pair<uint32_t, uint8_t>;
using EOSPFPrefixSegmentMap = std::map<EOSPFPrefixKey, EOSPFPrefixSegmentInfo>;

// One range of a segment-routing global block.
struct EOSPFLabelRange {
    uint32_t firstLabel = 0;
    uint32_t size = 0;
};

// What the rows read of the database besides the LSA itself.
class EOSPFLearnedRowContext {
public:
    virtual ~EOSPFLearnedRowContext() = default;
    // Copies of at most two area-scope opaque LSAs of opaque type 4 or 8
    // that the router (wire order) advertises, the first in database order.
    virtual std::vector<const EOSPFLSABase*> GetRouterOpaqueLSAs(uint32_t routerId) = 0;
    // The router's global block, in range order; empty when unknown.
    virtual std::vector<EOSPFLabelRange> GetRouterSRGB(uint32_t routerId) = 0;

    EOSPFPrefixSegmentMap prefixes;  // Extended Prefix TLVs
    EOSPFPrefixSegmentMap ranges;    // Extended Prefix Range TLVs
    bool segmentRoutingReported = false;
};

class EOSPFLearnedLSARows {
public:
    // Adds the LSA's rows to the table of its kind.
    static void Add(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table,
                    EOSPFLearnedRowContext& context);

    // 32 less the trailing zero bits of the mask (host order); 0 for 0.
    static uint8_t PrefixLengthOfMask(uint32_t mask);
    // The exact key from the prefix map, else from the range map; a miss
    // gives no label and zeros.
    static EOSPFPrefixSegmentInfo LookUp(const EOSPFLearnedRowContext& context, uint32_t prefix, uint8_t length);
    // An index into the SID/Label Range TLVs of a router-information LSA,
    // ranges taken in order; false when no range holds it.
    static bool ResolveSIDIndex(uint32_t index, const EOSPFLSABase& routerInfo, int32_t& label);
    // The SID/Label Range TLVs of a router-information LSA.
    static std::vector<EOSPFLabelRange> LabelRangesOf(const EOSPFLSABase& routerInfo);
    // The text of a SID against a global block: "Label" or "Start Label"
    // wording; "N/A" without a block.
    static std::string SRGBLabelText(uint32_t sid, uint8_t flags, bool valueFlag, bool startLabel,
                                     const std::vector<EOSPFLabelRange>& srgb, bool& placeholder);
    // Fills the two prefix maps from the LSA when it is an extended-prefix
    // opaque LSA.
    static void CollectPrefixSegmentInfo(const EOSPFLSABase& lsa, EOSPFPrefixSegmentMap& prefixes,
                                         EOSPFPrefixSegmentMap& ranges);

private:
    static void Router(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table,
                       EOSPFLearnedRowContext& context);
    static void Network(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table);
    static void Summary(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table,
                        EOSPFLearnedRowContext& context);
    static void External(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table,
                         EOSPFLearnedRowContext& context);
    static void Opaque(const EOSPFLSABase& lsa, EmProto_eHal::ECPFEmLearnedInfoTable& table,
                       EOSPFLearnedRowContext& context);
};
