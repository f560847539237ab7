#include "ePortOperations.h"

#include "eChassisApi.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eTlvFilterManager.h"
#include "eTlvRecord.h"

namespace ProtocolHandler {

void StopProtocolOp::Apply(PHChassisBase& handler)
{
    handler.StopProtocol(m_port);
    // A port with its own CPU switches its filters there.
    if (m_port.IsCpuPort()) return;
    ETlvFilterManager filters;
    {
        ETlvRecordWriter record(filters.GetRecords(), EmProto_ConfigKeys::Message::ProtocolFilter);
        handler.SetFiltersStop(m_port, filters);
        filters.Write();
    }
    const EmProto_TlvBuffer& bytes = filters.GetRecords();
    DllApi::ChassisApi::Instance().SendInterfaceRequirements(m_port.GetHostHandle(), static_cast<uint32_t>(bytes.size()),
                                                 bytes.data());
}

void SetConfigTouchupOp::Apply(PHChassisBase& handler)
{
    if (PHCommonBase* common = handler.GetCommonHandler()) {
        if (m_port.ChangedProtocols().count(common->GetName()) == 0) common->Clear(m_port.Common());
    }
    m_stop.Apply(handler);
}

void SendDownConfigOp::Apply(PHCommonBase& handler)
{
    m_port.SendHandlerConfigurationDown(handler);
}

void RequestRunningStateOp::Apply(PHCommonBase& handler)
{
    m_port.SendRunningStateRequest(handler.GetName());
}

}  // namespace ProtocolHandler
