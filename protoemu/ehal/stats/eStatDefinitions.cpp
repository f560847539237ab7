// Generated from the statistic tables of the port runtime; edit with care:
// the names are what the host shows, spelling included.
#include "eStatDefinitions.h"

namespace EmProto_EStatTables {

// First of seventeen tables whose ids form one running sequence. Row k of a table has the id of
// its first row plus k, and GlobalStatIndex must point to that row at the position equal to its
// id. A row added here would shift the ids of the sixteen tables after it, so their id columns,
// the index, the count in kGlobalTables and kGlobalStatCount have to change together.
constexpr EmProto_EStatDefinition kIsisGlobalStats[] = {
    {0, "ISIS L1 Sessions Configured", kStatInteger},
    {1, "ISIS L1 Session Up", kStatInteger},
    {2, "ISIS L1 Neighbors", kStatInteger},
    {3, "ISIS L2 Sessions Configured", kStatInteger},
    {4, "ISIS L2 Session Up", kStatInteger},
    {5, "ISIS L2 Neighbors", kStatInteger},
    {6, "ISIS L1 Session Flap Count", kStatInteger},
    {7, "ISIS L2 Session Flap Count", kStatInteger},
    {8, "ISIS L1 DB Size", kStatInteger},
    {9, "ISIS L2 DB Size", kStatInteger},
    {10, "ISIS RBridges Learned", kStatInteger},
    {11, "ISIS MAC Group Records Learned", kStatInteger},
    {12, "ISIS IPv4 Group Records Learned", kStatInteger},
    {13, "ISIS IPv6 Group Records Learned", kStatInteger},
    {14, "ISIS TRILL RBridge Channel Echo Tx", kStatInteger},
    {15, "ISIS TRILL RBridge Channel Echo Rx", kStatInteger},
    {16, "ISIS TRILL RBridge Channel Echo Reply Tx", kStatInteger},
    {17, "ISIS TRILL RBridge Channel Echo Reply Rx", kStatInteger},
};
// The length is a literal and not derived from the array, and kGlobalTables repeats the number
// instead of using this name. The static_assert reads only kGlobalTables, so a change in rows must
// be carried here by hand.
constexpr int32_t kIsisGlobalStatCount = 18;

// Starts at 18 because the ISIS rows before it use 0 to 17.
constexpr EmProto_EStatDefinition kBgpGlobalStats[] = {
    {18, "BGP Sessions Configured", kStatInteger},
    {19, "BGP Sessions Established", kStatInteger},
    {20, "BGP Session Flap Count", kStatInteger},
};
// Last id minus first id plus one: 20 - 18 + 1 = 3.
constexpr int32_t kBgpGlobalStatCount = 3;

// Row k has id 21 + k, so the Full state row, at position 1, is id 22. The OSPF interface rows
// further down start again at 0, so an id means nothing without its table.
constexpr EmProto_EStatDefinition kOspfGlobalStats[] = {
    {21, "OSPF Sessions Configured", kStatInteger},
    {22, "OSPF Neighbors in Full state", kStatInteger},
    {23, "OSPF Session Flap Count", kStatInteger},
};
constexpr int32_t kOspfGlobalStatCount = 3;

// LSPs and sub-LSPs have rows of their own, in the same order: ids 24, 25 and 26 match 28, 29 and
// 30, with the flap count between them at 27. The egress side has only Up rows, as an RSVP-TE LSP
// is requested from its ingress.
constexpr EmProto_EStatDefinition kRsvpGlobalStats[] = {
    {24, "RSVP Ingress LSPs Configured", kStatInteger},
    {25, "RSVP Ingress LSPs Up", kStatInteger},
    {26, "RSVP Egress LSPs Up", kStatInteger},
    {27, "RSVP Session Flap Count", kStatInteger},
    {28, "RSVP Ingress SubLSPs Configured", kStatInteger},
    {29, "RSVP Ingress SubLSPs Up", kStatInteger},
    {30, "RSVP Egress SubLSPs Up", kStatInteger},
};
// Three LSP rows, one flap count and three SubLSP rows make 7.
constexpr int32_t kRsvpGlobalStatCount = 7;

// Only targeted sessions have a Configured row beside the Up row; basic sessions, which LDP finds
// through link hellos, have Up alone. Do not compute a configured total from this table.
constexpr EmProto_EStatDefinition kLdpGlobalStats[] = {
    {31, "LDP Targeted Sessions Configured", kStatInteger},
    {32, "LDP Targeted Sessions Up", kStatInteger},
    {33, "LDP Basic Sessions Up", kStatInteger},
    {34, "LDP Session Flap Count", kStatInteger},
};
constexpr int32_t kLdpGlobalStatCount = 4;

// Starts at 35, which is 31 + 4 from the LDP table.
constexpr EmProto_EStatDefinition kPimsmGlobalStats[] = {
    {35, "PIM-SM Routers Configured", kStatInteger},
    {36, "PIM-SM Routers Running", kStatInteger},
    {37, "PIM-SM Neighbors Learned", kStatInteger},
    {38, "PIM-SM Session Flap Count", kStatInteger},
};
constexpr int32_t kPimsmGlobalStatCount = 4;

// The rows say OSPFv3 while the label in kGlobalTables is OSPF3, so a search by label does not
// find these names by their text.
constexpr EmProto_EStatDefinition kOspf3GlobalStats[] = {
    {39, "OSPFv3 Number of Session Configured", kStatInteger},
    {40, "OSPFv3 Number of Full Neighbors", kStatInteger},
    {41, "OSPFv3 Session Flap Count", kStatInteger},
};
constexpr int32_t kOspf3GlobalStatCount = 3;

// Only frame totals, so there is no session or flap row to look for here.
constexpr EmProto_EStatDefinition kIgmpGlobalStats[] = {
    {42, "Total IGMP Frames Transmitted", kStatInteger},
    {43, "Total IGMP Frames Received", kStatInteger},
};
constexpr int32_t kIgmpGlobalStatCount = 2;

// MLD does for IPv6 what IGMP does for IPv4. The same two totals are kept under separate ids so
// that the two address families do not mix.
constexpr EmProto_EStatDefinition kMldGlobalStats[] = {
    {44, "Total MLD Frames Transmitted", kStatInteger},
    {45, "Total MLD Frames Received", kStatInteger},
};
constexpr int32_t kMldGlobalStatCount = 2;

// The first two names carry no protocol prefix. In a flat list such as the one from
// EmProto_GlobalStatNames only their positions, 46 and 47, tie them to STP.
constexpr EmProto_EStatDefinition kStpGlobalStats[] = {
    {46, "BPDUs Transmitted", kStatInteger},
    {47, "BPDUs Received", kStatInteger},
    {48, "STP Session Flap Count", kStatInteger},
};
constexpr int32_t kStpGlobalStatCount = 3;

// Learned and Deleted are two separate rows, 51 and 52; the table has no row for their difference.
constexpr EmProto_EStatDefinition kEigrpGlobalStats[] = {
    {49, "EIGRP Routers Configured", kStatInteger},
    {50, "EIGRP Routers Running", kStatInteger},
    {51, "EIGRP Neighbors Learned", kStatInteger},
    {52, "EIGRP Neighbor Deleted", kStatInteger},
};
constexpr int32_t kEigrpGlobalStatCount = 4;

// Sessions are split by origin: configured ones are total 55 and up 57, auto-created ones total 56
// and up 58. The pairs interleave, so the up row lies two ids after its total.
constexpr EmProto_EStatDefinition kBfdGlobalStats[] = {
    {53, "BFD Routers Configured", kStatInteger},
    {54, "BFD Routers Running", kStatInteger},
    {55, "BFD Sessions Configured", kStatInteger},
    {56, "BFD Sessions Auto-Created", kStatInteger},
    {57, "BFD Configured UP-Sessions", kStatInteger},
    {58, "BFD Auto-Created UP-Sessions", kStatInteger},
    {59, "BFD Session Flap Count", kStatInteger},
};
constexpr int32_t kBfdGlobalStatCount = 7;

// The flap count sits third, at id 62, and not at the end as in most session tables. The last two
// rows, 68 and 69, count PBT trunks, so not each name in this table starts with CFM.
constexpr EmProto_EStatDefinition kCfmGlobalStats[] = {
    {60, "CFM Bridges Configured", kStatInteger},
    {61, "CFM Bridges Running", kStatInteger},
    {62, "CFM Session Flap Count", kStatInteger},
    {63, "CFM MEPs Configured", kStatInteger},
    {64, "CFM MEPs Running", kStatInteger},
    {65, "CFM MAs Configured", kStatInteger},
    {66, "CFM MAs Running", kStatInteger},
    {67, "CFM Remote MEPs Learned", kStatInteger},
    {68, "PBT Trunks Configured", kStatInteger},
    {69, "PBT Trunks Running", kStatInteger},
};
// Ids 60 to 69, the two PBT rows included.
constexpr int32_t kCfmGlobalStatCount = 10;

// Rx comes before Tx here, while the OAM and ELMI tables put Tx first. Direction therefore cannot
// be worked out from the position in a pair: 70 is a receive row, 81 a transmit row. The session
// state at 76 is typed as an integer, so EmProto_EStat::ToString prints a number for it and no
// state name.
constexpr EmProto_EStatDefinition kLacpGlobalStats[] = {
    {70, "LACPDU Rx", kStatInteger},
    {71, "LACPDU Tx", kStatInteger},
    {72, "LACP Marker PDU Rx", kStatInteger},
    {73, "LACP Marker PDU Tx", kStatInteger},
    {74, "LACP Marker Response PDU Rx", kStatInteger},
    {75, "LACP Marker Response PDU Tx", kStatInteger},
    {76, "LACP Session State", kStatInteger},
    {77, "LACP Session Flap Count", kStatInteger},
};
constexpr int32_t kLacpGlobalStatCount = 8;

// Link OAM counters per OAMPDU code of IEEE 802.3 clause 57; "Org Spec" is
// the organization-specific OAMPDU (code 0xFE). The chassis shows these names
// as they stand.
constexpr EmProto_EStatDefinition kOamGlobalStats[] = {
    {78, "OAM Number Of Links Configured", kStatInteger},
    {79, "OAM Number Of Links Running", kStatInteger},
    {80, "OAM Session Flap Count", kStatInteger},
    {81, "OAM Information PDU Tx", kStatInteger},
    {82, "OAM Information PDU Rx", kStatInteger},
    {83, "OAM Event Notification PDU Tx", kStatInteger},
    {84, "OAM Event Notification PDU Rx", kStatInteger},
    {85, "OAM Variable Request PDU Tx", kStatInteger},
    {86, "OAM Variable Request PDU Rx", kStatInteger},
    {87, "OAM Variable Response PDU Tx", kStatInteger},
    {88, "OAM Variable Response PDU Rx", kStatInteger},
    {89, "OAM Loopback Control PDU Tx", kStatInteger},
    {90, "OAM Loopback Control PDU Rx", kStatInteger},
    {91, "OAM Org Spec PDU Tx", kStatInteger},
    {92, "OAM Org Spec PDU Rx", kStatInteger},
};
// Three link rows plus six PDU kinds with a Tx and an Rx row each: 3 + 12 = 15.
constexpr int32_t kOamGlobalStatCount = 15;

// Up and Down are separate rows, so a change of state concerns two ids, 94 and 95.
constexpr EmProto_EStatDefinition kMplsTpGlobalStats[] = {
    {93, "MPLS-TP CCCV Configured", kStatInteger},
    {94, "MPLS-TP CCCV Up", kStatInteger},
    {95, "MPLS-TP CCCV Down", kStatInteger},
};
constexpr int32_t kMplsTpGlobalStatCount = 3;

// The last table in id order: 96 + 18 = 114, which is kGlobalStatCount. Rows appended at its end
// leave the existing global ids alone, unlike rows added to an earlier table.
constexpr EmProto_EStatDefinition kElmiGlobalStats[] = {
    {96, "ELMI UNI-C Configured", kStatInteger},
    {97, "ELMI UNI-C Running", kStatInteger},
    {98, "ELMI UNI-N Configured", kStatInteger},
    {99, "ELMI UNI-N Running", kStatInteger},
    {100, "ELMI UNI Session Flap", kStatInteger},
    {101, "ELMI Session Operational", kStatInteger},
    {102, "ELMI Check Tx", kStatInteger},
    {103, "ELMI Check Rx", kStatInteger},
    {104, "ELMI Full Enquiry Tx", kStatInteger},
    {105, "ELMI Full Enquiry Rx", kStatInteger},
    {106, "ELMI Full Status Tx", kStatInteger},
    {107, "ELMI Full Status Rx", kStatInteger},
    {108, "ELMI Full Enquiry Continued Tx", kStatInteger},
    {109, "ELMI Full Enquiry Continued Rx", kStatInteger},
    {110, "ELMI Full Status Continued Tx", kStatInteger},
    {111, "ELMI Full Status Continued Rx", kStatInteger},
    {112, "ELMI Async Status Tx", kStatInteger},
    {113, "ELMI Async Status Rx", kStatInteger},
};
// Six rows on configuration and session state, then six message kinds with Tx and Rx: 6 + 12 = 18.
constexpr int32_t kElmiGlobalStatCount = 18;

// Listed in id order, so the counts before an entry add up to its first id: OSPF follows 18 + 3
// and starts at 21. A bare pointer carries no length, so a count that is too large sends a reader
// past the end of the rows. The build checks only the sum of the counts; two wrong ones that
// cancel out would pass.
constexpr EmProto_EStatTable kGlobalTables[kGlobalTableCount] = {
    {"ISIS", kIsisGlobalStats, 18},
    {"BGP", kBgpGlobalStats, 3},
    {"OSPF", kOspfGlobalStats, 3},
    {"RSVP", kRsvpGlobalStats, 7},
    {"LDP", kLdpGlobalStats, 4},
    {"PIMSM", kPimsmGlobalStats, 4},
    {"OSPF3", kOspf3GlobalStats, 3},
    {"IGMP", kIgmpGlobalStats, 2},
    {"MLD", kMldGlobalStats, 2},
    {"STP", kStpGlobalStats, 3},
    {"EIGRP", kEigrpGlobalStats, 4},
    {"BFD", kBfdGlobalStats, 7},
    {"CFM", kCfmGlobalStats, 10},
    {"LACP", kLacpGlobalStats, 8},
    {"OAM", kOamGlobalStats, 15},
    {"MPLS-TP", kMplsTpGlobalStats, 3},
    {"ELMI", kElmiGlobalStats, 18},
};

// Ids restart at 0 here and in the tables below, so each of them needs a list of its own: in a
// list that also holds global statistics, id 0 would redefine the first ISIS row. These tables are
// outside the static_assert, so nothing checks their ids at build time. The timestamp takes two
// rows because a statistic's value has 32 bits.
constexpr EmProto_EStatDefinition kPortServerStats[] = {
    {0, "TimeStamp (low)", 0},
    {1, "TimeStamp (high)", 0},
    {2, "Octets Received (total)", 0},
    {3, "Octets Transmitted", 0},
    {4, "Frames Received (total)", 0},
    {5, "Frames Transmitted", 0},
    {6, "Errored Frames Received", 0},
};
// No kGlobalTables entry repeats this length, so this constant is the one to pass with the rows.
constexpr int32_t kPortServerStatCount = 7;

// After the state row come five packet kinds received, then the same five sent, so a sent row is
// its received row plus 5: Hellos are 1 and 6, LS Acks 5 and 10. Row 0 has a type code different
// from the counters.
constexpr EmProto_EStatDefinition kOspfInterfaceStats[] = {
    {0, "Interface State", 3},
    {1, "Number of Hellos Received", 0},
    {2, "Number of DB Description Received", 0},
    {3, "Number of LS Request Received", 0},
    {4, "Number of LS Update Received", 0},
    {5, "Number of LS Ack Received", 0},
    {6, "Number of Hellos Sent", 0},
    {7, "Number of DB Description Sent", 0},
    {8, "Number of LS Request Sent", 0},
    {9, "Number of LS Update Sent", 0},
    {10, "Number of LS Ack Sent", 0},
};
// One state row and two times five packet rows: 1 + 10 = 11.
constexpr int32_t kOspfInterfaceStatCount = 11;

// Id 2 is not used, so from the third row on the id is one more than the position: row 2 has id 3
// and row 18 has id 19. Take the id from the row and never index this array by id. Hellos, LSPs,
// CSNPs and PSNPs keep that order in the sent, received, processed and rejected groups.
constexpr EmProto_EStatDefinition kIsisInterfaceStats[] = {
    {0, "Circuit Type", 5},
    {1, "Link State", 5},
    {3, "Number of Hellos Sent", 0},
    {4, "Number of LSPs Sent", 0},
    {5, "Number of CSNPs Sent", 0},
    {6, "Number of PSNPs Sent", 0},
    {7, "Number of Hellos Received", 0},
    {8, "Number of LSPs Received", 0},
    {9, "Number of CSNPs Received", 0},
    {10, "Number of PSNPs Received", 0},
    {11, "Number of Unknown ISIS Packets Received", 0},
    {12, "Number of Hellos Processed", 0},
    {13, "Number of LSPs Processed", 0},
    {14, "Number of CSNPs Processed", 0},
    {15, "Number of PSNPs Processed", 0},
    {16, "Number of Hellos Rejected", 0},
    {17, "Number of LSPs Rejected", 0},
    {18, "Number of CSNPs Rejected", 0},
    {19, "Number of PSNPs Rejected", 0},
};
// Ids 0 to 19 would be twenty rows; the gap at 2 leaves 19.
constexpr int32_t kIsisInterfaceStatCount = 19;

// Ids run from 0 to 70 without a gap, so position and id agree here. The local side comes first
// for IP, AS number and Id, but the hold timers are the other way round: 6 is the peer's and 7 is
// ours. The type codes vary from row to row, so a new row must not simply copy the code of its
// neighbour.
constexpr EmProto_EStatDefinition kBgpNeighborStats[] = {
    {0, "Our IP", 5},
    {1, "Peer IP", 5},
    {2, "Our AS number", 0},
    {3, "Peer AS number", 0},
    {4, "Our Id", 5},
    {5, "Peer Id", 5},
    {6, "Peer Hold Timer", 0},
    {7, "Our Hold Timer", 0},
    {8, "Messages Sent", 0},
    {9, "Messages Received", 0},
    {10, "Updates Sent", 0},
    {11, "Updates Received", 0},
    {12, "Routes Advertised", 0},
    {13, "Routes Withdrawn", 0},
    {14, "Routes Received", 0},
    {15, "Route Withdraws Received", 0},
    {16, "Routes Sent Per Second", 0},
    {17, "Routes Received Per Second", 0},
    {18, "Opens Sent", 0},
    {19, "Opens Received", 0},
    {20, "KeepAlives Sent", 0},
    {21, "KeepAlives Received", 0},
    {22, "Notifications Sent", 0},
    {23, "Notifications Received", 0},
    {24, "Ceases Sent", 0},
    {25, "Ceases Received", 0},
    {26, "State Machine Errors Sent", 0},
    {27, "State Machine Errors Received", 0},
    {28, "Hold Timer Expireds Sent", 0},
    {29, "Hold Timer Expireds Received", 0},
    {30, "Invalid Opens Sent", 0},
    {31, "Invalid Opens Received", 0},
    {32, "Last Error Received", 5},
    {33, "Last Error Sent", 5},
    {34, "Unsupported Versions Received", 0},
    {35, "Bad Peer ASes Received", 0},
    {36, "Bad BGP Ids Received", 0},
    {37, "Unsupported Parameters Received", 0},
    {38, "Authentication Failures Received", 0},
    {39, "Non Acceptable Hold Times Received", 0},
    {40, "Invalid Open Suberror Unspecified", 0},
    {41, "Update Errors Sent", 0},
    {42, "Update Errors Received", 0},
    {43, "Malformed Attribute List", 0},
    {44, "Unrecognized Well-known Attribute", 0},
    {45, "Missing Well-known Attribute", 0},
    {46, "Attribute Flags Error", 0},
    {47, "Attribute Length Error", 0},
    {48, "Inavlid ORIGIN Attribute", 0},
    {49, "AS Routing Loop", 0},
    {50, "Invalid NEXT_HOP Attribute", 0},
    {51, "Optional Attribute Error", 0},
    {52, "Invalid Network Field", 0},
    {53, "Malformed AS_PATH", 0},
    {54, "Invalid Update Suberror Unspecified", 0},
    {55, "Header Errors Sent", 0},
    {56, "Header Errors Received", 0},
    {57, "Connection Not Synchronized", 0},
    {58, "Bad Message Length", 0},
    {59, "Bad Message Type", 0},
    {60, "Invalid Header Suberror Unspecified", 0},
    {61, "Unspecified Error Sent", 0},
    {62, "Unspecified Error Received", 0},
    {63, "Active On", 4},
    {64, "Starts Occured", 0},
    {65, "State Machine State", 3},
    {66, "External Connects Received", 0},
    {67, "External Connects Accepted", 0},
    {68, "Graceful restarts attempted", 0},
    {69, "Graceful restarts failed", 0},
    {70, "Routes received during graceful restart", 0},
};
// The last id is 70 and the first 0, hence 71.
constexpr int32_t kBgpNeighborStatCount = 71;

}  // namespace EmProto_EStatTables

