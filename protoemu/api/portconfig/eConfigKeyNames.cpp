#include "eConfigKeyNames.h"

#include <cstddef>

#include "eInterfaceTableTLV.h"
#include "eKeyNames.h"

namespace EmProto_ConfigKeys {
namespace Filter {
int Write = -1, Reset = -1, AddUDPPorts = -1, AddTCPPorts = -1, AddICMPTypes = -1, AddICMPv6Types = -1,
    AddIPProtocols = -1, AddMACTypes = -1, RemoveUDPPorts = -1, RemoveTCPPorts = -1, RemoveICMPTypes = -1,
    RemoveICMPv6Types = -1, RemoveIPProtocols = -1, RemoveMACTypes = -1, ISIS = -1, Everything = -1;
}
namespace Message {
int ARP = -1, ICMP = -1, ProtocolOvOSStat = -1, PortInfo = -1, InterfaceRequirements = -1, PortType = -1,
    PortLocalCPU = -1, ProtocolFilter = -1, StreamGen = -1, GUIView = -1, GetIGMPServer = -1,
    GetIGMPServerReturn = -1, SetIGMPServer = -1, StopAllProtocols = -1, CreateRIPIPv4Filter = -1,
    CreateRIPIPv4FilterReturn = -1, Query = -1, Command = -1, GetFrameRate = -1, FrameRate = -1, GetGap = -1,
    Gap = -1, GetArpServerState = -1, ArpServerState = -1, GetIcmpServerState = -1, IcmpServerState = -1,
    SetProtocolServer = -1, SendMsgToClient = -1, BroadcastMsgToClients = -1, StatHandleMapping = -1,
    ProtocolsInitialize = -1, ProtocolStatRegister = -1, SendMsgToPortCPU_SM = -1, SetIntegerStatValues = -1,
    ChangeIntegerStatValues = -1, EnableStatGroup = -1, RegisterStatGroups = -1, ProtocolServerState = -1,
    LogMsg = -1, TransmitIPFrame = -1, TransmitISOFrame = -1, TransmitRawFrame = -1, ProcessIGMPMessage = -1,
    GetVersion = -1, Version = -1, FlushInterfaceTable = -1, StatGroupEnabled = -1, StatGroupEnabledReturn = -1,
    CardAndPortNumber = -1, MultiNicCapable = -1, ProtocolsReady = -1, GetPrtFileNoProtocolServer = -1,
    GetPrtFileNoProtocolServerResponse = -1, InitPort = -1, EnableInterface = -1, InterfacesReloaded = -1,
    COvNetworkFTPlugInTLV = -1, SetIntegerLoopbackCommandValue = -1, PIfaceRibbonHookup = -1,
    ReplicateInterfaceConfiguration = -1;
}
namespace Requirement {
int InterfaceRequirementsList = -1, IPv4 = -1, IPv6 = -1, MaskLength = -1, Connected = -1, MTU = -1,
    IPv4ConnectedIP = -1, IPType = -1, InterfaceLinkList = -1, ServerID = -1, ServerName = -1, InterfaceID = -1,
    ComponentID = -1, Member = -1;
}
namespace Igmp {
int IGMPServer = -1, RequestGap = -1, RequestGapQuantum = -1, RequestGapCount = -1, MinHardwareGap = -1,
    HostList = -1, NumGroups = -1, TimePeriod = -1, IsEnabled = -1, LeaveOnStop = -1, StatsEnabled = -1,
    IGMPHost = -1, HostEnabled = -1, RouterAlert = -1, GQResponseMode = -1, SQResponseMode = -1,
    UPResponseMode = -1, SuppressReports = -1, ReportFreq = -1, Version = -1, InterfaceId = -1,
    RespToQueryImmediately = -1, RespToQueries = -1, MaxResponseTime = -1, HostAddress = -1, GroupRangeList = -1,
    IGMPGroupRange = -1, RangeEnabled = -1, PackingFlag = -1, GroupFrom = -1, GroupCount = -1, IncrementStep = -1,
    RecordsPerFrame = -1, SourcesPerRecord = -1, SourceMode = -1, UpdateRequired = -1, SourceList = -1,
    IGMPSourceRange = -1, Start = -1, Count = -1;
}
namespace Ldp {
int IPv4 = -1, IPv4Atm = -1, Martini = -1, Label = -1, LabelSpace = -1, FEC = -1, Prefix = -1, PseudoWire = -1,
    CBitOn = -1, VCType = -1, GroupId = -1, VCId = -1, MTU = -1, MaxATMCells = -1, CEMPayload = -1, CEMOption = -1,
    Description = -1, LDPConfigTableEntryTLV = -1, ListItem = -1, LDPLearnedConfigTLV = -1, MapItem = -1;
int LDPInterface = -1, Enabled = -1, FilterPeerAddress = -1, FilterPeerMask = -1, PeerAddress = -1, PeerMask = -1,
    FilterFECAddress = -1, FilterFECMask = -1, FECAddress = -1, FECMask = -1, FECMaskMatch = -1, FilterLabel = -1,
    FilterGroupID = -1, FilterVCType = -1, FilterVCID = -1, FilterDescription = -1, InterfaceLabel = -1,
    GroupID = -1, InterfaceVCType = -1, VCID = -1, InterfaceDescription = -1, LDPInterface2 = -1, InterfaceId = -1,
    IPAddress = -1, AdvertiseMode = -1, VpiVciIdMapPair = -1, LearnedLabelFilter = -1;
}
namespace Bgp {
int BGPNeighbor = -1, LocalIPAddress = -1, RemoteIPAddress = -1;
}
int DllVersion = -1;
namespace Enable {
int ARP = -1, PING = -1, BGP = -1, OSPF = -1, OSPF3 = -1, ISIS = -1, RSVP = -1, LDP = -1, RIP = -1, RIPNG = -1,
    IGMP = -1, MLD = -1, PIMSM = -1, Enabled = -1;
}
namespace CardInfo {
int CardTypeString = -1, TypeString = -1, Owner = -1, CanUse = -1, State = -1, PCPUState = -1, MaxOSPFLSAs = -1,
    MinMTU = -1, MaxMTU = -1, MinFrameSize = -1, MaxFrameSize = -1, CompleteFeatureList = -1, FeatureId = -1,
    AppIdString = -1;
}
namespace Frame {
int Gap = -1, FrameSize = -1, FrameRate = -1;
}
namespace EnabledState {
int Enabled = -1, State = -1;
}
}  // namespace EmProto_ConfigKeys

