#include "eConfigOAMLink.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigOAMServer.h"
#include "eOAMArchiveRead.h"

namespace OAM {

namespace {

constexpr const char* kInterfaceReader = "OAM::ConfigOAMInterface::SerializeIn";
constexpr const char* kLinkReader = "OAM::ConfigOAMLink::SerializeIn";

// PDU rates are 1 to 10 a second.
uint8_t ClampRate(uint8_t rate) { return std::clamp<uint8_t>(rate, 1, ConfigOAMLink::kMaxPduRate); }

template <class List, class Item>
uint32_t Add(List& list, const Item& item)
{
    auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

// Edit id -> option bit, and whether the edit carries a 32-bit value
// (non-zero sets) rather than a bool.
struct OptionEdit {
    uint32_t field;
    unsigned bit;
    bool word;
};
constexpr OptionEdit kOptionEdits[] = {
    {102, 0, true},    {103, 1, false},   {104, 2, false},   {105, 3, false},   {106, 4, false},
    {109, 5, false},   {110, 6, false},   {111, 7, false},   {112, 8, false},   {113, 9, false},
    {118, 10, true},   {116, 11, false},  {117, 12, false},  {134, 13, false},  {136, 14, false},
    {137, 15, false},  {138, 16, false},  {140, 17, false},  {139, 18, false},  {141, 19, false},
    {142, 20, false},  {152, 21, true},   {153, 22, true},   {151, 23, true},   {154, 24, true},
};

const OptionEdit* FindOptionEdit(uint32_t field)
{
    for (const OptionEdit& edit : kOptionEdits) {
        if (edit.field == field) return &edit;
    }
    return nullptr;
}

}  // namespace

// ---- interface ----

ConfigOAMInterface& ConfigOAMInterface::operator=(const ConfigOAMInterface& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        m_interfaceId = other.m_interfaceId;
    }
    return *this;
}

bool ConfigOAMInterface::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                     EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == kFieldInterfaceId) {
        ar >> m_interfaceId;
        return true;
    }
    return ConfigComponent::ProcessEdit(first, last, ar);
}

void ConfigOAMInterface::SetLocalId(uint32_t id)
{
    if (const ConfigOAMLink* link = GetLink()) {
        if (const EOAMHooksHolder* hooks = link->GetHooks()) {
            hooks->Notify([&](EOAMServerHooks& h) { h.OnInterfaceLocalIdChanged(*this, id); });
        }
    }
    ConfigComponent::SetLocalId(id);
}

ConfigOAMLink* ConfigOAMInterface::GetLink() const { return EmProto_eHal::ListOwner<ConfigOAMLink>(*this); }

void ConfigOAMInterface::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar.PutSigned(kVersion);
    ar << m_interfaceId;
}

void ConfigOAMInterface::SerializeIn(EmProto_EArchive& ar)
{
    m_interfaceId = 0;
    ConfigComponent::SerializeIn(ar);
    const int version = ar.GetSigned();
    if (version != 1 && version != 2) EMPROTO_SERIALIZE_ERROR(kInterfaceReader);
    if (version == 1) {
        EmProto_EMACAddress dropped;  // version 1 carried a MAC address the link now holds
        dropped.SerializeIn(ar);
    }
    ar >> m_interfaceId;
}

// ---- link ----

ConfigOAMLink::ConfigOAMLink()
{
    Adopt();
    Reset();
}

ConfigOAMLink::ConfigOAMLink(const ConfigOAMLink& other)
    : ConfigComponent(other),
      m_orgSpecInfoTLVList(other.m_orgSpecInfoTLVList),
      m_varRespContainerTLVList(other.m_varRespContainerTLVList),
      m_orgSpecTLVList(other.m_orgSpecTLVList),
      m_errSymbPeriod(other.m_errSymbPeriod),
      m_errFrame(other.m_errFrame),
      m_errFramePeriod(other.m_errFramePeriod),
      m_errFrameSecSum(other.m_errFrameSecSum),
      m_orgSpecEvent(other.m_orgSpecEvent),
      m_interfaceList(other.m_interfaceList)
{
    CopyFields(other);
    Adopt();
}

