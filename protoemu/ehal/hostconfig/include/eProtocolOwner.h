// Protocol owners: one per protocol and port, owning the protocol's
// configuration root, remembering whether the root holds its defaults and
// applying the port's ownership rule to every read and write of the root:
// while the test application owns the port the owner neither reads nor
// keeps configuration.
//
// The port's holder makes its owners from the protocol registry; each
// protocol's descriptor supplies the maker of its own (EmProto_OwnerMaker
// of its root class), so the holder never names a root class.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"

class EConfigPort;
class EmProto_EInterfaceTable;

namespace ProtocolConfig {

// The address that names a root class: an owner of that class answers it
// from RootKey, so a root is found by its class where the class is only
// declared.
template <class Root>
inline constexpr char kRootKey = 0;

class Owner {
public:
    Owner() = default;
    virtual ~Owner() = default;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    virtual bool IsEnabled() const { return false; }
    virtual void GetIDPath(std::vector<uint32_t>& path) const = 0;
    virtual int32_t GetProtocolType() const = 0;
    virtual void ResetRoot() = 0;
    virtual void ClearPending() = 0;
    virtual EmProto_EArchive& SerializeOut(EmProto_EArchive& ar) = 0;
    virtual EmProto_EArchive& SerializeIn(EmProto_EArchive& ar) = 0;
    virtual const std::string& GetTableName() const = 0;
    virtual bool IsAtDefaults() const = 0;
    // Applies one command of a host edit to the root; answers whether the
    // root changed.
    virtual bool ApplyCommand(const ESingleCommand& command) = 0;
    // The root's statistics-enable flag: whether the port publishes the
    // protocol's statistics.
    virtual bool GetStatsEnabled() const = 0;
    virtual void SetStatsEnabled(bool enabled) = 0;
    // Links the root with the port's interface table (a root without such
    // a link ignores it).
    virtual void SetInterfaceTable(const EmProto_EInterfaceTable* table) = 0;

    // The class of the root (&kRootKey<Root>) and the root itself, as an
    // untyped address (null without a root).
    virtual const void* RootKey() const = 0;
    virtual void* RootAddress() const = 0;

    int32_t started = 0;  // 1 after an accepted start of the protocol on the port, 0 after its stop

    EConfigPort* GetPort() const { return m_port; }
    // `applicationOwned`: the holder's flag, 1 while the test application
    // owns the port.
    void SetPort(EConfigPort* port, const int32_t* applicationOwned)
    {
        m_port = port;
        m_applicationOwned = applicationOwned;
    }

protected:
    int32_t ApplicationOwned() const { return m_applicationOwned != nullptr ? *m_applicationOwned : 0; }

private:
    EConfigPort* m_port = nullptr;                // the holder; not owned
    const int32_t* m_applicationOwned = nullptr;  // the holder's flag; not owned
};

// The root operations an owner needs, for the real roots and for the
// recording stand-ins of protocols whose configuration model is not built.
namespace RootOps {

template <typename Root>
void ResetToDefaults(Root& root)
{
    if constexpr (requires { root.ResetToDefaults(); }) {
        root.ResetToDefaults();
    } else if constexpr (requires { root.Reset(); }) {
        root.Reset();
    } else {
        root = Root();
    }
}

template <typename Root>
void Write(const Root& root, EmProto_EArchive& ar)
{
    if constexpr (requires { root.SerializeOut(ar); }) {
        root.SerializeOut(ar);
    } else {
        // A recording root holds only its switch.
        ar << root.IsEnabled();
    }
}

template <typename Root>
void Read(Root& root, EmProto_EArchive& ar)
{
    if constexpr (requires { root.SerializeIn(ar); }) {
        root.SerializeIn(ar);
    } else {
        bool enabled = false;
        ar >> enabled;
        root.SetEnabled(enabled);
    }
}

template <typename Root>
bool Apply(Root& root, const ESingleCommand& command)
{
    if constexpr (requires { root.ApplyCommand(command); }) {
        return root.ApplyCommand(command);
    } else if constexpr (requires { root.ApplyConfigEvent(command, nullptr); }) {
        return root.ApplyConfigEvent(command, nullptr);
    } else {
        return false;
    }
}

// Roots that keep a statistics-enable flag of their own; for the others the
// owner keeps it (a newly built root has it clear).
template <typename Root>
concept PortValueFlag = requires(Root& r, const Root& c) {
    { c.GetPortValue() } -> std::convertible_to<bool>;
    r.SetPortValue(1u);
};
template <typename Root>
concept StatsEnabledFlag = requires(Root& r, const Root& c) {
    { c.GetStatsEnabled() } -> std::convertible_to<bool>;
    r.SetStatsEnabled(true);
};

}  // namespace RootOps

template <typename Root>
class ProtocolOwner final : public Owner {
public:
    // `alwaysEnabled`: the interface table, which has no switch.
    ProtocolOwner(bool createRoot, const char* tableName, int32_t protocolType, bool alwaysEnabled = false)
        : m_tableName(tableName), m_protocolType(protocolType), m_alwaysEnabled(alwaysEnabled)
    {
        if (createRoot) m_root = std::make_unique<Root>();
    }
    ~ProtocolOwner() override
    {
        if (m_root) ResetRoot();
    }