namespace K = EmProto_ConfigKeys;

namespace {

struct KeyEntry {
    int* id;
    const char* name;
};

template <size_t N>
void RegisterAll(const KeyEntry (&keys)[N])
{
    for (const KeyEntry& key : keys) RegisterKeyName(*key.id, key.name);
}

}  // namespace

void RegisterFilterKeyNames()
{
    namespace F = K::Filter;
    const KeyEntry keys[] = {
        {&F::Write, "Write"},
        {&F::Reset, "Reset"},
        {&F::AddUDPPorts, "AddUDPPorts"},
        {&F::AddTCPPorts, "AddTCPPorts"},
        {&F::AddICMPTypes, "AddICMPTypes"},
        {&F::AddICMPv6Types, "AddICMPv6Types"},
        {&F::AddIPProtocols, "AddIPProtocols"},
        {&F::AddMACTypes, "AddMACTypes"},
        {&F::RemoveUDPPorts, "RemoveUDPPorts"},
        {&F::RemoveTCPPorts, "RemoveTCPPorts"},
        {&F::RemoveICMPTypes, "RemoveICMPTypes"},
        {&F::RemoveICMPv6Types, "RemoveICMPv6Types"},
        {&F::RemoveIPProtocols, "RemoveIPProtocols"},
        {&F::RemoveMACTypes, "RemoveMACTypes"},
        {&F::ISIS, "ISIS"},
        {&F::Everything, "Everything"},
    };
    static_assert(std::size(keys) == 16);
    RegisterAll(keys);
}

void RegisterLdpLearnedLabelKeyNames()
{
    namespace L = K::Ldp;
    const KeyEntry keys[] = {
        {&L::IPv4, "IPv4"},
        {&L::IPv4Atm, "IPv4Atm"},
        {&L::Martini, "Martini"},
        {&L::Label, "Label"},
        {&L::LabelSpace, "LabelSpace"},
        {&L::FEC, "FEC"},
        {&L::Prefix, "Prefix"},
        {&L::PseudoWire, "PseudoWire"},
        {&L::CBitOn, "CBitOn"},
        {&L::VCType, "VCType"},
        {&L::GroupId, "GroupId"},
        {&L::VCId, "VCId"},
        {&L::MTU, "MTU"},
        {&L::MaxATMCells, "MaxATMCells"},
        {&L::CEMPayload, "CEMPayload"},
        {&L::CEMOption, "CEMOption"},
        {&L::Description, "Description"},
        {&L::LDPConfigTableEntryTLV, "LDPConfigTableEntryTLV"},
        {&L::ListItem, "ListItem"},
        {&L::LDPLearnedConfigTLV, "LDPLearnedConfigTLV"},
        {&L::MapItem, "MapItem"},
    };
    static_assert(std::size(keys) == 21);
    RegisterAll(keys);
}

