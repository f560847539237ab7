/*
 * Checks the list of key names that the configuration side registers and the id variables that go
 * with it. The tests rebuild the expected list from a table of units, compare it with the
 * registered one, then compare id variables with the positions of their names. The list is shared
 * by the whole process and outlives a test, so each test calls the registration itself and must
 * get the same result whether or not another test ran before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eConfigKeyNames.h"
#include "eInterfaceTableTLV.h"
#include "eKeyNames.h"

namespace K = EmProto_ConfigKeys;

namespace {

// The names of the units after the interface table's, in registration
// order, as the host is told them.
const std::vector<std::vector<const char*>> kUnits = {
    {"Write", "Reset", "AddUDPPorts", "AddTCPPorts", "AddICMPTypes", "AddICMPv6Types", "AddIPProtocols", "AddMACTypes",
     "RemoveUDPPorts", "RemoveTCPPorts", "RemoveICMPTypes", "RemoveICMPv6Types", "RemoveIPProtocols", "RemoveMACTypes",
     "ISIS", "Everything"},
    {"IPv4", "IPv4Atm", "Martini", "Label", "LabelSpace", "FEC", "Prefix", "PseudoWire", "CBitOn", "VCType", "GroupId",
     "VCId", "MTU", "MaxATMCells", "CEMPayload", "CEMOption", "Description", "LDPConfigTableEntryTLV", "ListItem",
     "LDPLearnedConfigTLV", "MapItem"},
    {"LDPInterface", "Enabled", "FilterPeerAddress", "FilterPeerMask", "PeerAddress", "PeerMask", "FilterFECAddress",
     "FilterFECMask", "FECAddress", "FECMask", "FECMaskMatch", "FilterLabel", "FilterGroupID", "FilterVCType",
     "FilterVCID", "FilterDescription", "Label", "GroupID", "VCType", "VCID", "Description", "LDPInterface",
     "InterfaceId", "IPAddress", "AdvertiseMode", "VpiVciIdMapPair", "LearnedLabelFilter"},
    {"BGPNeighbor", "LocalIPAddress", "RemoteIPAddress"},
    {"DllVersion"},
    {"InterfaceTable", "ARP", "ICMP", "ProtocolOvOSStat", "PortInfo", "InterfaceRequirements", "PortType",
     "PortLocalCPU", "ProtocolFilter", "StreamGen", "GUIView", "GetIGMPServer", "GetIGMPServerReturn", "SetIGMPServer",
     "StopAllProtocols", "CreateRIPIPv4Filter", "CreateRIPIPv4FilterReturn", "Query", "Command", "GetFrameRate",
     "FrameRate", "GetGap", "Gap", "GetArpServerState", "ArpServerState", "GetIcmpServerState", "IcmpServerState",
     "SetProtocolServer", "SendMsgToClient", "BroadcastMsgToClients", "StatHandleMapping", "ProtocolsInitialize",
     "ProtocolStatRegister", "SendMsgToPortCPU_SM", "SetIntegerStatValues", "ChangeIntegerStatValues",
     "EnableStatGroup", "RegisterStatGroups", "ProtocolServerState", "LogMsg", "TransmitIPFrame", "TransmitISOFrame",
     "TransmitRawFrame", "ProcessIGMPMessage", "GetVersion", "Version", "FlushInterfaceTable", "StatGroupEnabled",
     "StatGroupEnabledReturn", "CardAndPortNumber", "MultiNicCapable", "ProtocolsReady", "GetPrtFileNoProtocolServer",
     "GetPrtFileNoProtocolServerResponse", "InitPort", "EnableInterface", "InterfacesReloaded",
     "COvNetworkFTPlugInTLV", "SetIntegerLoopbackCommandValue", "PIfaceRibbonHookup",
     "ReplicateInterfaceConfiguration", "Add", "Edit", "Remove", "RemoveAll"},
    {"ARP", "PING", "BGP", "OSPF", "OSPF3", "ISIS", "RSVP", "LDP", "RIP", "RIPNG", "IGMP", "MLD", "PIMSM", "Enabled"},
    {"CardTypeString", "TypeString", "Owner", "CanUse", "State", "PCPUState", "MaxOSPFLSAs", "MinMTU", "MaxMTU",
     "MinFrameSize", "MaxFrameSize", "CompleteFeatureList", "FeatureId", "AppIdString"},
    {"InterfaceRequirementsList", "IPv4", "IPv6", "MaskLength", "Connected", "MTU", "IPv4ConnectedIP", "IPType",
     "InterfaceLinkList", "ServerID", "ServerName", "InterfaceID", "ComponentID", "Member"},
    {"Gap", "FrameSize", "FrameRate"},
    {"Enabled", "State"},
    {"IGMPServer", "RequestGap", "RequestGapQuantum", "RequestGapCount", "MinHardwareGap", "HostList", "NumGroups",
     "TimePeriod", "IsEnabled", "LeaveOnStop", "StatsEnabled", "IGMPHost", "Enabled", "RouterAlert", "GQResponseMode",
     "SQResponseMode", "UPResponseMode", "SuppressReports", "ReportFreq", "Version", "InterfaceId",
     "RespToQueryImmediately", "RespToQueries", "MaxResponseTime", "HostAddress", "GroupRangeList", "IGMPGroupRange",
     "Enabled", "PackingFlag", "GroupFrom", "GroupCount", "IncrementStep", "RecordsPerFrame", "SourcesPerRecord",
     "SourceMode", "UpdateRequired", "SourceList", "IGMPSourceRange", "Start", "Count"},
};

// Searches from the front, so a name that appeared twice would give its first index, the one a
// repeated name must keep. A missing name gives -1, which matches no valid position.
int Position(const EmProto_NameList& names, const char* name)
{
    for (size_t i = 0; i < names.size(); ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Rebuilds the list by the rule the registration must follow: walk the units in order and append a
// name only when it is not there yet. Moving a unit, or adding a name in the middle of one, shifts
// the ids behind it and fails here.
TEST(ConfigKeyNames, RegistrationFollowsTheFixedUnitOrder)
{
    RegisterConfigurationKeyNames();
    const EmProto_NameList& names = RegisteredKeyNames();
    EXPECT_STREQ("InterfaceList", names.at(0));
    EXPECT_EQ(0, EmProto_InterfaceKeys::InterfaceList);
    // The interface table registers its five message names with its own
    // keys; everything after them is the units' names, each new name at
    // the end, each known name keeping its first id.
    const int tableEnd = EmProto_InterfaceKeys::RemoveAll + 1;
    // Proves that the interface table's message names occupy five consecutive ids ending at
    // RemoveAll, which is what lets tableEnd mark the first position after the table.
    ASSERT_EQ(EmProto_InterfaceKeys::InterfaceTable + 4, EmProto_InterfaceKeys::RemoveAll);
    // The table's own part is copied from the registered list, so the comparison below tests only
    // the names that come after it.
    std::vector<std::string> expected(names.begin(), names.begin() + tableEnd);
    for (const auto& unit : kUnits) {
        for (const char* name : unit) {
            // Repeats occur across units and inside one. "ISIS" comes first with the filter names
            // and again with the protocol switches, and "LDPInterface" stands twice in the same
            // unit; in both cases the second adds nothing to the list.
            bool known = false;
            for (const std::string& e : expected) known = known || e == name;
            if (!known) expected.emplace_back(name);
        }
    }
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(expected.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(expected[i], names[i]) << i;
    // The filter unit comes straight after the table and its sixteen names are all new there, so
    // they take consecutive ids: Write at tableEnd, Reset one further, and Everything at tableEnd
    // + 15.
    EXPECT_EQ(tableEnd, K::Filter::Write);
    EXPECT_EQ(tableEnd + 15, K::Filter::Everything);
}

// Checks the variables rather than the list: each must hold the index at which its name is found.
// The cases favour names that several units share, since those ids depend on the earlier
// registration being reused.
TEST(ConfigKeyNames, VariablesHoldThePositionOfTheirName)
{
    RegisterConfigurationKeyNames();
    const EmProto_NameList& names = RegisteredKeyNames();
    const struct {
        // A reference, so the table refers to the id variable itself and not to a number copied
        // from it.
        const int& id;
        const char* name;
    } cases[] = {
        {K::Filter::ISIS, "ISIS"},
        {K::Enable::ISIS, "ISIS"},
        {K::Message::ARP, "ARP"},
        {K::Enable::ARP, "ARP"},
        {K::Ldp::LDPInterface, "LDPInterface"},
        {K::Ldp::LDPInterface2, "LDPInterface"},
        {K::Ldp::Enabled, "Enabled"},
        {K::Igmp::HostEnabled, "Enabled"},
        {K::Igmp::RangeEnabled, "Enabled"},
        {K::EnabledState::Enabled, "Enabled"},
        {K::Requirement::IPv4, "IPv4"},
        {K::Requirement::MTU, "MTU"},
        {K::Message::ProtocolFilter, "ProtocolFilter"},
        {K::Message::GetPrtFileNoProtocolServer, "GetPrtFileNoProtocolServer"},
        {K::Igmp::Count, "Count"},
        {EmProto_InterfaceKeys::InterfaceTable, "InterfaceTable"},
    };
    for (const auto& c : cases) {
        // Two variables listed with the same name, such as the filter's ISIS and the protocol
        // switch ISIS, are both compared with one position and so must be equal.
        EXPECT_EQ(Position(names, c.name), c.id) << c.name;
    }
    // Names already registered by the interface table are shared too: the later units must take
    // over its ids for Enabled and IPv4 instead of getting new ones.
    EXPECT_EQ(EmProto_InterfaceKeys::Enabled, K::Igmp::HostEnabled);
    EXPECT_EQ(EmProto_InterfaceKeys::IPv4, K::Ldp::IPv4);
}

// A second registration must neither append names nor move an id, since ids handed out earlier
// would otherwise stand for different names.
TEST(ConfigKeyNames, RegisteringAgainChangesNothing)
{
    RegisterConfigurationKeyNames();
    // A copy, not a reference: a reference would follow the second registration and the comparison
    // would prove nothing.
    const EmProto_NameList before = RegisteredKeyNames();
    const int write = K::Filter::Write;
    RegisterConfigurationKeyNames();
    EXPECT_EQ(before, RegisteredKeyNames());
    EXPECT_EQ(write, K::Filter::Write);
}
