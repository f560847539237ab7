#include "eInterfaceRequirements.h"

#include "eChassisApi.h"
#include "eConfigKeyNames.h"
#include "eTlvRecord.h"

namespace R = EmProto_ConfigKeys::Requirement;

namespace {

void WriteAddress(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EIPAddress& address)
{
    AppendTlvIPAddress(buffer, keyId, address);
}

}  // namespace

std::vector<uint8_t> WriteInterfaceRequirements(const CInterfaceRequirementsList& list)
{
    EmProto_TlvBuffer buffer;
    ETlvRecordWriter outer(buffer, EmProto_ConfigKeys::Message::InterfaceRequirements);
    for (const CInterfaceRequirements& requirement : list.Items()) {
        static const CInterfaceRequirementsImpl kUnset;
        const CInterfaceRequirementsImpl& r = requirement.Impl() != nullptr ? *requirement.Impl() : kUnset;
        ETlvRecordWriter entry(buffer, R::InterfaceRequirementsList);
        WriteAddress(buffer, r.address.IsIPv4() ? R::IPv4 : R::IPv6, r.addressSet ? r.address : EmProto_EIPAddress());
        AppendTlvUInt32(buffer, R::IPType, r.ipTypeSet ? static_cast<uint32_t>(r.ipType) : 0u);
        AppendTlvUInt32(buffer, R::MaskLength, r.maskLengthSet ? static_cast<uint32_t>(r.maskLength) : 0u);
        AppendTlvUInt32(buffer, R::Connected, r.connectedSet && r.connected ? 1u : 0u);
        AppendTlvUInt32(buffer, R::MTU, r.mtuSet ? static_cast<uint32_t>(r.mtu) : 0u);
        WriteAddress(buffer, R::IPv4ConnectedIP, r.ipv4ConnectedIPSet ? r.ipv4ConnectedIP : EmProto_EIPAddress());
        for (const auto& link : r.links) {
            ETlvRecordWriter linkRecord(buffer, R::InterfaceLinkList);
            AppendTlvUInt32(buffer, R::ServerName, static_cast<uint32_t>(link->serverKind));
            ETlvRecordWriter server(buffer, R::ServerID);
            for (uint32_t id : link->ids.AsVector()) AppendTlvInt32(buffer, R::Member, static_cast<int32_t>(id));
        }
    }
    outer.Close();
    return buffer;
}

void PublishInterfaceRequirements(const CInterfaceRequirementsList& list)
{
    const std::vector<uint8_t> bytes = WriteInterfaceRequirements(list);
    DllApi::ChassisApi::Instance().SendInterfaceRequirements(list.GetHostHandle(), static_cast<uint32_t>(bytes.size()),
                                                 bytes.data());
}
