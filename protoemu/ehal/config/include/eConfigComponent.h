// The base classes of every configuration tree node. ConfigComponent carries
// the common node state (enabled flag, name, local ID, parent) and the
// operations tree walks and host field edits rely on; ConfigComponent2 is the
// stateless base of the older configuration classes that keep their own
// state but share the same archive prefix. Both derive from eObjectBase,
// which has no state but a fixed archive part of its own.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class EmProto_EArchive;
class EmProto_EComponentId;

namespace EmProto_eHal {

// A host field edit addresses a field by a list of 32-bit field IDs; each
// node consumes the first ID it knows and hands the rest to a sub-object.
using FieldPath = std::vector<uint32_t>;
using FieldIterator = FieldPath::const_iterator;


class eObjectBase {
public:
    static constexpr int kVersion = 3;

    eObjectBase() = default;
    eObjectBase(const eObjectBase&) {}
    eObjectBase& operator=(const eObjectBase&) { return *this; }

    // Version 3, an unsigned 0 and an empty list of integer pairs.
    static void SerializeBaseOut(EmProto_EArchive& ar);
    // Accepts versions 2 and 3 and discards what it reads.
    static void SerializeBaseIn(EmProto_EArchive& ar);
};

// Told of every SetEnabled of the node that holds it.
class ConfigEnabledListener {
public:
    virtual ~ConfigEnabledListener() = default;
    virtual void OnEnabledChanged(bool enabled) = 0;
};

class ConfigComponent : public eObjectBase {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kFieldName = 1;

    ConfigComponent() = default;
    // Takes enabled flag, name and local ID; never the parent or listener.
    ConfigComponent(const ConfigComponent& other);
    ConfigComponent& operator=(const ConfigComponent& other) { return AssignComponentPart(other); }
    virtual ~ConfigComponent();

    virtual void SetEnabled(bool enabled);
    virtual void GetIDPath(EmProto_EComponentId& path) const;
    virtual void CollectChildren(std::list<ConfigComponent*>& children) const;
    virtual std::string GetRootName() const;
    virtual bool IsList() const { return false; }
    // Field ID 1 is the name; derived classes handle their own IDs first and
    // pass the rest here. False (nothing read) for an empty or unknown path.
    virtual bool ProcessEdit(FieldIterator first, FieldIterator last, EmProto_EArchive& ar);
    virtual std::string ToString() const;

    bool IsEnabled() const { return m_enabled; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    const ConfigComponent* GetParent() const { return m_parent; }
    void SetParentComponent(const ConfigComponent* parent) { m_parent = parent; }

    // Copies enabled flag, name and local ID; parent and listener stay.
    ConfigComponent& AssignComponentPart(const ConfigComponent& other);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

protected:
    void SetEnabledListener(std::shared_ptr<ConfigEnabledListener> listener) { m_listener = std::move(listener); }

private:
    const ConfigComponent* m_parent = nullptr;  // not owned; null at a root
    bool m_enabled = false;
    uint32_t m_localId = 0;  // given by the parent's map
    std::string m_name;
    std::shared_ptr<ConfigEnabledListener> m_listener;
};

class ConfigComponent2 : public eObjectBase {
public:
    static constexpr int kVersion = 3;

    ConfigComponent2() = default;
    ConfigComponent2(const ConfigComponent2&) = default;
    ConfigComponent2& operator=(const ConfigComponent2&) = default;
    virtual ~ConfigComponent2();

    // The component prefix with placeholders: false, "", 0.
    void SerializeOut(EmProto_EArchive& ar) const;
    // Reads the prefix (versions 2 and 3) and discards its values.
    void SerializeIn(EmProto_EArchive& ar);
};

}  // namespace EmProto_eHal
