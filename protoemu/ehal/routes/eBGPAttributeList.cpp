#include "eBGPAttributeList.h"

#include <list>
#include <vector>

#include "eArchive.h"

EBGPAttributeList::EBGPAttributeList() : Map(nullptr)
{
    Reset();
}

EBGPAttributeList::EBGPAttributeList(const EBGPAttributeList& other) : Map(other, nullptr) {}

EBGPAttributeList& EBGPAttributeList::operator=(const EBGPAttributeList& other)
{
    if (this != &other) Map::operator=(other);
    return *this;
}

void EBGPAttributeList::Reset()
{
    Clear();
    // One working attribute: each new type code resets it, enabled included.
    EBGPAttribute a;
    a.SetOrigin(0);
    a.SetEnabled(true);
    AddCopy(a);
    const unsigned char zero[4] = {};
    a.SetNextHop(EmProto_EBlob(zero, 4));
    a.SetEnabled(true);
    AddCopy(a);
    a.SetMultiExitDisc(0);
    AddCopy(a);
    a.SetLocalPref(0);
    AddCopy(a);
}

bool EBGPAttributeList::AddAttribute(const EBGPAttribute& attribute)
{
    RemoveAttributeOfType(attribute.GetTypeCode());
    AddCopy(attribute);
    return true;
}

uint32_t EBGPAttributeList::AddAttributeGetID(const EBGPAttribute& attribute)
{
    auto it = AddCopy(attribute);
    return it == End() ? 0 : GetIDAt(it);
}

bool EBGPAttributeList::RemoveAttribute(const EBGPAttribute& attribute)
{
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->IsEqual(attribute)) return Erase(it);
    }
    return false;
}

bool EBGPAttributeList::RemoveAttributeOfType(uint8_t code)
{
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->GetTypeCode() == code) return Erase(it);
    }
    return false;
}

bool EBGPAttributeList::HasAttribute(const EBGPAttribute& attribute) const
{
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->IsEqual(attribute)) return true;
    }
    return false;
}

bool EBGPAttributeList::IsPresentAndEnabled(const EBGPAttribute& attribute) const
{
    return HasAttribute(attribute) && attribute.IsEnabled();
}

bool EBGPAttributeList::GetAttribute(uint8_t code, EBGPAttribute& out) const
{
    const EBGPAttribute* found = FindAttributeOfType(code);
    if (!found) {
        out.SetTypeCode(code);
        return false;
    }
    out = *found;
    return true;
}

EBGPAttribute* EBGPAttributeList::FindAttributeOfType(uint8_t code)
{
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->GetTypeCode() == code) return GetItem(it);
    }
    return nullptr;
}

const EBGPAttribute* EBGPAttributeList::FindAttributeOfType(uint8_t code) const
{
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->GetTypeCode() == code) return GetItem(it);
    }
    return nullptr;
}

bool EBGPAttributeList::IsAttributeOfTypeEnabled(uint8_t code) const
{
    const EBGPAttribute* found = FindAttributeOfType(code);
    return found && found->IsEnabled();
}

bool EBGPAttributeList::operator==(const EBGPAttributeList& other) const
{
    if (Size() != other.Size()) return false;
    for (auto it = Begin(); it != End(); ++it) {
        if (!other.HasAttribute(*GetItem(it))) return false;
    }
    return true;
}

void EBGPAttributeList::MergeASPaths()
{
    std::vector<uint32_t> paths;
    for (auto it = Begin(); it != End(); ++it) {
        if (GetItem(it)->GetTypeCode() == EBGPAttribute::kAsPath) paths.push_back(it->first);
    }
    if (paths.size() < 2) return;

    EBGPAttribute kept(*GetByID(paths.front()));
    for (size_t i = 1; i < paths.size(); ++i) {
        const EBGPAttribute* later = GetByID(paths[i]);
        for (uint8_t type : {EBGPASSegment::kAsSet, EBGPASSegment::kAsSequence, EBGPASSegment::kAsConfedSequence}) {
            if (kept.HasNonEmptySegmentOfType(type)) continue;
            // Only segments of this type are replaced: an empty stand-in
            // keeps the type it stands in for.
            EBGPASSegment theirs;
            theirs.SetType(type);
            later->FindSegmentOfType(type, theirs);
            kept.ReplaceSegmentsOfType(theirs);
        }
    }
    for (size_t i = 1; i < paths.size(); ++i) EraseByID(paths[i]);
    ModifyByID(paths.front(), kept);
}

void EBGPAttributeList::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    Map::SerializeOut(ar);
}

void EBGPAttributeList::SerializeIn(EmProto_EArchive& ar)
{
    const int version = static_cast<int>(ar.GetUnsigned());
    if (version == kVersion) {
        Map::SerializeIn(ar);
    } else if (version == kVersionList) {
        std::list<EBGPAttribute> attributes;
        ::SerializeIn(ar, attributes);
        Clear();
        for (const EBGPAttribute& attribute : attributes) AddCopy(attribute);
    } else {
        EMPROTO_SERIALIZE_ERROR("EBGPAttributeList::SerializeIn");
    }
    MergeASPaths();
}