void RegisterLdpInterfaceKeyNames()
{
    namespace L = K::Ldp;
    const KeyEntry keys[] = {
        {&L::LDPInterface, "LDPInterface"},
        {&L::Enabled, "Enabled"},
        {&L::FilterPeerAddress, "FilterPeerAddress"},
        {&L::FilterPeerMask, "FilterPeerMask"},
        {&L::PeerAddress, "PeerAddress"},
        {&L::PeerMask, "PeerMask"},
        {&L::FilterFECAddress, "FilterFECAddress"},
        {&L::FilterFECMask, "FilterFECMask"},
        {&L::FECAddress, "FECAddress"},
        {&L::FECMask, "FECMask"},
        {&L::FECMaskMatch, "FECMaskMatch"},
        {&L::FilterLabel, "FilterLabel"},
        {&L::FilterGroupID, "FilterGroupID"},
        {&L::FilterVCType, "FilterVCType"},
        {&L::FilterVCID, "FilterVCID"},
        {&L::FilterDescription, "FilterDescription"},
        {&L::InterfaceLabel, "Label"},
        {&L::GroupID, "GroupID"},
        {&L::InterfaceVCType, "VCType"},
        {&L::VCID, "VCID"},
        {&L::InterfaceDescription, "Description"},
        {&L::LDPInterface2, "LDPInterface"},
        {&L::InterfaceId, "InterfaceId"},
        {&L::IPAddress, "IPAddress"},
        {&L::AdvertiseMode, "AdvertiseMode"},
        {&L::VpiVciIdMapPair, "VpiVciIdMapPair"},
        {&L::LearnedLabelFilter, "LearnedLabelFilter"},
    };
    static_assert(std::size(keys) == 27);
    RegisterAll(keys);
}

void RegisterBgpNeighborKeyNames()
{
    const KeyEntry keys[] = {
        {&K::Bgp::BGPNeighbor, "BGPNeighbor"},
        {&K::Bgp::LocalIPAddress, "LocalIPAddress"},
        {&K::Bgp::RemoteIPAddress, "RemoteIPAddress"},
    };
    RegisterAll(keys);
}

void RegisterDllVersionKeyName()
{
    RegisterKeyName(K::DllVersion, "DllVersion");
}