using namespace EmProto_EStatTables;

// Flat view over the tables: entry i points to the row with id i, so a lookup by id is one array
// access instead of a walk through kGlobalTables. The rows have static storage, so the pointers
// stay valid for the whole run. An entry left out would leave a null at the end, and reading it in
// the static_assert below fails the build.
constexpr const EmProto_EStatDefinition* GlobalStatIndex[kGlobalStatCount] = {
    &kIsisGlobalStats[0],
    &kIsisGlobalStats[1],
    &kIsisGlobalStats[2],
    &kIsisGlobalStats[3],
    &kIsisGlobalStats[4],
    &kIsisGlobalStats[5],
    &kIsisGlobalStats[6],
    &kIsisGlobalStats[7],
    &kIsisGlobalStats[8],
    &kIsisGlobalStats[9],
    &kIsisGlobalStats[10],
    &kIsisGlobalStats[11],
    &kIsisGlobalStats[12],
    &kIsisGlobalStats[13],
    &kIsisGlobalStats[14],
    &kIsisGlobalStats[15],
    &kIsisGlobalStats[16],
    &kIsisGlobalStats[17],
    &kBgpGlobalStats[0],
    &kBgpGlobalStats[1],
    &kBgpGlobalStats[2],
    &kOspfGlobalStats[0],
    &kOspfGlobalStats[1],
    &kOspfGlobalStats[2],
    &kRsvpGlobalStats[0],
    &kRsvpGlobalStats[1],
    &kRsvpGlobalStats[2],
    &kRsvpGlobalStats[3],
    &kRsvpGlobalStats[4],
    &kRsvpGlobalStats[5],
    &kRsvpGlobalStats[6],
    &kLdpGlobalStats[0],
    &kLdpGlobalStats[1],
    &kLdpGlobalStats[2],
    &kLdpGlobalStats[3],
    &kPimsmGlobalStats[0],
    &kPimsmGlobalStats[1],
    &kPimsmGlobalStats[2],
    &kPimsmGlobalStats[3],
    &kOspf3GlobalStats[0],
    &kOspf3GlobalStats[1],
    &kOspf3GlobalStats[2],
    &kIgmpGlobalStats[0],
    &kIgmpGlobalStats[1],
    &kMldGlobalStats[0],
    &kMldGlobalStats[1],
    &kStpGlobalStats[0],
    &kStpGlobalStats[1],
    &kStpGlobalStats[2],
    &kEigrpGlobalStats[0],
    &kEigrpGlobalStats[1],
    &kEigrpGlobalStats[2],
    &kEigrpGlobalStats[3],
    &kBfdGlobalStats[0],
    &kBfdGlobalStats[1],
    &kBfdGlobalStats[2],
    &kBfdGlobalStats[3],
    &kBfdGlobalStats[4],
    &kBfdGlobalStats[5],
    &kBfdGlobalStats[6],
    &kCfmGlobalStats[0],
    &kCfmGlobalStats[1],
    &kCfmGlobalStats[2],
    &kCfmGlobalStats[3],
    &kCfmGlobalStats[4],
    &kCfmGlobalStats[5],
    &kCfmGlobalStats[6],
    &kCfmGlobalStats[7],
    &kCfmGlobalStats[8],
    &kCfmGlobalStats[9],
    &kLacpGlobalStats[0],
    &kLacpGlobalStats[1],
    &kLacpGlobalStats[2],
    &kLacpGlobalStats[3],
    &kLacpGlobalStats[4],
    &kLacpGlobalStats[5],
    &kLacpGlobalStats[6],
    &kLacpGlobalStats[7],
    &kOamGlobalStats[0],
    &kOamGlobalStats[1],
    &kOamGlobalStats[2],
    &kOamGlobalStats[3],
    &kOamGlobalStats[4],
    &kOamGlobalStats[5],
    &kOamGlobalStats[6],
    &kOamGlobalStats[7],
    &kOamGlobalStats[8],
    &kOamGlobalStats[9],
    &kOamGlobalStats[10],
    &kOamGlobalStats[11],
    &kOamGlobalStats[12],
    &kOamGlobalStats[13],
    &kOamGlobalStats[14],
    &kMplsTpGlobalStats[0],
    &kMplsTpGlobalStats[1],
    &kMplsTpGlobalStats[2],
    &kElmiGlobalStats[0],
    &kElmiGlobalStats[1],
    &kElmiGlobalStats[2],
    &kElmiGlobalStats[3],
    &kElmiGlobalStats[4],
    &kElmiGlobalStats[5],
    &kElmiGlobalStats[6],
    &kElmiGlobalStats[7],
    &kElmiGlobalStats[8],
    &kElmiGlobalStats[9],
    &kElmiGlobalStats[10],
    &kElmiGlobalStats[11],
    &kElmiGlobalStats[12],
    &kElmiGlobalStats[13],
    &kElmiGlobalStats[14],
    &kElmiGlobalStats[15],
    &kElmiGlobalStats[16],
    &kElmiGlobalStats[17],
};

