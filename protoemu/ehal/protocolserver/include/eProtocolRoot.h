// EProtocolRoot: a protocol's configuration root as the protocol server
// holds it, whatever the root's class. The server asks a root only what
// every root answers (its table name, its switch, its own path) and gives it
// the port's interface table; everything else about a root is its
// protocol's, reached through the typed look-ups each protocol provides.
//
// Lock: each held root comes with a lock of its own. An engine that reads
// its root from threads of its own takes it; the protocol's table applier
// takes it around the applies, and the server around the interface-table
// update. The other roots are changed without it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "eComponentId.h"
#include "ePortable.h"

class EmProto_EInterfaceTable;

class EProtocolRoot {
public:
    EProtocolRoot() = default;
    EProtocolRoot(const EProtocolRoot&) = delete;
    EProtocolRoot& operator=(const EProtocolRoot&) = delete;
    virtual ~EProtocolRoot() = default;

    // The name table messages address the root by.
    virtual const std::string& GetTableName() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetInterfaceTable(const EmProto_EInterfaceTable* table) = 0;
    // The root's own id path (empty for most roots).
    virtual void GetComponentId(EmProto_EComponentId& path) const = 0;
    // Back to the defaults of a newly built root, for the roots that reset
    // with their server; the others keep their configuration.
    virtual void ResetToDefaults() {}

    EmProto_ELock& GetLock() { return m_lock; }

private:
    EmProto_ELock m_lock;  // guards the root against its protocol's engine threads
};

// The held form of a root of class Root: the server's view of it above, the
// root itself for its protocol.
template <class Root>
class EProtocolRootFor final : public EProtocolRoot {
public:
    explicit EProtocolRootFor(std::unique_ptr<Root> root) : m_root(std::move(root)) {}

    Root& Get() { return *m_root; }
    const Root& Get() const { return *m_root; }

    const std::string& GetTableName() const override
    {
        if constexpr (requires { m_root->GetTableName(); }) {
            return m_root->GetTableName();
        } else {
            return m_root->GetName();
        }
    }
    bool IsEnabled() const override { return m_root->IsEnabled(); }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) override { m_root->SetInterfaceTable(table); }
    void GetComponentId(EmProto_EComponentId& path) const override { m_root->GetComponentId(path); }
    void ResetToDefaults() override
    {
        if constexpr (requires { m_root->ResetToDefaults(); }) {
            m_root->ResetToDefaults();
        }
    }

private:
    std::unique_ptr<Root> m_root;
};

// A root of class Root, newly built, as the server holds it.
template <class Root, class... Args>
std::unique_ptr<EProtocolRoot> EmProto_MakeRoot(Args&&... args)
{
    return std::make_unique<EProtocolRootFor<Root>>(std::make_unique<Root>(std::forward<Args>(args)...));
}

// The root of class Root that `root` holds; null when it holds another class.
template <class Root>
Root* EmProto_RootOf(EProtocolRoot* root)
{
    auto* held = dynamic_cast<EProtocolRootFor<Root>*>(root);
    return held != nullptr ? &held->Get() : nullptr;
}