void RegisterMessageKeyNames()
{
    namespace M = K::Message;
    namespace I = EmProto_InterfaceKeys;
    const KeyEntry keys[] = {
        {&I::InterfaceTable, "InterfaceTable"},
        {&M::ARP, "ARP"},
        {&M::ICMP, "ICMP"},
        {&M::ProtocolOvOSStat, "ProtocolOvOSStat"},
        {&M::PortInfo, "PortInfo"},
        {&M::InterfaceRequirements, "InterfaceRequirements"},
        {&M::PortType, "PortType"},
        {&M::PortLocalCPU, "PortLocalCPU"},
        {&M::ProtocolFilter, "ProtocolFilter"},
        {&M::StreamGen, "StreamGen"},
        {&M::GUIView, "GUIView"},
        {&M::GetIGMPServer, "GetIGMPServer"},
        {&M::GetIGMPServerReturn, "GetIGMPServerReturn"},
        {&M::SetIGMPServer, "SetIGMPServer"},
        {&M::StopAllProtocols, "StopAllProtocols"},
        {&M::CreateRIPIPv4Filter, "CreateRIPIPv4Filter"},
        {&M::CreateRIPIPv4FilterReturn, "CreateRIPIPv4FilterReturn"},
        {&M::Query, "Query"},
        {&M::Command, "Command"},
        {&M::GetFrameRate, "GetFrameRate"},
        {&M::FrameRate, "FrameRate"},
        {&M::GetGap, "GetGap"},
        {&M::Gap, "Gap"},
        {&M::GetArpServerState, "GetArpServerState"},
        {&M::ArpServerState, "ArpServerState"},
        {&M::GetIcmpServerState, "GetIcmpServerState"},
        {&M::IcmpServerState, "IcmpServerState"},
        {&M::SetProtocolServer, "SetProtocolServer"},
        {&M::SendMsgToClient, "SendMsgToClient"},
        {&M::BroadcastMsgToClients, "BroadcastMsgToClients"},
        {&M::StatHandleMapping, "StatHandleMapping"},
        {&M::ProtocolsInitialize, "ProtocolsInitialize"},
        {&M::ProtocolStatRegister, "ProtocolStatRegister"},
        {&M::SendMsgToPortCPU_SM, "SendMsgToPortCPU_SM"},
        {&M::SetIntegerStatValues, "SetIntegerStatValues"},
        {&M::ChangeIntegerStatValues, "ChangeIntegerStatValues"},
        {&M::EnableStatGroup, "EnableStatGroup"},
        {&M::RegisterStatGroups, "RegisterStatGroups"},
        {&M::ProtocolServerState, "ProtocolServerState"},
        {&M::LogMsg, "LogMsg"},
        {&M::TransmitIPFrame, "TransmitIPFrame"},
        {&M::TransmitISOFrame, "TransmitISOFrame"},
        {&M::TransmitRawFrame, "TransmitRawFrame"},
        {&M::ProcessIGMPMessage, "ProcessIGMPMessage"},
        {&M::GetVersion, "GetVersion"},
        {&M::Version, "Version"},
        {&M::FlushInterfaceTable, "FlushInterfaceTable"},
        {&M::StatGroupEnabled, "StatGroupEnabled"},
        {&M::StatGroupEnabledReturn, "StatGroupEnabledReturn"},
        {&M::CardAndPortNumber, "CardAndPortNumber"},
        {&M::MultiNicCapable, "MultiNicCapable"},
        {&M::ProtocolsReady, "ProtocolsReady"},
        {&M::GetPrtFileNoProtocolServer, "GetPrtFileNoProtocolServer"},
        {&M::GetPrtFileNoProtocolServerResponse, "GetPrtFileNoProtocolServerResponse"},
        {&M::InitPort, "InitPort"},
        {&M::EnableInterface, "EnableInterface"},
        {&M::InterfacesReloaded, "InterfacesReloaded"},
        {&M::COvNetworkFTPlugInTLV, "COvNetworkFTPlugInTLV"},
        {&M::SetIntegerLoopbackCommandValue, "SetIntegerLoopbackCommandValue"},
        {&M::PIfaceRibbonHookup, "PIfaceRibbonHookup"},
        {&M::ReplicateInterfaceConfiguration, "ReplicateInterfaceConfiguration"},
        {&I::Add, "Add"},
        {&I::Edit, "Edit"},
        {&I::Remove, "Remove"},
        {&I::RemoveAll, "RemoveAll"},
    };
    static_assert(std::size(keys) == 65);
    RegisterAll(keys);
}

void RegisterProtocolEnableKeyNames()
{
    namespace E = K::Enable;
    const KeyEntry keys[] = {
        {&E::ARP, "ARP"},     {&E::PING, "PING"}, {&E::BGP, "BGP"},     {&E::OSPF, "OSPF"},
        {&E::OSPF3, "OSPF3"}, {&E::ISIS, "ISIS"}, {&E::RSVP, "RSVP"},   {&E::LDP, "LDP"},
        {&E::RIP, "RIP"},     {&E::RIPNG, "RIPNG"}, {&E::IGMP, "IGMP"}, {&E::MLD, "MLD"},
        {&E::PIMSM, "PIMSM"}, {&E::Enabled, "Enabled"},
    };
    static_assert(std::size(keys) == 14);
    RegisterAll(keys);
}

void RegisterCardInfoKeyNames()
{
    namespace C = K::CardInfo;
    const KeyEntry keys[] = {
        {&C::CardTypeString, "CardTypeString"},
        {&C::TypeString, "TypeString"},
        {&C::Owner, "Owner"},
        {&C::CanUse, "CanUse"},
        {&C::State, "State"},
        {&C::PCPUState, "PCPUState"},
        {&C::MaxOSPFLSAs, "MaxOSPFLSAs"},
        {&C::MinMTU, "MinMTU"},
        {&C::MaxMTU, "MaxMTU"},
        {&C::MinFrameSize, "MinFrameSize"},
        {&C::MaxFrameSize, "MaxFrameSize"},
        {&C::CompleteFeatureList, "CompleteFeatureList"},
        {&C::FeatureId, "FeatureId"},
        {&C::AppIdString, "AppIdString"},
    };
    static_assert(std::size(keys) == 14);
    RegisterAll(keys);
}

