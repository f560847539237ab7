#include "eMultipleInterfaceTableHooks.h"

void EmProto_EMultipleInterfaceTableHooks::AddHooks(const char* name, const HooksPtr& hooks)
{
    if (!name || !hooks) {
        return;
    }
    m_registry.emplace(name, hooks);
}

EmProto_EMultipleInterfaceTableHooks::HooksPtr EmProto_EMultipleInterfaceTableHooks::FindHooks(const char* name) const
{
    if (!name) {
        return HooksPtr();
    }
    auto it = m_registry.find(name);
    return it == m_registry.end() ? HooksPtr() : it->second;
}

void EmProto_EMultipleInterfaceTableHooks::RemoveHooks(const char* name)
{
    if (name) {
        m_registry.erase(name);
    }
}
