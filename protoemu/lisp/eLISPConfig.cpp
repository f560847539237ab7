#include "eLISPConfig.h"

#include "eArchive.h"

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

uint32_t ELISPNegativeReply::Get(Part part) const
{
    switch (part) {
    case kTtl: return ttl;
    case kAct: return act;
    case kReserved: return reserved;
    case kRsvd: return rsvd;
    case kMapVersion: return mapVersion;
    }
    return 0;
}

void ELISPNegativeReply::Set(Part part, uint32_t value)
{
    switch (part) {
    case kTtl: ttl = kNegativeReplyTtlRule(value); break;
    case kAct: act = static_cast<uint8_t>(value); break;
    case kReserved: reserved = static_cast<uint16_t>(kNegativeReplyReservedRule(value)); break;
    case kRsvd: rsvd = static_cast<uint16_t>(kNegativeReplyRsvdRule(value)); break;
    case kMapVersion: mapVersion = static_cast<uint16_t>(kMapVersionRule(value)); break;
    }
}

void ELISPNegativeReply::SerializeOut(EmProto_EArchive& ar) const
{
    ar << ttl << act << reserved << rsvd << mapVersion;
}

void ELISPNegativeReply::SerializeIn(EmProto_EArchive& ar)
{
    ar >> ttl >> act >> reserved >> rsvd >> mapVersion;
}

const ELISPServerAccess* ServerAbove(const EmProto_eHal::ConfigComponent& object)
{
    return AncestorOf<ELISPServerAccess>(object);
}

}  // namespace LISP
