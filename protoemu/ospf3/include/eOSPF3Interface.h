// EOSPF3Interface: the OSPFv3 interface of an emulated router (RFC 5340
// A.3): which interface of the port it runs on, its area, instance, timers,
// metric, options and adjacency SID (RFC 8666 7). Enabling it, pointing it
// at another port interface and its new local id are told to the server's
// hooks before they are stored.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eInterfaceAccessor.h"
#include "eOSPF3Notify.h"

class EmProto_EArchive;
class EOSPF3Router;

class EOSPF3Interface : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 11;
    static constexpr uint32_t kAccessorIndex = 11;
    static constexpr size_t kMaxNameLength = 64;
    static constexpr EmProto_eHal::FieldClamp kHelloMultiplierRule{.min = 2, .max = 20};
    static constexpr EmProto_eHal::FieldClamp kInstanceRule{.max = 255};
    static constexpr EmProto_eHal::FieldClamp kAdjSidRule{.min = 1, .max = 0xFFFFF};
    static constexpr EmProto_eHal::FieldClamp kWeightRule{.max = 255};
    // The R, E and V6 bits (RFC 5340 A.2).
    static constexpr uint32_t kDefaultOptions = 0x13;

    enum Field : uint32_t {
        kFieldInterfaceId = 1,
        kFieldHelloInterval = 2,
        kFieldDeadInterval = 3,
        kFieldAreaId = 4,
        kFieldInstanceId = 5,
        kFieldOptions = 6,
        kFieldInterfaceType = 7,
        kFieldLinkMetric = 8,
        kFieldFlagA = 9,
        kFieldFlagB = 10,
        kFieldDeadIntervalMinimal = 12,
        kFieldHelloMultiplier = 13,
        kFieldOptionalByte = 14,
    };

    EOSPF3Interface();
    // Every field but the parent; the copy's accessor is its own.
    EOSPF3Interface(const EOSPF3Interface& other);
    // Every field but the parent and the local id: the list that modifies
    // an interface keeps its id, and its hooks hear of no id change.
    EOSPF3Interface& operator=(const EOSPF3Interface& other);
    ~EOSPF3Interface() override = default;

    void Swap(EOSPF3Interface& other);
    // The defaults; the name is empty.
    void Reset();

    uint32_t GetLocalId() const { return m_localId; }
    // The list's setter: the hooks are told first, of every id it gives,
    // the unchanged one after a modify too.
    void SetLocalId(uint32_t id);
    const EOSPF3Router* GetParent() const { return m_parent; }
    void SetParent(const EOSPF3Router* router) { m_parent = router; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    // The hooks of the router's server, null without one.
    const EOSPF3HookRegistry* GetServerHooks() const;

    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first.
    void SetEnabled(bool enabled);
    // The hooks are told first; the accessor then names the one
    // interface-table item `id`.
    void SetInterfaceId(uint32_t id);
    uint32_t GetInterfaceId() const;
    // The description of the port interface the accessor names (default
    // kind: the item of the server's interface table, null when there is
    // none; other kinds: the accessor's own description).
    const std::string* GetInterfaceName() const;
    EInterfaceAccessorImpl<EOSPF3Interface>& GetInterfaceRef() { return m_interfaceRef; }
    const EInterfaceAccessorImpl<EOSPF3Interface>& GetInterfaceRef() const { return m_interfaceRef; }

    uint16_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint16_t seconds) { m_helloInterval = seconds; }
    uint16_t GetDeadInterval() const { return m_deadInterval; }
    // 1 while the minimal dead interval is on.
    void SetDeadInterval(uint16_t seconds) { m_deadInterval = m_deadIntervalMinimal ? 1 : seconds; }
    bool GetDeadIntervalMinimal() const { return m_deadIntervalMinimal; }
    // On also sets the dead interval to 1; off leaves it.
    void SetDeadIntervalMinimal(bool on);
    uint32_t GetLinkMetric() const { return m_linkMetric; }
    void SetLinkMetric(uint32_t metric) { m_linkMetric = metric; }
    uint32_t GetAreaId() const { return m_areaId; }
    void SetAreaId(uint32_t area) { m_areaId = area; }
    uint32_t GetInstanceId() const { return m_instanceId; }
    void SetInstanceId(uint32_t instance) { m_instanceId = kInstanceRule(instance); }
    uint32_t GetOptions() const { return m_options; }
    void SetOptions(uint32_t options) { m_options = options & 0xFFFFFF; }
    int GetInterfaceType() const { return m_interfaceType; }
    void SetInterfaceType(int type) { m_interfaceType = type; }
    uint8_t GetHelloMultiplier() const { return m_helloMultiplier; }
    void SetHelloMultiplier(uint8_t multiplier) { m_helloMultiplier = kHelloMultiplierRule(multiplier); }
    uint8_t GetOptionalByte() const { return m_optionalByte; }
    void SetOptionalByte(uint8_t value) { m_optionalByte = value; }
    bool GetInterfaceFlagA() const { return m_interfaceFlagA; }
    void SetInterfaceFlagA(bool on) { m_interfaceFlagA = on; }
    bool GetInterfaceFlagB() const { return m_interfaceFlagB; }
    void SetInterfaceFlagB(bool on) { m_interfaceFlagB = on; }
    bool GetAuxFlag() const { return m_auxFlag; }
    void SetAuxFlag(bool on) { m_auxFlag = on; }
    uint8_t GetAuxByte() const { return m_auxByte; }
    void SetAuxByte(uint8_t value) { m_auxByte = value; }
    uint16_t GetAuxWord() const { return m_auxWord; }
    void SetAuxWord(uint16_t value) { m_auxWord = value; }
    const std::string& GetName() const { return m_name; }
    // Cut at 64 characters.
    void SetName(const std::string& name) { m_name = name.substr(0, kMaxNameLength); }
    uint32_t GetAdjSidValue() const { return m_adjSidValue; }
    void SetAdjSidValue(uint32_t value) { m_adjSidValue = kAdjSidRule(value); }
    uint32_t GetAdjSidWeight() const { return m_adjSidWeight; }
    void SetAdjSidWeight(uint32_t weight) { m_adjSidWeight = kWeightRule(weight); }
    bool GetAdjSidEnabled() const { return m_adjSidEnabled; }
    void SetAdjSidEnabled(bool on) { m_adjSidEnabled = on; }
    bool GetAdjSidBFlag() const { return m_adjSidBFlag; }
    void SetAdjSidBFlag(bool on) { m_adjSidBFlag = on; }
    bool GetAdjSidVFlag() const { return m_adjSidVFlag; }
    void SetAdjSidVFlag(bool on) { m_adjSidVFlag = on; }
    bool GetAdjSidLFlag() const { return m_adjSidLFlag; }
    void SetAdjSidLFlag(bool on) { m_adjSidLFlag = on; }
    bool GetAdjSidGFlag() const { return m_adjSidGFlag; }
    void SetAdjSidGFlag(bool on) { m_adjSidGFlag = on; }
    bool GetAdjSidPFlag() const { return m_adjSidPFlag; }
    void SetAdjSidPFlag(bool on) { m_adjSidPFlag = on; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Does not reset first: each version reads what it carries.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPF3Interface>& Fields();

private:
    void WireAccessor();

    uint32_t m_localId = 0;
    const EOSPF3Router* m_parent = nullptr;  // not owned; set by the router's list
    bool m_deadIntervalMinimal = false;
    uint8_t m_helloMultiplier = 4;
    uint8_t m_optionalByte = 2;
    uint16_t m_helloInterval = 10;
    uint16_t m_deadInterval = 40;
    uint32_t m_linkMetric = 10;
    uint32_t m_areaId = 0;
    uint32_t m_instanceId = 0;
    uint32_t m_options = kDefaultOptions;
    int m_interfaceType = 2;
    bool m_enabled = false;
    bool m_interfaceFlagA = false;
    bool m_interfaceFlagB = false;
    EInterfaceAccessorImpl<EOSPF3Interface> m_interfaceRef;  // owner: this interface, index 11
    bool m_auxFlag = false;
    uint8_t m_auxByte = 0;
    uint16_t m_auxWord = 0;
    std::string m_name;
    uint32_t m_adjSidValue = 9001;
    uint32_t m_adjSidWeight = 1;
    bool m_adjSidEnabled = false;
    bool m_adjSidBFlag = false;
    bool m_adjSidVFlag = false;
    bool m_adjSidLFlag = false;
    bool m_adjSidGFlag = false;
    bool m_adjSidPFlag = false;
};
