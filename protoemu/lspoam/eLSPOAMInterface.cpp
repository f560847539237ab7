/*
 * Holds the settings of one LSP OAM interface and keeps them within their limits while they are
 * edited, copied and archived. An edit names a field; ProcessEdit reads the value from the archive
 * and stores it, through a setter where there is a limit, a dependent field or a hook to serve.
 * SerializeOut writes the current layout, while SerializeIn also takes the older ones and bypasses
 * the setters. The hooks and the interface item are not kept here but reached through the owning
 * router, so they depend on the interface being in a router's list.
 */
#include "eLSPOAMInterface.h"

#include "eArchive.h"
#include "eComponentId.h"
#include "eInterfaceItem.h"
#include "eLSPOAMRouter.h"

namespace LSPOAM {

namespace {

constexpr const char* kReader = "LSPOAM::ConfigLSPOAMInterface::SerializeIn";

// The result of the parse is not looked at, so this is meant for the fixed literals used below,
// not for text from outside.
EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

// This and the next three helpers turn a read into an expression, so that a case of ProcessEdit
// can hand the value straight to a setter.
EmProto_EIPAddress ReadAddress(EmProto_EArchive& ar)
{
    EmProto_EIPAddress address;
    address.SerializeIn(ar);
    return address;
}

bool ReadBool(EmProto_EArchive& ar)
{
    bool value = false;
    ar >> value;
    return value;
}

uint32_t ReadU32(EmProto_EArchive& ar)
{
    uint32_t value = 0;
    ar >> value;
    return value;
}

uint8_t ReadU8(EmProto_EArchive& ar)
{
    uint8_t value = 0;
    ar >> value;
    return value;
}

}  // namespace

ConfigLSPOAMInterface::ConfigLSPOAMInterface() { Reset(); }

// Leaves the fields to the assignment operator, so there is a single list of fields to keep up to
// date.
ConfigLSPOAMInterface::ConfigLSPOAMInterface(const ConfigLSPOAMInterface& other) : ConfigComponent(other)
{
    *this = other;
}

ConfigLSPOAMInterface& ConfigLSPOAMInterface::operator=(const ConfigLSPOAMInterface& other)
{
    if (this == &other) return *this;
    // The base part has its own copy step; the fields after it are listed by hand. A new field
    // must be added here, in Reset and in both serialise methods, or copies and archives lose it.
    // No hook is called for a copied value.
    AssignComponentPart(other);
    m_interfaceId = other.m_interfaceId;
    m_padTlvLength = other.m_padTlvLength;
    m_vendorTlvValue = other.m_vendorTlvValue;
    m_echoResponseTimeout = other.m_echoResponseTimeout;
    m_echoRequestInterval = other.m_echoRequestInterval;
    m_bfdTxInterval = other.m_bfdTxInterval;
    m_bfdMinRxInterval = other.m_bfdMinRxInterval;
    m_bfdMultiplier = other.m_bfdMultiplier;
    m_bfdExtraValue = other.m_bfdExtraValue;
    m_bfdDiscriminatorStart = other.m_bfdDiscriminatorStart;
    m_bfdDiscriminatorEnd = other.m_bfdDiscriminatorEnd;
    m_oamFlags = other.m_oamFlags;
    m_dsInterfaceIndex = other.m_dsInterfaceIndex;
    m_dsInterfaceAddress = other.m_dsInterfaceAddress;
    m_echoDestinationAddress = other.m_echoDestinationAddress;
    m_dsIpAddress = other.m_dsIpAddress;
    m_replyMode = other.m_replyMode;
    m_padTlvReplyAction = other.m_padTlvReplyAction;
    m_ccType = other.m_ccType;
    m_bfdCvType = other.m_bfdCvType;
    m_dsAddressType = other.m_dsAddressType;
    return *this;
}

ConfigLSPOAMInterface::~ConfigLSPOAMInterface() = default;

// Writes the fields directly, without hooks or limits, and leaves the base part alone. Both the
// constructor and SerializeIn start from these values, so changing a default also changes what an
// older archive yields for the fields it lacks.
void ConfigLSPOAMInterface::Reset()
{
    m_interfaceId = 0;
    m_padTlvLength = 1;
    m_vendorTlvValue = 0;
    m_echoResponseTimeout = 2000;
    m_echoRequestInterval = 180000;
    m_bfdTxInterval = 1000;
    m_bfdMinRxInterval = 1000;
    m_bfdMultiplier = 3;
    m_bfdExtraValue = 0;
    m_bfdDiscriminatorStart = 5000;
    m_bfdDiscriminatorEnd = 10000;
    m_oamFlags = kDefaultFlags;
    m_dsInterfaceIndex = 0;
    m_dsInterfaceAddress = EmProto_EIPAddress();
    m_echoDestinationAddress = Address("127.0.0.1");
    m_dsIpAddress = Address("127.0.0.1");
    m_replyMode = 3;
    m_padTlvReplyAction = 0;
    m_ccType = 0;
    m_bfdCvType = 0;
    // Stored directly because SetDsAddressType compares with the type held before, which has no
    // value yet during construction. It has to agree with the IPv4 address set above.
    m_dsAddressType = kDsIPv4Unnumbered;
}

void ConfigLSPOAMInterface::SetEnabled(bool enabled)
{
    // The hook runs before the change: it finds the old state in the object and the new one in its
    // argument. The two ID setters below keep the same order.
    Notify([&](ELSPOAMServerHooks& hooks) { hooks.OnInterfaceEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigLSPOAMInterface::SetLocalId(uint32_t id)
{
    Notify([&](ELSPOAMServerHooks& hooks) { hooks.OnInterfaceLocalIdChanged(*this, id); });
    ConfigComponent::SetLocalId(id);
}

void ConfigLSPOAMInterface::SetInterfaceId(uint32_t id)
{
    Notify([&](ELSPOAMServerHooks& hooks) { hooks.OnInterfaceIdChanged(*this, id); });
    m_interfaceId = id;
}

// Keeps the length between 1 and kPadTlvLengthMax; a request for 0 becomes 1.
void ConfigLSPOAMInterface::SetPadTlvLength(uint32_t length)
{
    m_padTlvLength = length == 0 ? 1 : (length > kPadTlvLengthMax ? kPadTlvLengthMax : length);
}

// Only a lower limit applies, here and for the receive interval; larger values are kept as given.
void ConfigLSPOAMInterface::SetBfdTxInterval(uint32_t interval)
{
    m_bfdTxInterval = interval < kBfdIntervalMin ? kBfdIntervalMin : interval;
}

void ConfigLSPOAMInterface::SetBfdMinRxInterval(uint32_t interval)
{
    m_bfdMinRxInterval = interval < kBfdIntervalMin ? kBfdIntervalMin : interval;
}

// Only an upper limit applies, so 0 is accepted.
void ConfigLSPOAMInterface::SetBfdMultiplier(uint32_t multiplier)
{
    m_bfdMultiplier = multiplier > kBfdMultiplierMax ? kBfdMultiplierMax : multiplier;
}

void ConfigLSPOAMInterface::SetBfdDiscriminatorStart(uint32_t start)
{
    // An archive may have stored an end of 0; the range then starts at 0.
    const uint32_t highest = m_bfdDiscriminatorEnd == 0 ? 0 : m_bfdDiscriminatorEnd - 1;
    // Keeps the start below the end by moving the new start, not the end. With the default end of
    // 10000, a start of 20000 becomes 9999. To move the range up to 20000-30000, the end has to be
    // set first.
    m_bfdDiscriminatorStart = start < highest ? start : highest;
}

void ConfigLSPOAMInterface::SetBfdDiscriminatorEnd(uint32_t end)
{
    // The end must be at least one above the start: with a start of 5000, an end of 4000 becomes
    // 5001. The test for UINT32_MAX keeps the addition from wrapping to 0.
    const uint32_t lowest = m_bfdDiscriminatorStart == UINT32_MAX ? UINT32_MAX : m_bfdDiscriminatorStart + 1;
    m_bfdDiscriminatorEnd = end > lowest ? end : lowest;
}

void ConfigLSPOAMInterface::SetFlag(uint32_t flag, bool on)
{
    // Changes only the bits in `flag`; the other settings in the word stay.
    m_oamFlags = on ? (m_oamFlags | flag) : (m_oamFlags & ~flag);
}

void ConfigLSPOAMInterface::SetEchoDestinationAddress(const EmProto_EIPAddress& address)
{
    unsigned char bytes[4];
    bytes[0] = m_echoDestinationAddress.GetAddressBytes()[0];
    for (int i = 1; i < 4; ++i) bytes[i] = address.GetAddressBytes()[i];
    m_echoDestinationAddress.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

void ConfigLSPOAMInterface::SetDsAddressType(uint8_t type)
{
    const bool wasIPv6 = IsDsAddressIPv6();
    m_dsAddressType = type;
    // The address is replaced by a loopback default only when the type crosses between IPv4 and
    // IPv6; a change within one family keeps the address. An edit that sets both must therefore
    // send the type first, or its address is overwritten.
    if (wasIPv6 != IsDsAddressIPv6()) {
        m_dsIpAddress = Address(IsDsAddressIPv6() ? "0::1" : "127.0.0.1");
    }
}

bool ConfigLSPOAMInterface::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    // The first path element picks the field, and an empty path is refused without reading the
    // archive. Each case reads exactly one value of the field's own width, so the sender must have
    // written the same type.
    if (first == last) return false;
    switch (*first) {
    case kFieldInterfaceId: SetInterfaceId(ReadU32(ar)); return true;
    case kFieldPeriodicPing: SetFlag(kFlagPeriodicPing, ReadBool(ar)); return true;
    case kFieldValidateFec: SetFlag(kFlagValidateFec, ReadBool(ar)); return true;
    case kFieldIncludePadTlv: SetFlag(kFlagIncludePadTlv, ReadBool(ar)); return true;
    case kFieldIncludeVendorTlv: SetFlag(kFlagIncludeVendorTlv, ReadBool(ar)); return true;
    case kFieldPadTlvLength: SetPadTlvLength(ReadU32(ar)); return true;
    case kFieldVendorTlvValue: m_vendorTlvValue = ReadU32(ar); return true;
    case kFieldEchoResponseTimeout: m_echoResponseTimeout = ReadU32(ar); return true;
    case kFieldEchoRequestInterval: m_echoRequestInterval = ReadU32(ar); return true;
    case kFieldBfdTxInterval: SetBfdTxInterval(ReadU32(ar)); return true;
    case kFieldBfdMinRxInterval: SetBfdMinRxInterval(ReadU32(ar)); return true;
    case kFieldBfdMultiplier: SetBfdMultiplier(ReadU32(ar)); return true;
    case kFieldBfdExtraValue: m_bfdExtraValue = ReadU32(ar); return true;
    case kFieldEchoDestination: SetEchoDestinationAddress(ReadAddress(ar)); return true;
    case kFieldReplyMode: m_replyMode = ReadU8(ar); return true;
    case kFieldPadTlvReplyAction: m_padTlvReplyAction = ReadU8(ar); return true;
    case kFieldBfdDiscriminatorStart: SetBfdDiscriminatorStart(ReadU32(ar)); return true;
    case kFieldBfdDiscriminatorEnd: SetBfdDiscriminatorEnd(ReadU32(ar)); return true;
    case kFieldCcType: m_ccType = ReadU8(ar); return true;
    case kFieldBfdCvType: m_bfdCvType = ReadU8(ar); return true;
    case kFieldIncludeDsmapTlv: SetFlag(kFlagIncludeDsmapTlv, ReadBool(ar)); return true;
    case kFieldDsFlagI: SetFlag(kFlagDsI, ReadBool(ar)); return true;
    case kFieldDsFlagN: SetFlag(kFlagDsN, ReadBool(ar)); return true;
    case kFieldDsInterfaceIndex: m_dsInterfaceIndex = ReadU32(ar); return true;
    case kFieldDsIpAddress: m_dsIpAddress = ReadAddress(ar); return true;
    case kFieldDsAddressType: SetDsAddressType(ReadU8(ar)); return true;
    case kFieldDsInterfaceAddress: m_dsInterfaceAddress = ReadAddress(ar); return true;
    // The path is passed on whole, so the base sees the same first element and reads the value
    // itself.
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

// The order here must match what SerializeIn reads for the newest version; a new field needs a
// higher version and a matching test there.
void ConfigLSPOAMInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar << kVersion;
    m_dsInterfaceAddress.SerializeOut(ar);
    ar << m_oamFlags << m_dsInterfaceIndex;
    m_dsIpAddress.SerializeOut(ar);
    ar << m_dsAddressType << m_bfdDiscriminatorStart << m_bfdDiscriminatorEnd << m_ccType << m_bfdCvType
       << m_interfaceId << m_padTlvLength << m_vendorTlvValue << m_echoResponseTimeout << m_echoRequestInterval
       << m_bfdTxInterval << m_bfdMinRxInterval << m_bfdMultiplier << m_bfdExtraValue;
    m_echoDestinationAddress.SerializeOut(ar);
    ar << m_replyMode << m_padTlvReplyAction;
}

void ConfigLSPOAMInterface::SerializeIn(EmProto_EArchive& ar)
{
    // What an older version lacks keeps its default; what is read is stored
    // as it is, without the limits of the edits.
    Reset();
    ConfigComponent::SerializeIn(ar);
    int version = 0;
    ar >> version;
    // Refused before any field of this class is read, because the layout that follows depends on
    // the version.
    if (version < 1 || version > kVersion) EMPROTO_SERIALIZE_ERROR(kReader);
    // Later versions put their fields in front of the older ones. After the version number, a
    // version 4 archive starts with the interface address, version 3 with the flag word, version 2
    // with the discriminator start and version 1 with the interface ID.
    if (version >= 4) m_dsInterfaceAddress.SerializeIn(ar);
    if (version >= 3) {
        ar >> m_oamFlags >> m_dsInterfaceIndex;
        m_dsIpAddress.SerializeIn(ar);
        ar >> m_dsAddressType;
    }
    if (version >= 2) ar >> m_bfdDiscriminatorStart >> m_bfdDiscriminatorEnd >> m_ccType >> m_bfdCvType;
    ar >> m_interfaceId;
    if (version <= 2) {
        // The four echo flags travelled as bools before the flag word.
        for (uint32_t flag : {kFlagPeriodicPing, kFlagValidateFec, kFlagIncludePadTlv, kFlagIncludeVendorTlv}) {
            // Only these four bits are replaced; the remaining flags keep the defaults from Reset.
            // The order of the list is the order in the archive.
            SetFlag(flag, ReadBool(ar));
        }
    }
    ar >> m_padTlvLength >> m_vendorTlvValue >> m_echoResponseTimeout >> m_echoRequestInterval >> m_bfdTxInterval >>
        m_bfdMinRxInterval >> m_bfdMultiplier >> m_bfdExtraValue;
    m_echoDestinationAddress.SerializeIn(ar);
    ar >> m_replyMode >> m_padTlvReplyAction;
}

// The router is looked up through the list that holds this interface, not stored, so copying an
// interface does not carry over its router. The getters below check the result for null.
ConfigLSPOAMRouter* ConfigLSPOAMInterface::GetRouter() const
{
    return EmProto_eHal::ListOwner<ConfigLSPOAMRouter>(*this);
}

const ELSPOAMHooksHolder* ConfigLSPOAMInterface::GetHooks() const
{
    const ConfigLSPOAMRouter* router = GetRouter();
    return router != nullptr ? router->GetHooks() : nullptr;
}

// Resolves the stored ID on each call, so the result follows a changed interface ID; null without
// a router.
const EmProto_EInterfaceItem* ConfigLSPOAMInterface::GetInterfaceItem() const
{
    const ConfigLSPOAMRouter* router = GetRouter();
    return router != nullptr ? router->GetInterfaceItem(m_interfaceId) : nullptr;
}

// The pointer leads into the item itself, so it must not be kept beyond the item's life.
const std::string* ConfigLSPOAMInterface::GetInterfaceDescription() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    return item != nullptr ? &item->GetDescription() : nullptr;
}

}  // namespace LSPOAM
