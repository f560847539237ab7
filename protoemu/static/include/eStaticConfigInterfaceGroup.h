// Static::ConfigInterface, one interface of the port given by its ID, and
// Static::ConfigInterfaceGroup, a group of them with a description, a
// traffic group and an interface filter. A group owns its interfaces in its
// "InterfacesList" (101), so that an interface is addressed through its
// group: [107, group ID, 101, interface ID] below the static endpoint root.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eInterfaceTable.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace Static {

class ConfigInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kFieldInterfaceId = 101;

    ConfigInterface() = default;
    ConfigInterface(const ConfigInterface& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigInterface& operator=(const ConfigInterface& other);
    ~ConfigInterface() override;
    void Swap(ConfigInterface& other) { Fields().Swap(*this, other); }
    void SetDefaults() { Fields().Reset(*this); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigInterface>& Fields();

    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id) { m_interfaceId = id; }

private:
    uint32_t m_interfaceId = 0;  // the unique ID of an item of the port's interface table
};

class ConfigInterfaceGroup : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kInterfaceListId = 101;

    enum Field : uint32_t {
        kFieldInterfaces = kInterfaceListId,
        kFieldTrafficGroupId = 102,
        kFieldDescription = 103,
    };

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigInterface>;

    ConfigInterfaceGroup();
    // Every field, the interfaces with their IDs (and the list's name and
    // ID); never the parent.
    ConfigInterfaceGroup(const ConfigInterfaceGroup& other);
    ConfigInterfaceGroup& operator=(const ConfigInterfaceGroup& other);
    ~ConfigInterfaceGroup() override;
    void Swap(ConfigInterfaceGroup& other) { Fields().Swap(*this, other); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 1 to 4; what an older version lacks keeps its value.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigInterfaceGroup>& Fields();

    InterfaceList& GetInterfaceList() { return m_interfaces; }
    const InterfaceList& GetInterfaceList() const { return m_interfaces; }
    // A copy under the next free ID; that ID, 0 when the list gave none.
    uint32_t AddInterface(const ConfigInterface& item);
    bool EraseInterface(uint32_t id) { return m_interfaces.EraseByID(id); }
    // The interface with the ID takes the content of `item`, keeping its ID
    // and parent; false when there is no such interface.
    bool ModifyInterface(uint32_t id, const ConfigInterface& item) { return m_interfaces.ModifyByID(id, item); }
    ConfigInterface* GetInterface(uint32_t id) { return m_interfaces.GetByID(id); }

    const EInterfaceFilter& GetInterfaceFilter() const { return m_interfaceFilter; }
    void SetInterfaceFilter(const EInterfaceFilter& filter) { m_interfaceFilter = filter; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroupId; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroupId = id; }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& text) { m_description = text; }

private:
    void AdoptList();

    InterfaceList m_interfaces;
    EInterfaceFilter m_interfaceFilter;  // archived and copied; nothing here reads it
    uint32_t m_trafficGroupId = 0;
    std::string m_description;
};

}  // namespace Static
