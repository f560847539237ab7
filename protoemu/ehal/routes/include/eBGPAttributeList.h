// EBGPAttributeList: the path attributes of one route range, kept by ID in a
// typed map whose parent is the owning route range; at most one attribute
// per type code as the route range uses it.
#pragma once

#include <cstdint>

#include "eBGPAttribute.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EBGPRouteRange;

class EBGPAttributeList : public EmProto_EUniqueIDMap<EBGPAttribute, const EBGPRouteRange*> {
public:
    using Map = EmProto_EUniqueIDMap<EBGPAttribute, const EBGPRouteRange*>;

    static constexpr int kVersion = 0x11201112;
    static constexpr int kVersionList = 0x11201111;

    // Holds the default attributes.
    EBGPAttributeList();
    EBGPAttributeList(const EBGPAttributeList& other);
    EBGPAttributeList& operator=(const EBGPAttributeList& other);
    ~EBGPAttributeList() override = default;

    // Empties the list and adds ORIGIN IGP and NEXT_HOP 0.0.0.0 (enabled),
    // MULTI_EXIT_DISC 0 and LOCAL_PREF 0 (disabled).
    void Reset();

    // Replaces the attribute of the same type code.
    bool AddAttribute(const EBGPAttribute& attribute);
    // Adds a copy; its new ID, 0 when the map refuses it.
    uint32_t AddAttributeGetID(const EBGPAttribute& attribute);
    bool RemoveAttribute(const EBGPAttribute& attribute);
    bool RemoveAttributeOfType(uint8_t code);
    bool EraseAttribute(uint32_t id) { return EraseByID(id); }
    bool ModifyAttribute(uint32_t id, const EBGPAttribute& attribute) { return ModifyByID(id, attribute); }
    unsigned GetAttributeCount() const { return Size(); }

    bool HasAttribute(const EBGPAttribute& attribute) const;
    // The given attribute's own enabled flag when an equal one is present.
    bool IsPresentAndEnabled(const EBGPAttribute& attribute) const;
    // Copies the first attribute of the code into out; otherwise gives out
    // that type code and returns false.
    bool GetAttribute(uint8_t code, EBGPAttribute& out) const;
    EBGPAttribute* FindAttributeOfType(uint8_t code);
    const EBGPAttribute* FindAttributeOfType(uint8_t code) const;
    bool HasAttributeOfType(uint8_t code) const { return FindAttributeOfType(code) != nullptr; }
    bool IsAttributeOfTypeEnabled(uint8_t code) const;

    // Same size, and every attribute here has an equal one there.
    bool operator==(const EBGPAttributeList& other) const;
    bool operator!=(const EBGPAttributeList& other) const { return !(*this == other); }

    // Folds every AS_PATH attribute after the first into the first.
    void MergeASPaths();

    void SerializeOut(EmProto_EArchive& ar) const override;
    void SerializeIn(EmProto_EArchive& ar) override;
};
