// User LSAs: LSAs whose contents the host defines whole, originated by the
// daemon from an emulated router (a run of lsaCount of them), kept in user
// LSA groups of the router.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOSPF3LSA.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EComponentId;
class EOSPF3Router;
class EOSPF3UserLSAGroup;

class EOSPF3UserLSA : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 0x1101003;
    // Older forms: a spare bool in front, or nothing.
    static constexpr unsigned kVersionNoComponent = 0x1101002;
    static constexpr unsigned kVersionFirst = 0x1101001;
    enum Field : uint32_t { kFieldEnabled = 1 };

    EOSPF3UserLSA() = default;
    // The local id, the flag and a clone of the LSA (a default router LSA
    // when the source has none); router, network and router-information
    // LSAs are copied as one LSA.
    EOSPF3UserLSA(const EOSPF3UserLSA& other);
    EOSPF3UserLSA& operator=(const EOSPF3UserLSA& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPF3UserLSA() override = default;

    void Swap(EOSPF3UserLSA& other);

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const EOSPF3UserLSAGroup* GetParent() const { return m_parent; }
    void SetParent(const EOSPF3UserLSAGroup* group) { m_parent = group; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    // The LSA, a default router LSA made on first use.
    EOSPF3LSABase& GetLSA();
    const EOSPF3LSABase& GetLSA() const;
    // A clone of `lsa` replaces the LSA.
    void SetLSA(const EOSPF3LSABase& lsa);
    // A new LSA of `type` with the current one's base fields; false (the
    // LSA kept) when the type is the current one or the factory makes none.
    bool SetLSAType(uint32_t type);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const;
    // Reads versions 0x1101001 to 0x1101003 and LSAs of every type the
    // factory makes.
    void SerializeIn(EmProto_EArchive& ar);

private:
    // Made on first use even through a const object: a user LSA always
    // reports an LSA.
    mutable std::unique_ptr<EOSPF3LSABase> m_lsa;
    const EOSPF3UserLSAGroup* m_parent = nullptr;  // not owned; set by the group's list
    uint32_t m_localId = 0;
    bool m_enabled = false;
};

using EOSPF3UserLSAList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3UserLSA>;

class EOSPF3UserLSAGroup : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kUserLSAList = 1;
    enum Field : uint32_t { kFieldAreaId = 2, kFieldName = 3, kFieldEnabled = 4 };

    EOSPF3UserLSAGroup();
    // A deep copy of the user LSAs, owned by the copy; no parent.
    EOSPF3UserLSAGroup(const EOSPF3UserLSAGroup& other);
    EOSPF3UserLSAGroup& operator=(const EOSPF3UserLSAGroup& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPF3UserLSAGroup() override;

    void Swap(EOSPF3UserLSAGroup& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const EOSPF3Router* GetParent() const { return m_parent; }
    void SetParent(const EOSPF3Router* router) { m_parent = router; }
    // From a list: null keeps the parent, a component of another class
    // leaves none.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint32_t GetAreaId() const { return m_areaId; }
    void SetAreaId(uint32_t area) { m_areaId = area; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    EOSPF3UserLSAList& GetUserLSAs() { return m_userLSAs; }
    const EOSPF3UserLSAList& GetUserLSAs() const { return m_userLSAs; }
    EOSPF3UserLSA* GetUserLSA(uint32_t id) { return m_userLSAs.GetByID(id); }
    // The new user LSA's id (a copy is inserted), 0 when refused.
    uint32_t AddUserLSA(const EOSPF3UserLSA& lsa);
    bool RemoveUserLSA(uint32_t id) { return m_userLSAs.EraseByID(id); }
    bool ModifyUserLSA(uint32_t id, const EOSPF3UserLSA& lsa) { return m_userLSAs.ModifyByID(id, lsa); }
    // In id order; null at or past the count.
    EOSPF3UserLSA* GetUserLSAAt(size_t index);
    void CollectChildren(std::list<EmProto_EComponentId>& paths) const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPF3UserLSAGroup>& Fields();

private:
    const EOSPF3Router* m_parent = nullptr;  // not owned; set by the router's list
    EOSPF3UserLSAList m_userLSAs;           // parent: this group
    uint32_t m_localId = 0;
    uint32_t m_areaId = 0;
    std::string m_name;
    bool m_enabled = false;
};
