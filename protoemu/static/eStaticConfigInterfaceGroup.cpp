#include "eStaticConfigInterfaceGroup.h"

#include <cstring>

#include "eArchive.h"

namespace Static {

// --- an interface ---

ConfigInterface::~ConfigInterface() = default;

ConfigInterface& ConfigInterface::operator=(const ConfigInterface& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigInterface>& ConfigInterface::Fields()
{
    using R = ConfigInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "Static::ConfigInterface::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interfaceId>("interfaceId").Archived(1).Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigInterface::ToString() const
{
    return ConfigComponent::ToString() + "Interface Id: " + std::to_string(m_interfaceId);
}

// --- a group ---

ConfigInterfaceGroup::ConfigInterfaceGroup()
{
    m_interfaces.SetName("InterfacesList");
    m_interfaces.SetLocalId(kInterfaceListId);
    AdoptList();
}

ConfigInterfaceGroup::ConfigInterfaceGroup(const ConfigInterfaceGroup& other) : ConfigComponent()
{
    AdoptList();
    Fields().Assign(*this, other);
}

ConfigInterfaceGroup& ConfigInterfaceGroup::operator=(const ConfigInterfaceGroup& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigInterfaceGroup::~ConfigInterfaceGroup() = default;

void ConfigInterfaceGroup::AdoptList()
{
    m_interfaces.SetParent(this);
}

const EmProto_eHal::ConfigFields<ConfigInterfaceGroup>& ConfigInterfaceGroup::Fields()
{
    using R = ConfigInterfaceGroup;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "Static::ConfigInterfaceGroup::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_description>("description").Archived(4).Edit(kFieldDescription),
        F::Member<&R::m_trafficGroupId>("trafficGroupId").Archived(3).Edit(kFieldTrafficGroupId),
        F::Member<&R::m_interfaceFilter>("interfaceFilter").Archived(2),
        // An edit of the list reads it whole, its IDs as the archive gives them.
        F::Member<&R::m_interfaces>("interfaces").Archived(1).Edit(kFieldInterfaces),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint32_t ConfigInterfaceGroup::AddInterface(const ConfigInterface& item)
{
    return m_interfaces.GetIDAt(m_interfaces.AddCopy(item));
}

std::string ConfigInterfaceGroup::ToString() const
{
    std::string text = ConfigComponent::ToString() + ":::::::interfaces:::::::\n";
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        if (const ConfigInterface* item = m_interfaces.GetItem(it)) text += item->ToString() + "\n";
    }
    // The description as a C string: up to its first NUL.
    return text + "Traffic Group Id : " + std::to_string(m_trafficGroupId) +
           "Interface Group Description :" + std::string(m_description.c_str());
}

}  // namespace Static
