// EInterfaceAccessor: the reference from a protocol's configuration object
// to the interface it runs on. The default kind names items of the port's
// interface table by their IDs; any other kind describes an interface the
// table does not hold (a reference text and a description).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eComponentId.h"

class EmProto_EArchive;

class EInterfaceAccessor {
public:
    using FieldIdIterator = std::vector<uint32_t>::const_iterator;

    // Constant texts: usable while other units are still being initialised.
    static constexpr std::string_view kDefaultKind = "ProtocolInterface";
    static constexpr std::string_view kCpfKind = "CpfInterface";
    static const std::string& EmptyText();

    static constexpr int kVersion = 1;

    // Field IDs of ProcessEdit.
    enum : uint32_t { kFieldKind = 1, kFieldReference = 2, kFieldMode = 3, kFieldIds = 4, kFieldDescription = 5 };

    EInterfaceAccessor() = default;
    EInterfaceAccessor(const EInterfaceAccessor& other);
    EInterfaceAccessor& operator=(const EInterfaceAccessor& other);
    virtual ~EInterfaceAccessor() = default;

    virtual void GetPath(EmProto_EComponentId& path) const = 0;
    virtual void GetOwnerPath(EmProto_EComponentId& path) const = 0;

    void Reset();
    void Swap(EInterfaceAccessor& other);

    bool IsDefaultKind() const { return m_kind == kDefaultKind; }
    bool IsCpfKind() const { return m_kind == kCpfKind; }
    // The interface-table item the owner runs on; 0 when there is none or the
    // accessor describes an interface outside the table.
    uint32_t GetFirstId() const;

    const std::string& GetKind() const { return m_kind; }
    uint32_t GetMode() const { return m_mode; }
    const std::vector<uint32_t>& GetIds() const { return m_ids; }
    void SetIds(const std::vector<uint32_t>& ids) { m_ids = ids; }
    bool HasInterfaceInfo() const { return m_info != nullptr; }
    // Empty text when the accessor has no interface info.
    const std::string& GetReference() const { return m_info ? m_info->reference : EmptyText(); }
    const std::string& GetDescription() const { return m_info ? m_info->description : EmptyText(); }
    int GetNumber() const { return m_info ? m_info->number : 0; }

    bool ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    struct InterfaceInfo {
        std::string reference;
        int number = 1;  // copied and swapped, never archived or edited
        std::string description;
    };

    // The interface info exists exactly when the kind is not the default one.
    void MatchInfoToKind();

    std::string m_kind{kDefaultKind};
    uint32_t m_mode = 1;
    std::vector<uint32_t> m_ids;
    std::unique_ptr<InterfaceInfo> m_info;
};

// The accessor embedded in an owner's configuration object. The owner only
// has to answer its ID path (const GetIDPath of an EmProto_EComponentId).
template <typename Owner>
class EInterfaceAccessorImpl : public EInterfaceAccessor {
public:
    EInterfaceAccessorImpl() = default;
    EInterfaceAccessorImpl(const EInterfaceAccessorImpl& other) : EInterfaceAccessor(other) {}
    // Owner and field ID are the holder's, never taken over from a copy.
    EInterfaceAccessorImpl& operator=(const EInterfaceAccessorImpl& other)
    {
        EInterfaceAccessor::operator=(other);
        return *this;
    }

    void GetPath(EmProto_EComponentId& path) const override
    {
        path.Clear();
        if (m_owner) {
            m_owner->GetIDPath(path);
            path.Append(m_fieldId);
        }
    }
    void GetOwnerPath(EmProto_EComponentId& path) const override
    {
        path.Clear();
        if (m_owner) m_owner->GetIDPath(path);
    }
    virtual void SetOwner(const Owner* owner) { m_owner = owner; }
    virtual void SetFieldId(uint32_t fieldId) { m_fieldId = fieldId; }
    const Owner* GetOwner() const { return m_owner; }
    uint32_t GetFieldId() const { return m_fieldId; }

private:
    const Owner* m_owner = nullptr;
    uint32_t m_fieldId = 0;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EInterfaceAccessor& accessor);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EInterfaceAccessor& accessor);
