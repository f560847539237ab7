// EConfigChildRef: the parent pointer and local ID of an object kept in a
// child list of a configuration object, with the two members a unique-ID map
// binds (SetParent and SetID) and the ID path they give. Parent is a class
// with an ID-path builder, GetIDPath or else GetComponentId.
#pragma once

#include <cstdint>

#include "eComponentId.h"

template <class Parent>
class EConfigChildRef {
public:
    EConfigChildRef() = default;

    const Parent* GetParent() const { return m_parent; }
    void SetParent(const Parent* parent) { m_parent = parent; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetID(uint32_t id)
    {
        m_localId = id;
        return true;
    }

    // The parent's own path (empty without a parent), then the list index and
    // the local ID.
    void GetComponentId(EmProto_EComponentId& path, uint32_t listIndex) const
    {
        MakeComponentId(m_parent, listIndex, m_localId, path);
    }

    // The same path for any object kept under `parent` in list `listIndex`.
    static void MakeComponentId(const Parent* parent, uint32_t listIndex, uint32_t localId, EmProto_EComponentId& path)
    {
        path.Clear();
        if (parent != nullptr) {
            if constexpr (requires { parent->GetIDPath(path); }) {
                parent->GetIDPath(path);
            } else {
                parent->GetComponentId(path);
            }
        }
        path.Append(listIndex);
        path.Append(localId);
    }

private:
    const Parent* m_parent = nullptr;  // not owned
    uint32_t m_localId = 0;
};
