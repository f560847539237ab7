#include "eOSPFLSDBInterface.h"

#include <cstring>
#include <sstream>

#include "eOSPFStateMachine.h"

EOSPFLSDBInterface::EOSPFLSDBInterface()
{
    drAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    bdrAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    neighborAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

EOSPFLSDBInterface::~EOSPFLSDBInterface() = default;

void EOSPFLSDBInterface::Start(const EOSPFRouter& routerConfig, const EOSPFInterface& interfaceConfig)
{
    router = std::make_unique<EOSPFRouter>(routerConfig);
    interface = std::make_unique<EOSPFInterface>(interfaceConfig);
    interfaceAddress = interface->GetIPAddress();
    const EmProto_EBlob& id = router->GetRouterId();
    routerId = 0;
    if (id.GetSize() >= 4) {
        std::memcpy(&routerId, id.GetData(), 4);
    }
    drRouterId = bdrRouterId = neighborRouterId = 0;
    drAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    bdrAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    neighborAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

void EOSPFLSDBInterface::Stop()
{
    drRouterId = bdrRouterId = neighborRouterId = 0;
    drAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    bdrAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    neighborAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

void EOSPFLSDBInterface::SetInterfaceAddress(const EmProto_EIPMaskedAddress& address)
{
    interfaceAddress = address;
}

uint32_t EOSPFLSDBInterface::GetAreaId() const
{
    return interface ? interface->GetAreaID() : 0;
}

int32_t EOSPFLSDBInterface::GetNetworkType() const
{
    return interface ? interface->GetNetworkType() : 0;
}

EmProto_EIPAddress EOSPFLSDBInterface::GetInterfaceAddress() const
{
    EmProto_EIPAddress a;
    a.Set(interfaceAddress.GetAddressBytes(), interfaceAddress.GetFamily());
    return a;
}

uint32_t EOSPFLSDBInterface::GetOptions() const
{
    return (interface ? interface->GetOptions() : 0) | extraOptions;
}

uint32_t EOSPFLSDBInterface::GetHelloInterval() const
{
    return interface ? interface->GetHelloInterval() : 0;
}

uint32_t EOSPFLSDBInterface::GetDeadInterval() const
{
    return interface ? interface->GetDeadInterval() : 0;
}

uint32_t EOSPFLSDBInterface::GetConfiguredPriority() const
{
    return interface ? interface->GetPriority() : 0;
}

uint32_t EOSPFLSDBInterface::GetPriority() const
{
    return enableDRouter ? GetConfiguredPriority() : 0;
}

uint8_t EOSPFLSDBInterface::GetHelloMultiplier() const
{
    return interface ? interface->GetHelloMultiplier() : 0;
}

int32_t EOSPFLSDBInterface::GetAuthenticationType() const
{
    return interface ? interface->GetAuthenticationMethod() : 0;
}

uint8_t EOSPFLSDBInterface::GetKeyId() const
{
    return interface ? interface->GetMD5AuthenticationKeyId() : 0;
}

std::string EOSPFLSDBInterface::GetKey() const
{
    return interface ? interface->GetMD5AuthenticationKey() : std::string();
}

bool EOSPFLSDBInterface::GetGracefulRestart() const
{
    return router && router->GetGracefulRestart();
}

uint32_t EOSPFLSDBInterface::GetEffectiveMtu() const
{
    const int32_t configured = interface ? interface->GetMTU() : 0;
    if (configured > 0 && static_cast<uint32_t>(configured) < ackMtuLimit) {
        return static_cast<uint32_t>(configured);
    }
    return ackMtuLimit;
}

std::string EOSPFLSDBInterface::GetEventName(uint16_t code)
{
    switch (code) {
    case kDRChangeDetected: return "kDRChangeDetected";
    case kUpdateNeighborID: return "kUpdateNeighborID";
    case kFloodMarkedLSAs: return "kFloodMarkedLSAs";
    case kNeighborDown: return "kNeighborDown";
    case kBuildNetworkLSA: return "kBuildNetworkLSA";
    case kFlushNetworkLSA: return "kFlushNetworkLSA";
    default: return "Unknown";
    }
}

bool EOSPFLSDBInterface::ProcessEvent(EStateMachineEvent& event)
{
    const uint16_t code = event.GetType();
    if (stateMachine == nullptr || code < kFirstCommand || code > kLastCommand) {
        return false;
    }
    if (stateMachine->IsTraceEnabled(6)) {
        stateMachine->TraceLine(6, " Database event " + GetEventName(code) + "\n");
    }
    switch (code) {
    case kDRChangeDetected:
        OnDRChange();
        break;
    case kUpdateNeighborID:
        OnUpdateNeighborId();
        break;
    default:
        // Origination and flooding of LSAs are not run by this engine yet;
        // the codes are accepted so that their raisers need not know.
        break;
    }
    return true;
}

bool EOSPFLSDBInterface::ProcessTimerEvent(EStateMachineEvent& event)
{
    return stateMachine != nullptr && event.GetValue() >= kFirstCommand && event.GetValue() <= kLastCommand;
}

void EOSPFLSDBInterface::OnDRChange()
{
    EOSPFInterfaceStateMachine* ism = stateMachine->GetInterfaceStateMachine();
    if (ism == nullptr) {
        return;
    }
    drRouterId = ism->GetDRRouterId();
    bdrRouterId = ism->GetBDRRouterId();
    auto addressOf = [this](uint32_t id, EmProto_EIPAddress& out) {
        out.Reset(EmProto_EIPAddress::kFamilyIPv4);
        if (id == 0) {
            return;
        }
        if (id == routerId) {
            out = GetInterfaceAddress();
            return;
        }
        auto n = stateMachine->GetNeighborList().FindByRouterId(id);
        if (n) {
            out = n->GetAddress();
        }
    };
    addressOf(drRouterId, drAddress);
    addressOf(bdrRouterId, bdrAddress);
}

void EOSPFLSDBInterface::OnUpdateNeighborId()
{
    // Point-to-point: the one neighbour names the link of the router LSA.
    const auto& neighbors = stateMachine->GetNeighborList().GetNeighbors();
    if (!neighbors.empty()) {
        neighborRouterId = neighbors.begin()->second->GetRouterId();
        neighborAddress = neighbors.begin()->second->GetAddress();
    }
}