// The global ids run 0..113 without a gap, table after table.
static_assert([] {
    int32_t total = 0;
    // Adds the literal counts of the tables: 18 + 3 + 3 + 7 + 4 + 4 + 3 + 2 + 2 + 3 + 4 + 7 + 10 +
    // 8 + 15 + 3 + 18 = 114.
    for (const EmProto_EStatTable& t : kGlobalTables) total += t.count;
    if (total != kGlobalStatCount) return false;
    for (int32_t i = 0; i < kGlobalStatCount; ++i) {
        // Catches swapped, repeated or misnumbered rows: with entries 18 and 19 exchanged,
        // position 18 would hold id 19.
        if (GlobalStatIndex[i]->id != i) return false;
    }
    return true;
}());

// Defines count statistics through UpdateStat, which also sets values to zero, so this is for
// setting a list up and not for refreshing one in use. rows must hold at least count entries; a
// count of zero or less does nothing. The lock is taken per row, so another thread can see the
// list partly filled.
void EmProto_FillStatList(EmProto_EStatList& list, const EmProto_EStatDefinition* rows, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // The id inside the row picks the statistic, not i: row 2 of kIsisInterfaceStats defines
        // id 3.
        list.UpdateStat(rows[i]);
    }
}

// Position i of the result is the name of global id i, because GlobalStatIndex is in id order. The
// pointers refer to string literals, so the caller frees nothing.
std::vector<const char*> EmProto_GlobalStatNames()
{
    std::vector<const char*> names;
    names.reserve(kGlobalStatCount);
    for (const EmProto_EStatDefinition* row : GlobalStatIndex) {
        names.push_back(row->name);
    }
    return names;
}
