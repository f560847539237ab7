#include "eZetaProtocol.h"

#include "eArchive.h"
#include "eHostProtocolFacts.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolRoot.h"
#include "eProtocolTableApply.h"

const std::string& EZetaServer::TableName()
{
    static const std::string name = "ZETA";
    return name;
}

void EZetaServer::ResetToDefaults()
{
    m_enabled = false;
    addresses.clear();
    interfaceId = 0;
}

void EZetaServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << m_enabled << static_cast<uint32_t>(addresses.size());
    for (const EmProto_EIPAddress& a : addresses) a.SerializeOut(ar);
}

void EZetaServer::SerializeIn(EmProto_EArchive& ar)
{
    uint32_t count = 0;
    ar >> m_enabled >> count;
    addresses.assign(count, EmProto_EIPAddress());
    for (EmProto_EIPAddress& a : addresses) a.SerializeIn(ar);
}

bool EZetaServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::ConfigEventZeta* event)
{
    applied.push_back(command.GetType());
    if (command.GetType() == kEmProto_CommandEdit && command.GetPath() == std::vector<uint32_t>{kFieldInterface}) {
        EmProto_EArchive ar;
        ar.SetBuffer(command.GetData(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar >> interfaceId;
    }
    if (event != nullptr) {
        event->SetCommandType(command.GetType());
        event->SetMultiComponentId(command.GetMultiComponentId());
    }
    return true;
}

EProtocolDescriptor ZetaProtocolDescriptor()
{
    using F = EHostFilterStep;
    EProtocolDescriptor d;
    d.name = EZetaServer::TableName();
    d.protocolType = EZetaServer::kProtocolType;
    d.makeRoot = [] { return EmProto_MakeRoot<EZetaServer>(); };
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_TableApply::Common<EmProto_eHal::ConfigEventZeta>(server, message, EZetaServer::kProtocolType,
                                                                  EmProto_RootOf<EZetaServer>(&root),
                                                                  EZetaServer::TableName(), dispatch);
        return 0;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    // After the 23 protocols of the port's holder.
    EmProto_OwnerAndFamily<EZetaServer>(d.host, 25, EZetaServer::kFirstStat, 2,
                                        {{F::kUdp, {EZetaServer::kUdpPort}}, {F::kIp, {EZetaServer::kIpProtocol}}});
    // Every node needs an interface with its address.
    d.host.collector = EmProto_Collector<EZetaServer>([](const EZetaServer* root, CInterfaceRequirementsList& list) {
        if (root == nullptr) return;
        for (uint32_t i = 0; i < root->addresses.size(); ++i) {
            CInterfaceRequirements requirement;
            requirement.SetIPAddress(root->addresses[i]);
            requirement.SetConnected(true);
            requirement.AddLink(EmProto_EComponentId(std::vector<uint32_t>{0}), "ZETA", EZetaServer::kLinkKind, true, i);
            AddInterfaceRequirement(list, requirement);
        }
    });
    d.host.reportOrder = 8;
    d.host.binders = {{EZetaServer::kLinkKind,
                       EmProto_Binder<EZetaServer>([](EZetaServer* root, int type, const CInterfaceRequirementsLink& link,
                                                      EmProto_ECommandLog& log) {
                           if (root == nullptr) return;
                           EmProto_LogAndApply(root, type,
                                               MakeFieldCommand(link.ids, {EZetaServer::kFieldInterface},
                                                                static_cast<uint32_t>(link.interfaceId)),
                                               log);
                       })}};
    return d;
}

EmProto_SimHost::EHostProtocol ZetaHostProtocol()
{
    EmProto_SimHost::EHostProtocol p;
    p.name = EZetaServer::TableName();
    // --address A.B.C.D, once per node.
    p.makeChunk = [](bool on, const EmProto_SimHost::Words& words, EmProto_SimHost::Bytes& chunk) {
        EZetaServer root;
        root.SetEnabled(on);
        for (size_t i = 0; i < words.size(); i += 2) {
            EmProto_EIPAddress address;
            if (words[i] != "--address" || i + 1 >= words.size() || !address.FromString(words[i + 1].c_str())) {
                return "bad option " + words[i];
            }
            root.addresses.push_back(address);
        }
        chunk = EmProto_SimHost::RootChunk(EZetaServer::TableName(), root);
        return std::string();
    };
    p.optionsHelp = [] { return std::string("\n  ZETA: --address A.B.C.D, once per node\n"); };
    return p;
}
