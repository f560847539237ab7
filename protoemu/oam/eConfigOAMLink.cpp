#include "eConfigOAMLink.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigOAMServer.h"

namespace OAM {

namespace {

// PDUs a second: 1 to 10; an edited 0 is 1.
constexpr EmProto_eHal::FieldClamp kPduRateRule{.min = 1, .max = ConfigOAMLink::kMaxPduRate};

template <class List, class Item>
uint32_t Add(List& list, const Item& item)
{
    auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

// Edit id -> option bit, and the row's name. An edit of a 32-bit value sets
// the bit when it is not 0, as a bool's does.
struct OptionEdit {
    uint32_t field;
    unsigned bit;
    const char* name;
};
constexpr OptionEdit kOptionEdits[] = {
    {102, 0, "optionBit0"},   {103, 1, "optionBit1"},   {104, 2, "optionBit2"},   {105, 3, "optionBit3"},
    {106, 4, "optionBit4"},   {109, 5, "optionBit5"},   {110, 6, "optionBit6"},   {111, 7, "optionBit7"},
    {112, 8, "optionBit8"},   {113, 9, "optionBit9"},   {118, 10, "optionBit10"}, {116, 11, "optionBit11"},
    {117, 12, "optionBit12"}, {134, 13, "optionBit13"}, {136, 14, "optionBit14"}, {137, 15, "optionBit15"},
    {138, 16, "optionBit16"}, {140, 17, "optionBit17"}, {139, 18, "optionBit18"}, {141, 19, "optionBit19"},
    {142, 20, "optionBit20"}, {152, 21, "optionBit21"}, {153, 22, "optionBit22"}, {151, 23, "optionBit23"},
    {154, 24, "optionBit24"},
};

template <size_t I>
constexpr EmProto_eHal::ConfigField<ConfigOAMLink> OptionRow()
{
    using F = EmProto_eHal::ConfigRows<ConfigOAMLink>;
    return F::View<&ConfigOAMLink::GetOptionBit, &ConfigOAMLink::SetOptionBit, kOptionEdits[I].bit>(
               kOptionEdits[I].name)
        .Edit(kOptionEdits[I].field);
}

// An embedded event TLV: its own archive form; a read (and an edit, which
// carries the whole TLV) keeps the fixed id that addresses it, whatever the
// archive says.
template <auto Tlv, uint32_t Id>
void ReadEventTLV(ConfigOAMLink& link, EmProto_EArchive& ar)
{
    (link.*Tlv).SerializeIn(ar);
    (link.*Tlv).SetLocalId(Id);
}

template <auto Tlv>
void WriteEventTLV(const ConfigOAMLink& link, EmProto_EArchive& ar)
{
    (link.*Tlv).SerializeOut(ar);
}

template <auto Tlv, uint32_t Id>
bool EditEventTLV(EmProto_eHal::EditSelection<ConfigOAMLink> selection, EmProto_eHal::FieldIterator,
                  EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    ReadEventTLV<Tlv, Id>(*selection.front(), ar);
    for (ConfigOAMLink* link : selection.subspan(1)) link->*Tlv = selection.front()->*Tlv;
    return true;
}

template <auto Tlv, uint32_t Id>
constexpr EmProto_eHal::ConfigField<ConfigOAMLink> EventTLVRow(const char* name)
{
    using F = EmProto_eHal::ConfigRows<ConfigOAMLink>;
    // The values back to their defaults are the link's reset's; a table's
    // reset leaves the TLV, which every version's archive carries whole.
    return F::Member<Tlv>(name)
        .Through(WriteEventTLV<Tlv>, ReadEventTLV<Tlv, Id>)
        .Archived(1)
        .NotReset()
        .Edit(Id)
        .OnEdit(EditEventTLV<Tlv, Id>);
}

}  // namespace

// ---- interface ----

const EmProto_eHal::ConfigFields<ConfigOAMInterface>& ConfigOAMInterface::Fields()
{
    using R = ConfigOAMInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "OAM::ConfigOAMInterface::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Version 1 carried a MAC address the link now holds.
        F::Hook("macAddress", [](R&, EmProto_EArchive& ar) { EmProto_EMACAddress().SerializeIn(ar); }).Archived(1, 1),
        F::Member<&R::m_interfaceId>("interfaceId").Archived(1).Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

// ---- link ----

ConfigOAMLink::ConfigOAMLink()
{
    Fields().Defaults(*this);
    Adopt();
    ResetEventTLVs();
}

ConfigOAMLink::~ConfigOAMLink() = default;

const EmProto_eHal::ConfigFields<ConfigOAMLink>& ConfigOAMLink::Fields()
{
    using R = ConfigOAMLink;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "OAM::ConfigOAMLink::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    // Each version put its additions in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interfaceList>("interfaceList").Archived(4).Edit(kInterfaceListId),
        F::Member<&R::m_orgSpecPduRate>("orgSpecPduRate")
            .Default(1)
            .Archived(3)
            .Edit(kFieldOrgSpecPduRate)
            .Clamp(kPduRateRule),
        F::Member<&R::m_enableLoopbackPduRate>("enableLoopbackPduRate")
            .Default(1)
            .Archived(3)
            .Edit(kFieldEnableLoopbackPduRate)
            .Clamp(kPduRateRule),
        F::Member<&R::m_disableLoopbackPduRate>("disableLoopbackPduRate")
            .Default(1)
            .Archived(3)
            .Edit(kFieldDisableLoopbackPduRate)
            .Clamp(kPduRateRule),
        F::Member<&R::m_varRequestPduRate>("varRequestPduRate")
            .Default(1)
            .Archived(3)
            .Edit(kFieldVarRequestPduRate)
            .Clamp(kPduRateRule),
        F::Member<&R::m_etherType>("etherType")
            .Default(0xFFFF)
            .Archived(2)
            .Edit(kFieldEtherType)
            .Clamp({.min = kMinEtherType}),
        F::Member<&R::m_macAddress>("macAddress").Archived(1).Edit(kFieldMacAddress),
        F::Member<&R::m_optionBits>("optionBits").Default(kDefaultOptionBits).Archived(1),
        F::Member<&R::m_oamVersion>("oamVersion").Default(1).Archived(1).Edit(kFieldOamVersion),
        F::Member<&R::m_infoPduRate>("infoPduRate").Default(1).Archived(1).Edit(kFieldInfoPduRate).Clamp(kPduRateRule),
        F::Member<&R::m_informationByte>("informationByte").Default(5).Archived(1).Edit(kFieldInformationByte),
        F::Member<&R::m_eventByte>("eventByte").Default(1).Archived(1).Edit(kFieldEventByte),
        F::Member<&R::m_eventWord>("eventWord").Default(0).Archived(1).Edit(kFieldEventWord),
        F::Member<&R::m_maxOamPduSize>("maxOamPduSize").Default(1500).Archived(1).Edit(kFieldMaxOamPduSize),
        F::Member<&R::m_revision>("revision").Default(0).Archived(1).Edit(kFieldRevision),
        EventTLVRow<&R::m_errSymbPeriod, kErrSymbPeriodEventId>("errSymbPeriod"),
        EventTLVRow<&R::m_errFrame, kErrFrameEventId>("errFrame"),
        EventTLVRow<&R::m_errFramePeriod, kErrFramePeriodEventId>("errFramePeriod"),
        EventTLVRow<&R::m_errFrameSecSum, kErrFrameSecSumEventId>("errFrameSecSum"),
        EventTLVRow<&R::m_orgSpecEvent, kOrgSpecEventId>("orgSpecEvent"),
        F::Member<&R::m_orgSpecInfoTLVList>("orgSpecInfoTLVList").Archived(1).Edit(kOrgSpecInfoTLVListId),
        F::Member<&R::m_varRespContainerTLVList>("varRespContainerTLVList").Archived(1).Edit(kVarRespContainerTLVListId),
        F::Member<&R::m_orgSpecTLVList>("orgSpecTLVList").Archived(1).Edit(kOrgSpecTLVListId),
        // Before version 4 a link carried its one interface inline.
        F::Hook("interface",
                [](R& r, EmProto_EArchive& ar) {
                    ConfigOAMInterface iface;
                    iface.SerializeIn(ar);
                    r.AddInterface(iface);
                })
            .Archived(1, 3),
        OUIRow<R, &R::m_oui>(kFieldOUI),
        F::Member<&R::m_vendorSpecificInfo>("vendorSpecificInfo").Default(0).Archived(1).Edit(kFieldVendorSpecificInfo),
        F::Member<&R::m_varRequestBranch>("varRequestBranch").Default(0).Kept().Edit(kFieldVarRequestBranch),
        F::Member<&R::m_varRequestLeaf>("varRequestLeaf").Default(0).Kept().Edit(kFieldVarRequestLeaf),
        OptionRow<0>(), OptionRow<1>(), OptionRow<2>(), OptionRow<3>(), OptionRow<4>(), OptionRow<5>(),
        OptionRow<6>(), OptionRow<7>(), OptionRow<8>(), OptionRow<9>(), OptionRow<10>(), OptionRow<11>(),
        OptionRow<12>(), OptionRow<13>(), OptionRow<14>(), OptionRow<15>(), OptionRow<16>(), OptionRow<17>(),
        OptionRow<18>(), OptionRow<19>(), OptionRow<20>(), OptionRow<21>(), OptionRow<22>(), OptionRow<23>(),
        OptionRow<24>(),
    };
    static_assert(std::size(kOptionEdits) == 25, "a row per option edit");
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

void ConfigOAMLink::ResetEventTLVs()
{
    m_errSymbPeriod.Reset();
    m_errFrame.Reset();
    m_errFramePeriod.Reset();
    m_errFrameSecSum.Reset();
    m_orgSpecEvent.Reset();
}

void ConfigOAMLink::Reset()
{
    Fields().Reset(*this);
    ResetEventTLVs();
}

void ConfigOAMLink::SetOptionBit(unsigned bit, bool on)
{
    if (bit >= 32) return;
    const uint32_t mask = 1u << bit;
    m_optionBits = on ? (m_optionBits | mask) : (m_optionBits & ~mask);
}

int ConfigOAMLink::OptionBitOfField(uint32_t field)
{
    for (const OptionEdit& edit : kOptionEdits) {
        if (edit.field == field) return static_cast<int>(edit.bit);
    }
    return -1;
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