ConfigOAMLink& ConfigOAMLink::operator=(const ConfigOAMLink& other)
{
    if (this != &other) {
        AssignComponentPart(other);
        CopyFields(other);
        m_errSymbPeriod = other.m_errSymbPeriod;
        m_errFrame = other.m_errFrame;
        m_errFramePeriod = other.m_errFramePeriod;
        m_errFrameSecSum = other.m_errFrameSecSum;
        m_orgSpecEvent = other.m_orgSpecEvent;
        m_orgSpecInfoTLVList = other.m_orgSpecInfoTLVList;
        m_varRespContainerTLVList = other.m_varRespContainerTLVList;
        m_orgSpecTLVList = other.m_orgSpecTLVList;
        m_interfaceList = other.m_interfaceList;
        Adopt();
    }
    return *this;
}

ConfigOAMLink::~ConfigOAMLink() = default;

void ConfigOAMLink::CopyFields(const ConfigOAMLink& other)
{
    m_macAddress = other.m_macAddress;
    m_optionBits = other.m_optionBits;
    m_eventWord = other.m_eventWord;
    m_maxOamPduSize = other.m_maxOamPduSize;
    m_revision = other.m_revision;
    m_etherType = other.m_etherType;
    m_oamVersion = other.m_oamVersion;
    m_infoPduRate = other.m_infoPduRate;
    m_oui = other.m_oui;
    m_informationByte = other.m_informationByte;
    m_vendorSpecificInfo = other.m_vendorSpecificInfo;
    m_eventByte = other.m_eventByte;
    m_orgSpecPduRate = other.m_orgSpecPduRate;
    m_enableLoopbackPduRate = other.m_enableLoopbackPduRate;
    m_disableLoopbackPduRate = other.m_disableLoopbackPduRate;
    m_varRequestPduRate = other.m_varRequestPduRate;
}

void ConfigOAMLink::Adopt()
{
    struct Fixed {
        EmProto_eHal::ConfigComponent* component;
        uint32_t id;
        const char* name;
    };
    const Fixed embedded[] = {
        {&m_errSymbPeriod, kErrSymbPeriodEventId, "OAM Err Symbol Period Event TLV"},
        {&m_errFrame, kErrFrameEventId, "OAM Err Frame Event TLV"},
        {&m_errFramePeriod, kErrFramePeriodEventId, "OAM Err Frame Period Event TLV"},
        {&m_errFrameSecSum, kErrFrameSecSumEventId, "OAM Err Frame Sec Sum Event TLV"},
        {&m_orgSpecEvent, kOrgSpecEventId, "OAM Org Spec Event TLV"},
    };
    for (const Fixed& f : embedded) {
        f.component->SetLocalId(f.id);
        f.component->SetName(f.name);
        f.component->SetParentComponent(this);
    }
    m_orgSpecInfoTLVList.SetName("OrgSpecInfoTLVList");
    m_orgSpecInfoTLVList.SetLocalId(kOrgSpecInfoTLVListId);
    m_orgSpecInfoTLVList.SetParent(this);
    m_varRespContainerTLVList.SetName("VarRespContainerTLVList");
    m_varRespContainerTLVList.SetLocalId(kVarRespContainerTLVListId);
    m_varRespContainerTLVList.SetParent(this);
    m_orgSpecTLVList.SetName("OrgSpecTLVList");
    m_orgSpecTLVList.SetLocalId(kOrgSpecTLVListId);
    m_orgSpecTLVList.SetParent(this);
    m_interfaceList.SetName("InterfaceList");
    m_interfaceList.SetLocalId(kInterfaceListId);
    m_interfaceList.SetParent(this);
}

void ConfigOAMLink::Reset()
{
    m_macAddress.Reset();
    m_optionBits = kDefaultOptionBits;
    m_eventWord = 0;
    m_maxOamPduSize = 1500;
    m_revision = 0;
    m_etherType = 0xFFFF;
    m_oamVersion = 1;
    m_infoPduRate = 1;
    m_oui = kDefaultOUI;
    m_informationByte = 5;
    m_vendorSpecificInfo = 0;
    m_eventByte = 1;
    m_orgSpecPduRate = 1;
    m_enableLoopbackPduRate = 1;
    m_disableLoopbackPduRate = 1;
    m_varRequestPduRate = 1;
    m_errSymbPeriod.Reset();
    m_errFrame.Reset();
    m_errFramePeriod.Reset();
    m_errFrameSecSum.Reset();
    m_orgSpecEvent.Reset();
    m_orgSpecInfoTLVList.Clear();
    m_varRespContainerTLVList.Clear();
    m_orgSpecTLVList.Clear();
    m_interfaceList.Clear();
}

void ConfigOAMLink::SetOptionBit(unsigned bit, bool on)
{
    if (bit >= 32) return;
    const uint32_t mask = 1u << bit;
    m_optionBits = on ? (m_optionBits | mask) : (m_optionBits & ~mask);
}

