#include "eSTPDaemonCodec.h"

#include <vector>

#include "eBlob.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eSTPConfigServer.h"
#include "eSTPMessages.h"
#include "eTrace.h"

namespace STP {

void DaemonCodec::Trace(int level, const std::string& text) const
{
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

void DaemonCodec::Dump(const std::string& text) const { Trace(kTraceLowDebug, text + "\n"); }

void DaemonCodec::Send(const EmProto_EBlob& message) const
{
    if (message.GetSize() == 0 || link == nullptr) return;
    link->Send(message.GetData(), static_cast<int>(message.GetSize()));
    Trace(kTraceLowDebug, "ConfigPacket: " + message.ToHexString(true) + "\n");
}

void DaemonCodec::SendBridge(ConfigBridge& bridge, int subType) const
{
    Trace(kTraceDebug, "STP handler: Sending bridge message\n");
    Dump(bridge.ToString());
    EmProto_EBlob message;
    switch (subType) {
    case kSubDisable:
    case kSubTopologyChange:
    case kSubGetLearntInfo:
    case kSubCISTTopologyChange:
        bridge.SetFlags(0);
        BuildBridgeMessage(message, static_cast<uint8_t>(subType), bridge, port);
        Send(message);
        return;
    case kSubEnable:
    case kSubUpdate: break;
    default: return;
    }
    if (IsPerVlanMode(bridge.GetMode())) {
        unsigned dropped = 0;
        const std::vector<EmProto_EBlob> series = BuildVlanSeries(static_cast<uint8_t>(subType), bridge, port, dropped);
        if (dropped != 0) {
            Trace(kTraceError, "STP handler:  VLANs configured " + std::to_string(OV_STP_MAX_VLANS + dropped) +
                                   " exceeds maximum number of VLANs " + std::to_string(OV_STP_MAX_VLANS) +
                                   " allowed. Dropping extra " + std::to_string(dropped) + " VLANs.\n");
        }
        for (const EmProto_EBlob& part : series) Send(part);
        return;
    }
    if (bridge.GetMode() == ConfigBridge::kModeMstp) {
        const unsigned n = CountEnabledMstis(bridge);
        if (n > OV_STP_MAX_MSTIS) {
            Trace(kTraceError, "STP handler:  MSTIs configured " + std::to_string(n) +
                                   " exceeds maximum number of MSTIs " + std::to_string(OV_STP_MAX_MSTIS) +
                                   " allowed. Dropping extra " + std::to_string(n - OV_STP_MAX_MSTIS) + " MSTIs.\n");
        }
    }
    bridge.SetFlags(0);
    BuildBridgeMessage(message, static_cast<uint8_t>(subType), bridge, port);
    Send(message);
}

void DaemonCodec::SendInterface(const ConfigInterface& iface, int subType, const EmProto_EInterfaceTable* table) const
{
    const EmProto_EInterfaceItem* item = table != nullptr ? table->GetInterface(iface.GetInterfaceId()) : nullptr;
    if (item == nullptr) {
        Trace(kTraceError, "STP handler: failed to find associated interface for id " +
                               std::to_string(iface.GetLocalId()) + "\n");
        return;
    }
    Trace(kTraceDebug, "STP handler: Sending interface message\n");
    Dump(iface.ToString());
    // An interface's topology change has no message.
    EmProto_EBlob message;
    BuildInterfaceMessage(message, static_cast<uint8_t>(subType), iface, item->GetDescription(), port);
    Send(message);
}

void DaemonCodec::SendMstiUpdate(const ConfigMultipleSpanningTreeInstances& msti, int subType) const
{
    Trace(kTraceDebug, "STP handler: Sending msti update  message\n");
    Dump(msti.ToString());
    EmProto_EBlob message;
    BuildMstiMessage(message, static_cast<uint8_t>(subType), msti, port);
    Send(message);
}

}  // namespace STP
