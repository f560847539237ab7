#include "eInterfaceLinkRequest.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eKeyNames.h"
#include "eLSServer.h"
#include "eRIPServer.h"
#include "eRIPngServer.h"

namespace R = EmProto_ConfigKeys::Requirement;

namespace {

// Field ids of the interface reference of each bound object.
constexpr uint32_t kFieldLinkStateInterface = 6;
constexpr uint32_t kFieldIgmpHostParent = 0;
constexpr uint32_t kFieldIgmpHost = 8;
constexpr uint32_t kFieldLdpInterface = 8;
constexpr uint32_t kFieldRsvpNeighborPair = 13;
constexpr uint32_t kFieldRsvpTailRangeInterfaces = 31;
constexpr uint32_t kFieldRsvpHeadRangeInterfaces = 36;
constexpr int kCommandEdit = 7;

// Protocol type ids the log is told with each command.
constexpr int kTypeIsis = 1;
constexpr int kTypeRsvp = 2;
constexpr int kTypeOspf = 3;
constexpr int kTypeRip = 5;
constexpr int kTypeLdp = 8;
constexpr int kTypeRipng = 11;
constexpr int kTypeIgmp = 14;

using LinkMap = ETlvHandlerMap<CInterfaceRequirementsLink>;
using MemberMap = ETlvHandlerMap<std::vector<uint32_t>>;

LinkMap& LinkHandlers()
{
    static LinkMap map;
    return map;
}

MemberMap& MemberHandlers()
{
    static MemberMap map;
    return map;
}

void ReadMember(ETlvRecordReader& reader, std::vector<uint32_t>* ids) { ids->push_back(reader.ReadUInt32()); }

void ReadServerId(ETlvRecordReader& reader, CInterfaceRequirementsLink* link)
{
    std::vector<uint32_t> ids = link->ids.AsVector();
    DispatchTlvRecords(reader, &ids, MemberHandlers());
    link->ids = EmProto_EComponentId(ids);
}

void ReadServerName(ETlvRecordReader& reader, CInterfaceRequirementsLink* link)
{
    link->serverKind = static_cast<int32_t>(reader.ReadUInt32());
}

void ReadInterfaceId(ETlvRecordReader& reader, CInterfaceRequirementsLink* link)
{
    link->interfaceId = static_cast<int32_t>(reader.ReadUInt32());
}

void BuildLinkRequestMaps()
{
    AddTlvHandler<CInterfaceRequirementsLink>(LinkHandlers(), R::ServerID, &ReadServerId);
    AddTlvHandler<CInterfaceRequirementsLink>(LinkHandlers(), R::ServerName, &ReadServerName);
    AddTlvHandler<CInterfaceRequirementsLink>(LinkHandlers(), R::InterfaceID, &ReadInterfaceId);
    AddTlvHandler<std::vector<uint32_t>>(MemberHandlers(), R::Member, &ReadMember);
}

struct LinkRequestMapsRegistration {
    LinkRequestMapsRegistration() { RegisterInitCallback(&BuildLinkRequestMaps); }
} g_linkRequestMapsRegistration;

EmProto_EMultiComponentId ObjectIds(const EmProto_EComponentId& path)
{
    EmProto_EMultiComponentId ids;
    ids.AddComponentId(path);
    return ids;
}

// Logs the command, then applies the logged copy: a command the root
// refuses stays in the log.
template <typename Root>
int LogAndApply(Root* root, int protocolType, const ESingleCommand& command, EmProto_ECommandLog& log)
{
    auto logged = log.AddCommand(protocolType, command);
    log.SetModified();
    bool applied = false;
    if constexpr (requires(Root& r) { r.ApplyCommand(*logged); }) {
        applied = root->ApplyCommand(*logged);
    } else if constexpr (requires(Root& r) {
                             r.ApplyConfigEvent(*logged, static_cast<EmProto_EMultiComponentId*>(nullptr));
                         }) {
        applied = root->ApplyConfigEvent(*logged, static_cast<EmProto_EMultiComponentId*>(nullptr));
    } else {
        applied = root->ApplyConfigEvent(*logged, nullptr);
    }
    return applied ? 1 : 0;
}

int BindLinkState(ELSServer* root, int protocolType, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                  uint32_t interfaceId)
{
    if (root == nullptr || root->FindInterface(path, ELSServer::kMatchExact) == nullptr) return 0;
    return LogAndApply(root, protocolType, MakeFieldCommand(path, {kFieldLinkStateInterface}, interfaceId), log);
}

// The recording roots of the protocols whose configuration models are not
// built hold no objects to look up: they take the command as it is.
template <typename Root>
int BindRecording(Root* root, int protocolType, const EmProto_EComponentId& path, const std::vector<uint32_t>& fields,
                  EmProto_ECommandLog& log, uint32_t interfaceId)
{
    if (root == nullptr) return 0;
    return LogAndApply(root, protocolType, MakeFieldCommand(path, fields, interfaceId), log);
}

// The RSVP-TE ranges keep the interfaces they need as a list: the command
// sets the range's list with the named interface added.
int BindRsvpRange(ERSVPServer* root, const EmProto_EComponentId& path, bool headRange, EmProto_ECommandLog& log,
                  uint32_t interfaceId)
{
    if (root == nullptr) return 0;
    const ERSVPConfigDestinationRange* tail = headRange ? nullptr : root->GetTailRange(path);
    const ERSVPConfigSenderRange* head = headRange ? root->GetHeadRange(path) : nullptr;
    if (tail == nullptr && head == nullptr) return 0;
    std::vector<uint32_t> ids = tail != nullptr ? tail->GetInterfaceIds() : head->GetInterfaceIds();
    if (std::find(ids.begin(), ids.end(), interfaceId) == ids.end()) ids.push_back(interfaceId);
    ESingleCommand command;
    command.SetType(kCommandEdit);
    command.SetMultiComponentId(ObjectIds(path));
    command.SetPath({headRange ? kFieldRsvpHeadRangeInterfaces : kFieldRsvpTailRangeInterfaces});
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << ids;
    ar.GetBlob(command.GetDataRef());
    return LogAndApply(root, kTypeRsvp, command, log);
}

}  // namespace

