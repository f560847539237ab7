#include "eInterfaceLinkRequest.h"

#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eKeyNames.h"
#include "eProtocolDescriptor.h"

namespace R = EmProto_ConfigKeys::Requirement;

namespace {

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

}  // namespace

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
    [&] {
        // The protocol that binds the link's kind; its table name is set
        // whether or not the object is found.
        for (const EProtocolDescriptor& d : EProtocolRegistry::All()) {
            for (const EHostProtocolFacts::Binder& binder : d.host.binders) {
                if (binder.serverKind != link.serverKind) continue;
                tableName = d.name;
                if (Owner* owner = GetPort().FindOwner(d.name)) binder.bind(*owner, link, local);
                return;
            }
        }
    }();
    log.Clear();
    log.Splice(local);
}

}  // namespace ProtocolConfig
