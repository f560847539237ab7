// The statistic-name tables: which statistics exist, under which id, name
// and value type. 17 global tables (one per protocol, ids 0..113 without a
// gap, the global statistics of a port) and 4 object tables (the port's own
// counters, an OSPF interface, an IS-IS interface, a BGP neighbour). A list
// is filled from a table by UpdateStat once per row, in row order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eStatList.h"

struct EmProto_EStatTable {
    const char* listName;  // the protocol name under which the port files the list
    const EmProto_EStatDefinition* rows;
    int32_t count;
};

namespace EmProto_EStatTables {

// In the order the global index is built: IS-IS, BGP, OSPF, RSVP-TE, LDP,
// PIM-SM, OSPFv3, IGMP, MLD, STP, EIGRP, BFD, CFM, LACP, link OAM, MPLS-TP,
// E-LMI.
inline constexpr int kGlobalTableCount = 17;
extern const EmProto_EStatTable kGlobalTables[kGlobalTableCount];

extern const EmProto_EStatDefinition kIsisGlobalStats[];
extern const int32_t kIsisGlobalStatCount;
extern const EmProto_EStatDefinition kBgpGlobalStats[];
extern const int32_t kBgpGlobalStatCount;
extern const EmProto_EStatDefinition kOspfGlobalStats[];
extern const int32_t kOspfGlobalStatCount;

extern const EmProto_EStatDefinition kPortServerStats[];
extern const int32_t kPortServerStatCount;
extern const EmProto_EStatDefinition kOspfInterfaceStats[];
extern const int32_t kOspfInterfaceStatCount;
extern const EmProto_EStatDefinition kIsisInterfaceStats[];
extern const int32_t kIsisInterfaceStatCount;
extern const EmProto_EStatDefinition kBgpNeighborStats[];
extern const int32_t kBgpNeighborStatCount;
inline constexpr int32_t kBgpStateStatId = 65;

}  // namespace EmProto_EStatTables

// Entry i refers to the global row whose id is i.
extern const EmProto_EStatDefinition* const GlobalStatIndex[kGlobalStatCount];

// Fills `list` from a table, row by row.
void EmProto_FillStatList(EmProto_EStatList& list, const EmProto_EStatDefinition* rows, int32_t count);
// The 114 global names in id order, as handed to the host at start-up.
std::vector<const char*> EmProto_GlobalStatNames();

// Framework names.
namespace EmProto_FrameworkNames {
inline constexpr const char* kStatGroup = "EHAL";          // group of every list the port creates
inline constexpr const char* kPortStatList = "EPORT_SERVER";  // name of the port's own list
inline constexpr const char* kTraceChannel = "EHAL";       // the port's and protocol server's channel
}  // namespace EmProto_FrameworkNames