ESingleCommand MakeFieldCommand(const EmProto_EComponentId& path, const std::vector<uint32_t>& fields, uint32_t value)
{
    ESingleCommand command;
    command.SetType(kCommandEdit);
    command.SetMultiComponentId(ObjectIds(path));
    command.SetPath(fields);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    ar.GetBlob(command.GetDataRef());
    return command;
}

ESingleCommand MakeStateCommand(const EmProto_EComponentId& path, int type)
{
    ESingleCommand command;
    command.SetType(type);
    command.SetMultiComponentId(ObjectIds(path));
    return command;
}

int BindOspfInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    return BindLinkState(root, kTypeOspf, path, log, interfaceId);
}

int BindIsisInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    return BindLinkState(root, kTypeIsis, path, log, interfaceId);
}

int BindRipRouter(ERIPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId)
{
    if (root == nullptr || root->FindRouterByPath(path, ERIPServer::kMatchExact) == nullptr) return 0;
    return LogAndApply(root, kTypeRip, MakeFieldCommand(path, {ERIPRouter::kFieldInterfaceId}, interfaceId), log);
}

// Two enabled interfaces of one router cannot run on one item of the
// interface table: an interface whose new item another one holds (or that
// is not found) is disabled.
int BindRipngInterface(ERIPngServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                       uint32_t interfaceId)
{
    if (root == nullptr || root->FindInterfaceByPath(path, ERIPngServer::kMatchExact) == nullptr) return 0;
    const int result =
        LogAndApply(root, kTypeRipng, MakeFieldCommand(path, {ERIPngInterface::kFieldInterfaceId}, interfaceId), log);
    if (root->HasInterfaceConflict(path) != 0) {
        LogAndApply(root, kTypeRipng, MakeStateCommand(path, ERIPngServer::kCommandDisable), log);
    }
    return result;
}

CInterfaceRequirementsLink ReadInterfaceLink(ETlvRecordReader& reader)
{
    CInterfaceRequirementsLink link;
    DispatchTlvRecords(reader, &link, LinkHandlers());
    return link;
}

void ReadInterfaceLinkRequest(ETlvRecordReader& reader, ProtocolConfig::PortCommon& common, EmProto_ECommandLog& log,
                              std::string& tableName)
{
    const CInterfaceRequirementsLink link = ReadInterfaceLink(reader);
    common.ApplyInterfaceLink(link, log, tableName);
}

namespace ProtocolConfig {

void PortCommon::ApplyInterfaceLink(const CInterfaceRequirementsLink& link, EmProto_ECommandLog& log,
                                    std::string& tableName)
{
    EmProto_ECommandLog local;
    const auto id = static_cast<uint32_t>(link.interfaceId);
    const EmProto_EComponentId& path = link.ids;
    using L = CInterfaceRequirementsLink;
    switch (link.serverKind) {
    case L::kBgp:
        // The command carries the range's current interface list; the
        // recording root has no ranges to read it from.
        tableName = "BGP";
        break;
    case L::kOspf:
        BindOspfInterface(GetOSPFRoot(), path, local, id);
        tableName = "OSPF";
        break;
    case L::kIsis:
        BindIsisInterface(GetISISRoot(), path, local, id);
        tableName = "ISIS";
        break;
    case L::kRip:
        BindRipRouter(GetRIPRoot(), path, local, id);
        tableName = "RIP";
        break;
    case L::kIgmp:
        BindRecording(GetIGMPv3Root(), kTypeIgmp, path, {kFieldIgmpHostParent, kFieldIgmpHost}, local, id);
        tableName = "IGMP";
        break;
    case L::kLdp:
        BindRecording(GetLDPRoot(), kTypeLdp, path, {kFieldLdpInterface}, local, id);
        tableName = "LDP";
        break;
    case L::kRipng:
        BindRipngInterface(GetRIPngRoot(), path, local, id);
        tableName = "RIPNG";
        break;
    case L::kRsvpNeighborPair:
        if (GetRSVPRoot() != nullptr && GetRSVPRoot()->GetNeighborPair(path) != nullptr) {
            LogAndApply(GetRSVPRoot(), kTypeRsvp, MakeFieldCommand(path, {kFieldRsvpNeighborPair}, id), local);
        }
        tableName = "RSVP";
        break;
    case L::kRsvpDestinationRange:
    case L::kRsvpSenderRange:
        BindRsvpRange(GetRSVPRoot(), path, link.serverKind == L::kRsvpSenderRange, local, id);
        tableName = "RSVP";
        break;
    default:
        break;
    }
    log.Clear();
    log.Splice(local);
}

}  // namespace ProtocolConfig