    Root* GetRoot() const { return m_root.get(); }

    bool IsEnabled() const override
    {
        if (m_alwaysEnabled) return true;
        if constexpr (requires(const Root& r) { r.IsEnabled(); }) {
            return m_root && m_root->IsEnabled();
        } else {
            return false;
        }
    }
    void GetIDPath(std::vector<uint32_t>& path) const override
    {
        path.clear();
        if (!m_root) return;
        EmProto_EComponentId id;
        m_root->GetComponentId(id);
        path = id.AsVector();
    }
    int32_t GetProtocolType() const override { return m_protocolType; }
    void ResetRoot() override
    {
        if (m_atDefaults) return;
        m_atDefaults = true;
        if (m_root) RootOps::ResetToDefaults(*m_root);
        m_statsEnabled = false;
    }
    void ClearPending() override { m_atDefaults = false; }
    EmProto_EArchive& SerializeOut(EmProto_EArchive& ar) override
    {
        if (!m_root) return ar;
        // An owned port shows only defaults, and keeps nothing else either.
        if (m_atDefaults || ApplicationOwned() == 1) {
            RootOps::ResetToDefaults(*m_root);
            m_statsEnabled = false;
        }
        RootOps::Write(*m_root, ar);
        return ar;
    }
    EmProto_EArchive& SerializeIn(EmProto_EArchive& ar) override
    {
        if (ApplicationOwned() == 1) {
            ResetRoot();
            return ar;
        }
        if (!m_root) return ar;
        RootOps::Read(*m_root, ar);
        m_atDefaults = false;
        return ar;
    }
    const std::string& GetTableName() const override { return m_tableName; }
    bool IsAtDefaults() const override { return m_atDefaults; }
    bool ApplyCommand(const ESingleCommand& command) override
    {
        return m_root ? RootOps::Apply(*m_root, command) : false;
    }
    bool GetStatsEnabled() const override
    {
        if (!m_root) return false;
        if constexpr (RootOps::PortValueFlag<Root>) {
            return m_root->GetPortValue();
        } else if constexpr (RootOps::StatsEnabledFlag<Root>) {
            return m_root->GetStatsEnabled();
        } else {
            return m_statsEnabled;
        }
    }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) override
    {
        if constexpr (requires(Root& r, const EmProto_EInterfaceTable* t) { r.SetInterfaceTable(t); }) {
            if (m_root) m_root->SetInterfaceTable(table);
        }
    }
    const void* RootKey() const override { return &kRootKey<Root>; }
    void* RootAddress() const override { return m_root.get(); }
    void SetStatsEnabled(bool enabled) override
    {
        if (!m_root) return;
        if constexpr (RootOps::PortValueFlag<Root>) {
            m_root->SetPortValue(enabled ? 1u : 0u);
        } else if constexpr (RootOps::StatsEnabledFlag<Root>) {
            m_root->SetStatsEnabled(enabled);
        } else {
            m_statsEnabled = enabled;
        }
    }

private:
    std::unique_ptr<Root> m_root;
    bool m_atDefaults = true;
    std::string m_tableName;
    int32_t m_protocolType;
    bool m_alwaysEnabled;
    bool m_statsEnabled = false;  // the flag of a root that keeps none itself
};

// The typed owner behind `owner` when its root is of class Root; null
// otherwise.
template <class Root>
ProtocolOwner<Root>* OwnerFor(Owner& owner)
{
    return owner.RootKey() == &kRootKey<Root> ? static_cast<ProtocolOwner<Root>*>(&owner) : nullptr;
}

}  // namespace ProtocolConfig
