// The address of an interface the port's interface table does not hold and
// that NSM binds to a system interface outside CPF mode. No table item
// carries its address and NSM's address reports count only in CPF mode, so
// the interface's own configured address is the one its hellos announce
// (RFC 1195 5.1: IP interface address CLV 132) and its protocols-supported
// CLV lists IPv4 for.
#include "eISISInterface.h"
#include "eISISStateMachine.h"

void EISISStateMachine::TakeOwnAddress(const EISISInterface& configured)
{
    const EInterfaceAccessorImpl<ELSInterface>& accessor = configured.GetInterfaceAccessor();
    if (accessor.IsDefaultKind() || accessor.IsCpfKind()) return;
    const EmProto_EIPMaskedAddress address = configured.GetIPAddress();
    if (address.IsIPv4() && !address.IsUnset()) {
        EmProto_EIPv4AddressItem ipv4;
        ipv4.SetEnabled(true);
        ipv4.SetAddress(address);
        ipv4.SetPrefixLength(static_cast<unsigned>(address.GetPrefixLength()));
        interfaceItem.SetIPv4Item(ipv4);
    } else if (address.IsIPv6() && !address.IsUnset()) {
        EmProto_EIPv6AddressItem ipv6;
        ipv6.SetAddress(address);
        ipv6.SetPrefixLength(static_cast<unsigned>(address.GetPrefixLength()));
        interfaceItem.AddIPv6Item(ipv6);
    }
}
