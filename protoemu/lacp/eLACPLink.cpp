#include "eLACPLink.h"

#include <charconv>

#include "eArchive.h"
#include "eLACPServer.h"

namespace LACP {

namespace {

// A decimal number at the front of `text`, 0 when there is none; the
// message field is 16 bits wide.
uint16_t Number(std::string_view text)
{
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return static_cast<uint16_t>(value);
}

// An edit whose value is read whatever happens and stored only while
// `holds` does.
template <auto Member, class T>
bool EditWhile(EmProto_eHal::EditSelection<ConfigLACPLink> selection, EmProto_EArchive& ar,
               bool (*holds)(const ConfigLACPLink&))
{
    T value{};
    ar >> value;
    for (ConfigLACPLink* link : selection) {
        if (holds(*link)) (link->*Member)(value);
    }
    return true;
}

}  // namespace

ConfigLACPLink::ConfigLACPLink() = default;

ConfigLACPLink::ConfigLACPLink(const ConfigLACPLink& other) : ConfigComponent() { Fields().Assign(*this, other); }

ConfigLACPLink& ConfigLACPLink::operator=(const ConfigLACPLink& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigLACPLink::~ConfigLACPLink() = default;

const EmProto_eHal::ConfigFields<ConfigLACPLink>& ConfigLACPLink::Fields()
{
    using R = ConfigLACPLink;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "LACP::ConfigLACPLink::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    // Archive order is attribute order; version 3 added attribute 1.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_attribute1>("Attribute1").Archived(3).Edit(kFieldAttribute1).Clamp(kAttribute1Rule),
        F::Member<&R::m_attribute2>("Attribute2").Archived(2).Edit(kFieldAttribute2),
        F::Member<&R::m_attribute3>("Attribute3").Archived(2).Edit(kFieldAttribute3),
        F::Member<&R::m_attribute4>("Attribute4").Archived(2).Edit(kFieldAttribute4),
        F::Member<&R::m_attribute5>("Attribute5").Archived(2).Edit(kFieldAttribute5),
        F::Member<&R::m_attribute6>("Attribute6").Archived(2).Edit(kFieldAttribute6).OnEdit(&R::EditAttribute6),
        F::Member<&R::m_attribute7>("Attribute7").Archived(2).Edit(kFieldAttribute7),
        F::Member<&R::m_attribute8>("Attribute8").Archived(2).Edit(kFieldAttribute8),
        F::Member<&R::m_attribute9>("Attribute9").Archived(2).Edit(kFieldAttribute9),
        F::Member<&R::m_attribute10>("Attribute10").Archived(2).Edit(kFieldAttribute10),
        F::Member<&R::m_attribute11>("Attribute11").Archived(2).Edit(kFieldAttribute11),
        F::Member<&R::m_attribute12>("Attribute12").Archived(2).Edit(kFieldAttribute12),
        F::Member<&R::m_attribute13>("Attribute13").Archived(2).Edit(kFieldAttribute13),
        F::Member<&R::m_attribute14>("Attribute14").Archived(2).Edit(kFieldAttribute14),
        F::Member<&R::m_attribute15>("Attribute15").Archived(2).Edit(kFieldAttribute15).Clamp(kAttribute15Rule),
        F::Member<&R::m_attribute16>("Attribute16").Archived(2).Edit(kFieldAttribute16).OnEdit(&R::EditAttribute16),
        F::Member<&R::m_attribute17>("Attribute17").Archived(2).Edit(kFieldAttribute17).OnEdit(&R::EditAttribute17),
        F::Member<&R::m_attribute18>("Attribute18").Archived(2).Edit(kFieldAttribute18),
        F::Member<&R::m_attribute19>("Attribute19").Archived(2).Edit(kFieldAttribute19),
        F::Member<&R::m_attribute20>("Attribute20").Archived(2).Edit(kFieldAttribute20),
        F::Member<&R::m_attribute21>("Attribute21").Archived(2).Edit(kFieldAttribute21),
        F::Member<&R::m_attribute22>("Attribute22").Archived(2).Edit(kFieldAttribute22),
        F::Member<&R::m_attribute23>("Attribute23").Edit(kFieldAttribute23),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// Attribute 6 is the partner's system while attribute 5 leaves it to the
// protocol: an edit then has nothing to set.
bool ConfigLACPLink::EditAttribute6(EmProto_eHal::EditSelection<ConfigLACPLink> selection, EmProto_eHal::FieldIterator,
                                    EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    return EditWhile<&ConfigLACPLink::SetAttribute6, EmProto_EMACAddress>(selection, ar,
                                                          [](const ConfigLACPLink& l) { return !l.m_attribute5; });
}

bool ConfigLACPLink::EditAttribute16(EmProto_eHal::EditSelection<ConfigLACPLink> selection,
                                     EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    return EditWhile<&ConfigLACPLink::SetAttribute16, uint16_t>(selection, ar,
                                                               [](const ConfigLACPLink& l) { return l.m_attribute14; });
}

bool ConfigLACPLink::EditAttribute17(EmProto_eHal::EditSelection<ConfigLACPLink> selection,
                                     EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    return EditWhile<&ConfigLACPLink::SetAttribute17, std::string>(
        selection, ar, [](const ConfigLACPLink& l) { return l.m_attribute14; });
}

uint16_t ConfigLACPLink::GetAttribute(unsigned number) const
{
    switch (number) {
    case 19: return m_attribute19;
    case 20: return m_attribute20;
    case 21: return m_attribute21;
    case 22: return m_attribute22;
    default: return 0;
    }
}

void ConfigLACPLink::SetAttribute(unsigned number, uint16_t v)
{
    switch (number) {
    case 19: m_attribute19 = v; break;
    case 20: m_attribute20 = v; break;
    case 21: m_attribute21 = v; break;
    case 22: m_attribute22 = v; break;
    default: break;
    }
}

void ConfigLACPLink::Attribute17Numbers(uint16_t& first, uint16_t& second) const
{
    const std::string_view text = m_attribute17;
    if (m_attribute16 == 0) {
        first = Number(text);
        second = 0;
        return;
    }
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        first = Number(text);
        second = 10;
        return;
    }
    first = Number(text.substr(0, dash));
    second = Number(text.substr(dash + 1));
}

const ConfigLACPServer* ConfigLACPLink::GetServer() const
{
    return EmProto_eHal::ListOwner<ConfigLACPServer>(*this);
}

void ConfigLACPLink::SetEnabled(bool enabled)
{
    const ConfigLACPServer* server = GetServer();
    if (const ELACPHooksHolder* hooks = server != nullptr ? server->GetHooks() : nullptr) {
        hooks->Notify([&](ELACPServerHooks& h) { h.LinkEnabledChanged(*this, enabled); });
    }
    ConfigComponent::SetEnabled(enabled);
}

}  // namespace LACP
