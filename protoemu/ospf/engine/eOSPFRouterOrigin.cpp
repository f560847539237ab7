/*
 * Holds state that several members, identified by plain pointers, share under one lock: links and
 * extended-link blobs per interface, and instances keyed by area and slot. A member joins with a
 * callback, and recording an instance calls the callbacks of the other members. A member that has
 * been called is not called again until it reports through Taken or joins anew. Each contribution
 * carries the member that set it, so a departing member removes only its own.
 */
#include "eOSPFRouterOrigin.h"

void EOSPFRouterOrigin::Join(const void* member, uint32_t interfaceId, std::function<void()> changed)
{
    Guard guard(m_lock);
    Member& m = m_members[member];
    m.interfaceId = interfaceId;
    m.changed = std::move(changed);
    // Joining again with the same pointer overwrites the old entry and makes the member due for a
    // call again.
    m.told = false;
}

void EOSPFRouterOrigin::Leave(const void* member)
{
    Guard guard(m_lock);
    m_members.erase(member);
    // An engine that took an interface over (a restart) has replaced the
    // contribution already; that one stays.
    for (auto it = m_links.begin(); it != m_links.end();) {
        it = it->second.member == member ? m_links.erase(it) : std::next(it);
    }
    for (auto it = m_extendedLinks.begin(); it != m_extendedLinks.end();) {
        it = it->second.member == member ? m_extendedLinks.erase(it) : std::next(it);
    }
}

// Rearms the callback: the next Record by another member reaches this one again. An unknown member
// is ignored.
void EOSPFRouterOrigin::Taken(const void* member)
{
    Guard guard(m_lock);
    auto it = m_members.find(member);
    if (it != m_members.end()) {
        it->second.told = false;
    }
}

std::size_t EOSPFRouterOrigin::GetMemberCount()
{
    Guard guard(m_lock);
    return m_members.size();
}

void EOSPFRouterOrigin::SetOwnLinks(const void* member, uint32_t interfaceId, std::vector<Link> links)
{
    Guard guard(m_lock);
    m_links[interfaceId] = Contribution<std::vector<Link>>{member, std::move(links)};
}

std::optional<std::vector<EOSPFRouterOrigin::Link>> EOSPFRouterOrigin::GetOwnLinks(uint32_t interfaceId)
{
    Guard guard(m_lock);
    auto it = m_links.find(interfaceId);
    if (it == m_links.end()) {
        return std::nullopt;
    }
    return it->second.value;
}

void EOSPFRouterOrigin::SetOwnExtendedLinks(const void* member, uint32_t interfaceId, EmProto_EBlob tlvs)
{
    Guard guard(m_lock);
    m_extendedLinks[interfaceId] = Contribution<EmProto_EBlob>{member, std::move(tlvs)};
}

std::optional<EmProto_EBlob> EOSPFRouterOrigin::GetOwnExtendedLinks(uint32_t interfaceId)
{
    Guard guard(m_lock);
    auto it = m_extendedLinks.find(interfaceId);
    if (it == m_extendedLinks.end()) {
        return std::nullopt;
    }
    return it->second.value;
}

const EOSPFRouterOrigin::Instance* EOSPFRouterOrigin::Find(uint32_t area, Slot slot)
{
    Guard guard(m_lock);
    auto it = m_instances.find({area, static_cast<int>(slot)});
    // Null means that nothing has been recorded for this area and slot.
    return it == m_instances.end() ? nullptr : &it->second;
}

void EOSPFRouterOrigin::Record(const void* member, uint32_t area, Slot slot, Instance instance)
{
    Guard guard(m_lock);
    instance.by = member;
    m_instances[{area, static_cast<int>(slot)}] = std::move(instance);
    for (auto& [key, m] : m_members) {
        if (key == member || m.told || !m.changed) {
            continue;
        }
        // Set before the call, so three records in a row call a member once until it answers with
        // Taken. The callbacks run while the lock is held.
        m.told = true;
        m.changed();
    }
}