void RegisterInterfaceRequirementKeyNames()
{
    namespace R = K::Requirement;
    const KeyEntry keys[] = {
        {&R::InterfaceRequirementsList, "InterfaceRequirementsList"},
        {&R::IPv4, "IPv4"},
        {&R::IPv6, "IPv6"},
        {&R::MaskLength, "MaskLength"},
        {&R::Connected, "Connected"},
        {&R::MTU, "MTU"},
        {&R::IPv4ConnectedIP, "IPv4ConnectedIP"},
        {&R::IPType, "IPType"},
        {&R::InterfaceLinkList, "InterfaceLinkList"},
        {&R::ServerID, "ServerID"},
        {&R::ServerName, "ServerName"},
        {&R::InterfaceID, "InterfaceID"},
        {&R::ComponentID, "ComponentID"},
        {&R::Member, "Member"},
    };
    static_assert(std::size(keys) == 14);
    RegisterAll(keys);
}

void RegisterFrameKeyNames()
{
    const KeyEntry keys[] = {
        {&K::Frame::Gap, "Gap"},
        {&K::Frame::FrameSize, "FrameSize"},
        {&K::Frame::FrameRate, "FrameRate"},
    };
    RegisterAll(keys);
}

void RegisterEnabledStateKeyNames()
{
    const KeyEntry keys[] = {
        {&K::EnabledState::Enabled, "Enabled"},
        {&K::EnabledState::State, "State"},
    };
    RegisterAll(keys);
}

void RegisterIgmpServerKeyNames()
{
    namespace G = K::Igmp;
    const KeyEntry keys[] = {
        {&G::IGMPServer, "IGMPServer"},
        {&G::RequestGap, "RequestGap"},
        {&G::RequestGapQuantum, "RequestGapQuantum"},
        {&G::RequestGapCount, "RequestGapCount"},
        {&G::MinHardwareGap, "MinHardwareGap"},
        {&G::HostList, "HostList"},
        {&G::NumGroups, "NumGroups"},
        {&G::TimePeriod, "TimePeriod"},
        {&G::IsEnabled, "IsEnabled"},
        {&G::LeaveOnStop, "LeaveOnStop"},
        {&G::StatsEnabled, "StatsEnabled"},
        {&G::IGMPHost, "IGMPHost"},
        {&G::HostEnabled, "Enabled"},
        {&G::RouterAlert, "RouterAlert"},
        {&G::GQResponseMode, "GQResponseMode"},
        {&G::SQResponseMode, "SQResponseMode"},
        {&G::UPResponseMode, "UPResponseMode"},
        {&G::SuppressReports, "SuppressReports"},
        {&G::ReportFreq, "ReportFreq"},
        {&G::Version, "Version"},
        {&G::InterfaceId, "InterfaceId"},
        {&G::RespToQueryImmediately, "RespToQueryImmediately"},
        {&G::RespToQueries, "RespToQueries"},
        {&G::MaxResponseTime, "MaxResponseTime"},
        {&G::HostAddress, "HostAddress"},
        {&G::GroupRangeList, "GroupRangeList"},
        {&G::IGMPGroupRange, "IGMPGroupRange"},
        {&G::RangeEnabled, "Enabled"},
        {&G::PackingFlag, "PackingFlag"},
        {&G::GroupFrom, "GroupFrom"},
        {&G::GroupCount, "GroupCount"},
        {&G::IncrementStep, "IncrementStep"},
        {&G::RecordsPerFrame, "RecordsPerFrame"},
        {&G::SourcesPerRecord, "SourcesPerRecord"},
        {&G::SourceMode, "SourceMode"},
        {&G::UpdateRequired, "UpdateRequired"},
        {&G::SourceList, "SourceList"},
        {&G::IGMPSourceRange, "IGMPSourceRange"},
        {&G::Start, "Start"},
        {&G::Count, "Count"},
    };
    static_assert(std::size(keys) == 40);
    RegisterAll(keys);
}

void RegisterConfigurationKeyNames()
{
    // The interface table's units come first so that "InterfaceList" is 0
    // whichever static initialiser of the library runs first.
    RegisterInterfaceTableKeyNames();
    RegisterFilterKeyNames();
    RegisterLdpLearnedLabelKeyNames();
    RegisterLdpInterfaceKeyNames();
    RegisterBgpNeighborKeyNames();
    RegisterDllVersionKeyName();
    RegisterMessageKeyNames();
    RegisterProtocolEnableKeyNames();
    RegisterCardInfoKeyNames();
    RegisterInterfaceRequirementKeyNames();
    RegisterFrameKeyNames();
    RegisterEnabledStateKeyNames();
    RegisterIgmpServerKeyNames();
}

namespace {
struct LoadTimeRegistration {
    LoadTimeRegistration() { RegisterConfigurationKeyNames(); }
} g_loadTimeRegistration;
}  // namespace
