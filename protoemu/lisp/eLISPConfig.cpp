#include "eLISPConfig.h"

namespace LISP {

EmProto_EIPAddress ZeroAddress(uint8_t family)
{
    EmProto_EIPAddress address;
    address.Reset(family == kFamilyIPv4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6);
    return address;
}

EmProto_EIPAddress AddressOf(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

bool TakeFamily(uint8_t family, uint8_t& stored, EmProto_EIPAddress& address, uint16_t* prefixLength)
{
    if (family == stored) return false;
    stored = family;
    address = ZeroAddress(family);
    if (prefixLength != nullptr) *prefixLength = family == kFamilyIPv4 ? kDefaultPrefixIPv4 : kDefaultPrefixIPv6;
    return true;
}

const ELISPServerAccess* ServerAbove(const EmProto_eHal::ConfigComponent& object)
{
    return AncestorOf<ELISPServerAccess>(object);
}

}  // namespace LISP
