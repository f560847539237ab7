#include "eLSInterfaceRequirements.h"

#include "eIPMaskedAddress.h"
#include "eInterfaceLinkCommands.h"

namespace {

// The interface reference of a link-state interface.
constexpr uint32_t kFieldInterfaceReference = 6;

}  // namespace

CInterfaceRequirements EmProto_LSInterfaceRequirement(const ELSInterface& item)
{
    const EmProto_EIPMaskedAddress address = item.GetIPAddress();
    CInterfaceRequirements requirement;
    requirement.SetIPAddress(static_cast<const EmProto_EIPAddress&>(address));
    requirement.SetMaskLength(static_cast<int32_t>(address.GetPrefixLength()));
    requirement.SetConnected(true);
    return requirement;
}

int EmProto_BindLSInterface(ELSServer* root, int protocolType, const EmProto_EComponentId& path,
                            EmProto_ECommandLog& log, uint32_t interfaceId)
{
    if (root == nullptr || root->FindInterface(path, ELSServer::kMatchExact) == nullptr) return 0;
    return EmProto_LogAndApply(root, protocolType, MakeFieldCommand(path, {kFieldInterfaceReference}, interfaceId),
                               log);
}
