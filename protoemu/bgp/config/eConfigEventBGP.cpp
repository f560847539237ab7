#include "eConfigEventBGP.h"

#include <iterator>

namespace EmProto_eHal {

void ConfigEventBGP::Clear()
{
    m_filterChanged = false;
    m_capabilitiesChanged = false;
    m_addedFilter.clear();
    m_removedFilter.clear();
    m_addedCapabilities.clear();
    m_removedCapabilities.clear();
    Base::Clear();
}

void ConfigEventBGP::Assign(const ConfigEventBGP& other)
{
    if (&other == this) {
        return;
    }
    m_filterChanged = other.m_filterChanged;
    m_addedFilter = other.m_addedFilter;
    m_removedFilter = other.m_removedFilter;
    m_capabilitiesChanged = other.m_capabilitiesChanged;
    m_addedCapabilities = other.m_addedCapabilities;
    m_removedCapabilities = other.m_removedCapabilities;
    Base::Assign(other);
}

namespace {

// Takes out of `removed` every family that the walk of `added` accounts
// for; with `unicastRule`, a removed unicast family is also accounted for
// by an added unicast family of the same AFI (which stays added).
void CancelFamilies(FamilyList& added, FamilyList& removed, bool unicastRule)
{
    for (auto r = removed.begin(); r != removed.end();) {
        bool dropR = false;
        for (auto a = added.begin(); a != added.end(); ++a) {
            if (*a == *r) {
                added.erase(a);
                dropR = true;
                break;
            }
            if (unicastRule && a->GetAfi() == r->GetAfi() && a->GetSafi() == 1 && r->GetSafi() == 1) {
                dropR = true;
                break;
            }
        }
        r = dropR ? removed.erase(r) : std::next(r);
    }
}

}  // namespace

void ConfigEventBGP::SetFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies)
{
    m_addedFilter = newFamilies;
    m_removedFilter = oldFamilies;
    CancelFamilies(m_addedFilter, m_removedFilter, true);
    if (!m_addedFilter.empty() || !m_removedFilter.empty()) {
        m_filterChanged = true;
    }
}

void ConfigEventBGP::SetCapabilitiesFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies)
{
    m_addedCapabilities = newFamilies;
    m_removedCapabilities = oldFamilies;
    CancelFamilies(m_addedCapabilities, m_removedCapabilities, false);
    if (!m_addedCapabilities.empty() || !m_removedCapabilities.empty()) {
        m_capabilitiesChanged = true;
    }
}

}  // namespace EmProto_eHal
