// What every item of an LDP list with a typed holder shares: its local ID,
// its holder (never copied), its ID path below the holder, and the walks of
// its field table (Self::Fields()) for the archive, edits, Swap and Reset.
// Self names its list's tag in its holder as kListId and writes its rows,
// its copy (the rows' Assign) and its assignment (copy and swap).
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eConfigTree.h"

class EmProto_EArchive;

namespace LDPConfig {

template <class Self, class Parent>
class ConfigLeaf : public EmProto_eHal::ConfigComponent2 {
public:
    uint32_t GetId() const { return m_localId; }
    // The lists' ID setter.
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const Parent* GetParent() const { return m_parent; }
    // The lists' parent hook: null keeps the parent, a component of another
    // class stores null; what was stored.
    const Parent* SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
        return m_parent;
    }
    // The holder's path (nothing without one), the list's tag, the ID.
    void GetIDPath(EmProto_EComponentId& path) const
    {
        EmProto_eHal::ConfigTree::BuildIDPath(m_parent, Self::kListId, m_localId, path);
    }

    // Every member the rows swap.
    void Swap(Self& other) { Self::Fields().Swap(Me(), other); }
    // Every member the rows reset back to a new object's value.
    void Reset() { Self::Fields().Reset(Me()); }
    // One edited field (the first id); false, nothing read, for an empty
    // path or an id the class does not edit.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Self::Fields().Edit(Me(), first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Self::Fields().Write(Me(), ar); }
    // An unknown version word is the class's serialise error.
    void SerializeIn(EmProto_EArchive& ar) { Self::Fields().Read(Me(), ar); }

protected:
    ConfigLeaf() = default;
    // The members are Self's rows to copy.
    ConfigLeaf(const ConfigLeaf&) : ConfigComponent2() {}
    ConfigLeaf& operator=(const ConfigLeaf&) { return *this; }
    ~ConfigLeaf() override = default;

    uint32_t m_localId = 0;
    const Parent* m_parent = nullptr;  // not owned

private:
    Self& Me() { return static_cast<Self&>(*this); }
    const Self& Me() const { return static_cast<const Self&>(*this); }
};

}  // namespace LDPConfig
