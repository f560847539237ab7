// Key id variables of the configuration side's records, and the one
// load-time routine that registers every unit's names in their fixed order.
//
// A key id is the position of a name in RegisteredKeyNames; the host gets
// the list when it initialises the library and maps numbers back to names.
// The order below is the order the host sees: the interface table's keys,
// the filter keys, the LDP and BGP keys, the library version, the host
// message names, protocol enables, card information, interface
// requirements, frames, enabled/state and the IGMP server record. A name
// registered by an earlier unit keeps its earlier id ("IPv4", "MTU",
// "Enabled", "ISIS", "ARP", ...).
#pragma once

namespace EmProto_ConfigKeys {

// Packet-filter records.
namespace Filter {
extern int Write, Reset, AddUDPPorts, AddTCPPorts, AddICMPTypes, AddICMPv6Types, AddIPProtocols, AddMACTypes,
    RemoveUDPPorts, RemoveTCPPorts, RemoveICMPTypes, RemoveICMPv6Types, RemoveIPProtocols, RemoveMACTypes, ISIS,
    Everything;
}

// Host message names (the five interface-table ones live with the table).
namespace Message {
extern int ARP, ICMP, ProtocolOvOSStat, PortInfo, InterfaceRequirements, PortType, PortLocalCPU, ProtocolFilter,
    StreamGen, GUIView, GetIGMPServer, GetIGMPServerReturn, SetIGMPServer, StopAllProtocols, CreateRIPIPv4Filter,
    CreateRIPIPv4FilterReturn, Query, Command, GetFrameRate, FrameRate, GetGap, Gap, GetArpServerState,
    ArpServerState, GetIcmpServerState, IcmpServerState, SetProtocolServer, SendMsgToClient, BroadcastMsgToClients,
    StatHandleMapping, ProtocolsInitialize, ProtocolStatRegister, SendMsgToPortCPU_SM, SetIntegerStatValues,
    ChangeIntegerStatValues, EnableStatGroup, RegisterStatGroups, ProtocolServerState, LogMsg, TransmitIPFrame,
    TransmitISOFrame, TransmitRawFrame, ProcessIGMPMessage, GetVersion, Version, FlushInterfaceTable,
    StatGroupEnabled, StatGroupEnabledReturn, CardAndPortNumber, MultiNicCapable, ProtocolsReady,
    GetPrtFileNoProtocolServer, GetPrtFileNoProtocolServerResponse, InitPort, EnableInterface, InterfacesReloaded,
    COvNetworkFTPlugInTLV, SetIntegerLoopbackCommandValue, PIfaceRibbonHookup, ReplicateInterfaceConfiguration;
}

// Interface requirement and link request records.
namespace Requirement {
extern int InterfaceRequirementsList, IPv4, IPv6, MaskLength, Connected, MTU, IPv4ConnectedIP, IPType,
    InterfaceLinkList, ServerID, ServerName, InterfaceID, ComponentID, Member;
}

// The IGMP server record.
namespace Igmp {
extern int IGMPServer, RequestGap, RequestGapQuantum, RequestGapCount, MinHardwareGap, HostList, NumGroups,
    TimePeriod, IsEnabled, LeaveOnStop, StatsEnabled, IGMPHost, HostEnabled, RouterAlert, GQResponseMode,
    SQResponseMode, UPResponseMode, SuppressReports, ReportFreq, Version, InterfaceId, RespToQueryImmediately,
    RespToQueries, MaxResponseTime, HostAddress, GroupRangeList, IGMPGroupRange, RangeEnabled, PackingFlag,
    GroupFrom, GroupCount, IncrementStep, RecordsPerFrame, SourcesPerRecord, SourceMode, UpdateRequired, SourceList,
    IGMPSourceRange, Start, Count;
}

// Keys the host receives but no record of the configuration side carries.
namespace Ldp {
extern int IPv4, IPv4Atm, Martini, Label, LabelSpace, FEC, Prefix, PseudoWire, CBitOn, VCType, GroupId, VCId, MTU,
    MaxATMCells, CEMPayload, CEMOption, Description, LDPConfigTableEntryTLV, ListItem, LDPLearnedConfigTLV, MapItem;
extern int LDPInterface, Enabled, FilterPeerAddress, FilterPeerMask, PeerAddress, PeerMask, FilterFECAddress,
    FilterFECMask, FECAddress, FECMask, FECMaskMatch, FilterLabel, FilterGroupID, FilterVCType, FilterVCID,
    FilterDescription, InterfaceLabel, GroupID, InterfaceVCType, VCID, InterfaceDescription, LDPInterface2,
    InterfaceId, IPAddress, AdvertiseMode, VpiVciIdMapPair, LearnedLabelFilter;
}
namespace Bgp {
extern int BGPNeighbor, LocalIPAddress, RemoteIPAddress;
}
extern int DllVersion;
namespace Enable {
extern int ARP, PING, BGP, OSPF, OSPF3, ISIS, RSVP, LDP, RIP, RIPNG, IGMP, MLD, PIMSM, Enabled;
}
namespace CardInfo {
extern int CardTypeString, TypeString, Owner, CanUse, State, PCPUState, MaxOSPFLSAs, MinMTU, MaxMTU, MinFrameSize,
    MaxFrameSize, CompleteFeatureList, FeatureId, AppIdString;
}
namespace Frame {
extern int Gap, FrameSize, FrameRate;
}
namespace EnabledState {
extern int Enabled, State;
}

}  // namespace EmProto_ConfigKeys

// One routine per unit, each registering its names in its table's order.
void RegisterFilterKeyNames();
void RegisterLdpLearnedLabelKeyNames();
void RegisterLdpInterfaceKeyNames();
void RegisterBgpNeighborKeyNames();
void RegisterDllVersionKeyName();
void RegisterMessageKeyNames();
void RegisterProtocolEnableKeyNames();
void RegisterCardInfoKeyNames();
void RegisterInterfaceRequirementKeyNames();
void RegisterFrameKeyNames();
void RegisterEnabledStateKeyNames();
void RegisterIgmpServerKeyNames();

// Every unit in the fixed order, the interface table's first. Runs when the
// library is loaded; a second call changes nothing.
void RegisterConfigurationKeyNames();
