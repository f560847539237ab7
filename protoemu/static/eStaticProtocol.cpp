// The static endpoint descriptor: a configuration root and nothing else. No
// handler runs for static endpoints, so the table applier fills their
// events and delivers none; the port's start and stop of "Static" are
// ignored, and the root keeps no statistics switch (its owner does).
#include "eStaticProtocol.h"

#include "eProtocolTableApply.h"

namespace Static {

namespace {

constexpr int kTableApplied = 0;

void DescribeHostSide(EHostProtocolFacts& host)
{
    EmProto_OwnerAndFamily<ConfigServer>(host, 14, 0, 0, {},
                                         EHostProtocolFacts::kNoRunningState | EHostProtocolFacts::kNoPortValue);
}

}  // namespace

EProtocolDescriptor ProtocolDescriptor()
{
    const std::string name = ConfigServer::TableName().GetName();
    EProtocolDescriptor d;
    d.name = name;
    d.protocolType = ConfigServer::kProtocolType;
    d.makeRoot = [] { return EmProto_MakeRoot<ConfigServer>(); };
    d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                          const EmProto_eHal::EmProto_ETableMessage& message, bool, const EmProto_EESData&) {
        EmProto_TableApply::Common<ConfigEventStatic>(server, message, ConfigServer::kProtocolType,
                                                      EmProto_RootOf<ConfigServer>(&root), name, false);
        return kTableApplied;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kIgnored;
    DescribeHostSide(d.host);
    return d;
}

}  // namespace Static