int ConfigOAMLink::OptionBitOfField(uint32_t field)
{
    const OptionEdit* edit = FindOptionEdit(field);
    return edit != nullptr ? static_cast<int>(edit->bit) : -1;
}

EmProto_eHal::ConfigComponent* ConfigOAMLink::GetEventTLV(uint32_t id)
{
    switch (id) {
    case kErrSymbPeriodEventId: return &m_errSymbPeriod;
    case kErrFrameEventId: return &m_errFrame;
    case kErrFramePeriodEventId: return &m_errFramePeriod;
    case kErrFrameSecSumEventId: return &m_errFrameSecSum;
    case kOrgSpecEventId: return &m_orgSpecEvent;
    default: return nullptr;
    }
}

bool ConfigOAMLink::EditEventTLV(EmProto_eHal::ConfigComponent& tlv, uint32_t id, EmProto_EArchive& ar)
{
    switch (id) {
    case kErrSymbPeriodEventId: m_errSymbPeriod.SerializeIn(ar); break;
    case kErrFrameEventId: m_errFrame.SerializeIn(ar); break;
    case kErrFramePeriodEventId: m_errFramePeriod.SerializeIn(ar); break;
    case kErrFrameSecSumEventId: m_errFrameSecSum.SerializeIn(ar); break;
    case kOrgSpecEventId: m_orgSpecEvent.SerializeIn(ar); break;
    default: return false;
    }
    // The embedded TLVs are addressed by their fixed ids, whatever an
    // archive says.
    tlv.SetLocalId(id);
    return true;
}

bool ConfigOAMLink::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t field = *first;
    if (const OptionEdit* edit = FindOptionEdit(field)) {
        SetOptionBit(edit->bit, edit->word ? Read<uint32_t>(ar) != 0 : Read<bool>(ar));
        return true;
    }
    if (EmProto_eHal::ConfigComponent* tlv = GetEventTLV(field)) return EditEventTLV(*tlv, field, ar);
    switch (field) {
    case kFieldMacAddress: m_macAddress.SerializeIn(ar); return true;
    case kFieldInfoPduRate: m_infoPduRate = ClampRate(Read<uint8_t>(ar)); return true;
    case kFieldInformationByte: m_informationByte = Read<uint8_t>(ar); return true;
    case kFieldEventWord: m_eventWord = Read<uint16_t>(ar); return true;
    case kFieldEventByte: m_eventByte = Read<uint8_t>(ar); return true;
    case kFieldMaxOamPduSize: m_maxOamPduSize = Read<uint16_t>(ar); return true;
    case kFieldOamVersion: m_oamVersion = Read<uint8_t>(ar); return true;
    case kFieldRevision: m_revision = Read<uint16_t>(ar); return true;
    case kFieldOUI: {
        EmProto_EBlob blob;
        blob.SerializeIn(ar);
        CopyOUI(blob, m_oui);
        return true;
    }
    case kFieldVendorSpecificInfo: m_vendorSpecificInfo = Read<uint32_t>(ar); return true;
    case kFieldEtherType: m_etherType = std::max(Read<uint16_t>(ar), kMinEtherType); return true;
    case kFieldOrgSpecPduRate: m_orgSpecPduRate = ClampRate(Read<uint8_t>(ar)); return true;
    case kFieldEnableLoopbackPduRate: m_enableLoopbackPduRate = ClampRate(Read<uint8_t>(ar)); return true;
    case kFieldDisableLoopbackPduRate: m_disableLoopbackPduRate = ClampRate(Read<uint8_t>(ar)); return true;
    case kFieldVarRequestPduRate: m_varRequestPduRate = ClampRate(Read<uint8_t>(ar)); return true;
    case kFieldVarRequestBranch: m_varRequestBranch = Read<uint8_t>(ar); return true;
    case kFieldVarRequestLeaf: m_varRequestLeaf = Read<uint16_t>(ar); return true;
    case kOrgSpecInfoTLVListId: m_orgSpecInfoTLVList.SerializeIn(ar); return true;
    case kVarRespContainerTLVListId: m_varRespContainerTLVList.SerializeIn(ar); return true;
    case kOrgSpecTLVListId: m_orgSpecTLVList.SerializeIn(ar); return true;
    case kInterfaceListId: m_interfaceList.SerializeIn(ar); return true;
    default: return ConfigComponent::ProcessEdit(first, last, ar);
    }
}

