// User-defined LSAs: an application makes an emulated router originate
// LSAs it defines octet by octet. EOSPFUserLSA holds one LSA of one LS type
// with its advertising settings; EOSPFUserLSAGroup holds the user LSAs of
// one area of a router (list index 3 under the router, user LSAs under list
// index 1 of the group).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOSPFLSA.h"
#include "eOSPFLSAFactory.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EOSPFRouter;
class EOSPFTeTlvField;
class EOSPFUserLSAGroup;

class EOSPFUserLSA : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101004;
    static constexpr uint32_t kListId = 1;
    using LSA = EOSPFLSABase;

    EOSPFUserLSA() = default;
    // Every field but the parent; the copy holds a copy of the LSA.
    EOSPFUserLSA(const EOSPFUserLSA& other);
    explicit EOSPFUserLSA(const LSA& lsa);
    EOSPFUserLSA& operator=(const EOSPFUserLSA& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPFUserLSA() override = default;

    void Swap(EOSPFUserLSA& other);
    // Every field but the parent; the LSA is dropped.
    void Clear();

    // The LSA; an empty router-LSA is made on first use when none is held.
    LSA& GetLSA() const;
    void SetLSA(const LSA& lsa);
    // A new LSA of the type: opaque types start with a TE Router Address
    // TLV of 0.0.0.0 (RFC 3630 2.4.1); null for a type without a class.
    static std::unique_ptr<LSA> CreateLSA(uint32_t lsType);
    // Replaces the LSA by one of the new type that keeps the old header.
    bool SetLSType(uint32_t lsType);
    uint32_t GetLSType() const { return GetLSA().GetLSType(); }

    EmProto_EBlob GetLinkStateId() const;
    void SetLinkStateId(const EmProto_EBlob& id);
    EmProto_EBlob GetAdvertisingRouterId() const;
    void SetAdvertisingRouterId(const EmProto_EBlob& id);
    uint8_t GetOption() const { return GetLSA().GetHeader().options; }
    void SetOption(uint8_t options);
    void SetSequenceNumber(uint32_t n);
    bool HasNetworkMask() const;
    bool HasMetric() const;
    bool IsOpaque() const;
    EmProto_EIPAddress GetNetworkMask() const;
    bool SetNetworkMask(const EmProto_EIPAddress& mask);
    uint32_t GetMetric() const;
    bool SetMetric(uint32_t metric);
    uint32_t GetNumberOfLSAs() const { return HasMetric() ? m_numberOfLSAs : 0; }
    bool SetNumberOfLSAs(uint32_t n);
    uint32_t GetIncrementLinkStateIdBy() const { return HasMetric() ? m_increment : 0; }
    bool SetIncrementLinkStateIdBy(uint32_t n);
    // Opaque types: the body becomes the TLV's encoding.
    bool SetTeTlv(EOSPFTeTlvField& tlv);
    bool SetOpaqueBody(const EmProto_EBlob& body);
    // The links of a router LSA, or the attached routers (wire order) of a
    // network LSA; false, and nothing read or changed, for other types.
    bool GetLinks(std::vector<EOSPFLSARouterInterfaceDescription>& links) const;
    bool SetLinks(const std::vector<EOSPFLSARouterInterfaceDescription>& links);
    bool GetLinks(std::vector<uint32_t>& attachedRouters) const;
    bool SetLinks(const std::vector<uint32_t>& attachedRouters);
    // IDs in host order.
    uint32_t GetRouterLinkId(unsigned index) const;
    bool RemoveRouterLink(uint32_t linkId);
    uint32_t GetAttachedRouter(unsigned index) const;
    bool RemoveAttachedRouter(uint32_t routerId);

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const EOSPFUserLSAGroup* GetParentGroup() const { return m_parent; }
    void SetParent(const EOSPFUserLSAGroup* group)
    {
        if (group) m_parent = group;
    }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsUserLSAPath(const EmProto_EComponentId& path);
    static uint32_t GetUserLSAIdFromPath(const EmProto_EComponentId& path);
    // No field of a user LSA is edited field by field.
    static bool ApplyEdit(const std::vector<EOSPFUserLSA*>&, const std::vector<uint32_t>&, EmProto_EArchive&)
    {
        return false;
    }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 0x1101001 to 0x1101004, after a Clear.
    void SerializeIn(EmProto_EArchive& ar)
    {
        Clear();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EOSPFUserLSA>& Fields();

private:
    static std::pair<int32_t, EmProto_EBlob> LSABytes(const EOSPFUserLSA& u);
    static void SetLSABytes(EOSPFUserLSA& u, int32_t type, const EmProto_EBlob& octets);

    const EOSPFUserLSAGroup* m_parent = nullptr;  // not owned
    mutable EOSPFLSAFactory m_factory;
    mutable std::unique_ptr<LSA> m_lsa;
    uint32_t m_localId = 0;
    uint32_t m_numberOfLSAs = 1;  // LS types 3, 5 and 7 only
    uint32_t m_increment = 0;     // step between their link-state IDs
    bool m_enabled = false;
};

class EOSPFUserLSAGroup : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101002;
    static constexpr int kVersionNoComponent = 0x1101001;
    static constexpr uint32_t kListId = 3;
    enum Field : uint32_t { kFieldAreaId = 2, kFieldDescription = 3 };
    using UserLSAMap = EmProto_eHal::EUniqueIDMapComponent2<EOSPFUserLSA>;

    EOSPFUserLSAGroup() : m_lsas(this) {}
    // Every field but the parent; the copied user LSAs belong to the copy.
    EOSPFUserLSAGroup(const EOSPFUserLSAGroup& other) : ConfigComponent2(other), m_lsas(this)
    {
        Fields().Assign(*this, other);
    }
    EOSPFUserLSAGroup& operator=(const EOSPFUserLSAGroup& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPFUserLSAGroup() override = default;

    void Swap(EOSPFUserLSAGroup& other) { Fields().Swap(*this, other); }
    // Every field but the parent.
    void Clear() { Fields().Reset(*this); }

    UserLSAMap& GetUserLSAs() { return m_lsas; }
    const UserLSAMap& GetUserLSAs() const { return m_lsas; }
    EOSPFUserLSA* GetUserLSA(uint32_t id) { return m_lsas.GetByID(id); }
    uint32_t AddUserLSA(const EOSPFUserLSA& lsa);
    bool EraseUserLSA(uint32_t id) { return m_lsas.EraseByID(id); }
    bool ModifyUserLSA(uint32_t id, const EOSPFUserLSA& lsa) { return m_lsas.ModifyByID(id, lsa); }
    void CollectUserLSAIds(EmProto_EMultiComponentId& out) const;

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint32_t GetAreaId() const { return m_areaId; }
    void SetAreaId(uint32_t area) { m_areaId = area; }
    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& text) { m_description = text; }
    const EOSPFRouter* GetParentRouter() const { return m_parent; }
    void SetParent(const EOSPFRouter* router)
    {
        if (router) m_parent = router;
    }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsUserLSAGroupPath(const EmProto_EComponentId& path);
    static uint32_t GetGroupIdFromPath(const EmProto_EComponentId& path);
    static bool ApplyGroupEdit(const std::vector<EOSPFUserLSAGroup*>& groups, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 0x1101001 and 0x1101002, after a Clear.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFUserLSAGroup>& Fields();

private:
    const EOSPFRouter* m_parent = nullptr;  // not owned
    UserLSAMap m_lsas;                      // parent: this group
    uint32_t m_localId = 0;
    bool m_enabled = false;
    uint32_t m_areaId = 0;
    std::string m_description;
};