void ConfigOAMLink::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigComponent::SerializeOut(ar);
    ar.PutSigned(kVersion);
    m_interfaceList.SerializeOut(ar);
    ar << m_orgSpecPduRate << m_enableLoopbackPduRate << m_disableLoopbackPduRate << m_varRequestPduRate;
    ar << m_etherType;
    m_macAddress.SerializeOut(ar);
    ar << m_optionBits;
    ar << m_oamVersion << m_infoPduRate << m_informationByte << m_eventByte;
    ar << m_eventWord << m_maxOamPduSize << m_revision;
    m_errSymbPeriod.SerializeOut(ar);
    m_errFrame.SerializeOut(ar);
    m_errFramePeriod.SerializeOut(ar);
    m_errFrameSecSum.SerializeOut(ar);
    m_orgSpecEvent.SerializeOut(ar);
    m_orgSpecInfoTLVList.SerializeOut(ar);
    m_varRespContainerTLVList.SerializeOut(ar);
    m_orgSpecTLVList.SerializeOut(ar);
    ar << m_oui[0] << m_oui[1] << m_oui[2];
    ar << m_vendorSpecificInfo;
}

void ConfigOAMLink::SerializeIn(EmProto_EArchive& ar)
{
    // Fields an older version lacks keep their defaults.
    Reset();
    ConfigComponent::SerializeIn(ar);
    const unsigned version = ar.GetUnsigned();
    if (version < 1 || version > 4) EMPROTO_SERIALIZE_ERROR(kLinkReader);
    if (version == 4) m_interfaceList.SerializeIn(ar);
    if (version >= 3) {
        ar >> m_orgSpecPduRate >> m_enableLoopbackPduRate >> m_disableLoopbackPduRate >> m_varRequestPduRate;
    }
    if (version >= 2) ar >> m_etherType;
    m_macAddress.SerializeIn(ar);
    ar >> m_optionBits;
    ar >> m_oamVersion >> m_infoPduRate >> m_informationByte >> m_eventByte;
    ar >> m_eventWord >> m_maxOamPduSize >> m_revision;
    EditEventTLV(m_errSymbPeriod, kErrSymbPeriodEventId, ar);
    EditEventTLV(m_errFrame, kErrFrameEventId, ar);
    EditEventTLV(m_errFramePeriod, kErrFramePeriodEventId, ar);
    EditEventTLV(m_errFrameSecSum, kErrFrameSecSumEventId, ar);
    EditEventTLV(m_orgSpecEvent, kOrgSpecEventId, ar);
    m_orgSpecInfoTLVList.SerializeIn(ar);
    m_varRespContainerTLVList.SerializeIn(ar);
    m_orgSpecTLVList.SerializeIn(ar);
    if (version <= 3) {
        // Before version 4 a link carried its one interface inline.
        ConfigOAMInterface iface;
        iface.SerializeIn(ar);
        AddInterface(iface);
    }
    ar >> m_oui[0] >> m_oui[1] >> m_oui[2];
    ar >> m_vendorSpecificInfo;
}

uint32_t ConfigOAMLink::AddInterface(const ConfigOAMInterface& iface)
{
    return m_interfaceList.GetCount() == 0 ? Add(m_interfaceList, iface) : 0;
}

bool ConfigOAMLink::RemoveInterface(uint32_t id)
{
    if (const EOAMHooksHolder* hooks = GetHooks()) {
        hooks->Notify([&](EOAMServerHooks& h) { h.OnInterfaceRemoved(*this, id); });
    }
    return m_interfaceList.EraseByID(id);
}

ConfigOAMServer* ConfigOAMLink::GetServer() const { return EmProto_eHal::ListOwner<ConfigOAMServer>(*this); }

const EOAMHooksHolder* ConfigOAMLink::GetHooks() const
{
    const ConfigOAMServer* server = GetServer();
    return server != nullptr ? &server->GetHooks() : nullptr;
}

uint32_t ConfigOAMLink::AddOrgSpecInfoTLV(const ConfigOrgSpecInfoTLV& tlv) { return Add(m_orgSpecInfoTLVList, tlv); }

uint32_t ConfigOAMLink::AddVarRespContainerTLV(const ConfigVarRespContainerTLV& tlv)
{
    return Add(m_varRespContainerTLVList, tlv);
}

uint32_t ConfigOAMLink::AddOrgSpecTLV(const ConfigOrgSpecTLV& tlv)
{
    return m_orgSpecTLVList.GetCount() == 0 ? Add(m_orgSpecTLVList, tlv) : 0;
}

}  // namespace OAM
