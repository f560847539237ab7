// DETOUR (class 63, C-Type 7; RFC 4090, section 4.2): the (PLR ID, avoid
// node ID) pairs of a detour LSP, from the pairs configured on a tunnel
// head range.
#pragma once

#include <memory>

#include "eRSVPConfigPLRNodeIDPair.h"
#include "eRSVPObject.h"

namespace ERSVP {

class ObjDetour : public ObjectOf<ObjDetour, Object, CopyRule::kSameClass> {
public:
    static constexpr uint32_t kPairLength = 8;  // two IPv4 addresses

    ObjDetour() : ObjectOf(kClassDetour, 7) {}

    uint32_t GetLength() const override;
    uint32_t Encode(EmProto_EBlob& blob, uint32_t pos) const override;
    // Whole pairs of the body; a shorter rest is not a pair.
    uint32_t Decode(const EmProto_EBlob& blob, uint32_t pos) override;
    bool IsLengthValid() const override { return true; }
    std::string GetName() const override { return "Detour"; }
    std::string ToString() const override;

    const ERSVPConfigPLRNodeIDPairList& GetPairs() const { return m_pairs; }
    void SetPairs(const ERSVPConfigPLRNodeIDPairList& pairs) { m_pairs = pairs; }

private:
    ERSVPConfigPLRNodeIDPairList m_pairs;  // PLR ID, then avoid node ID
};

template <class Slot>
bool TakeDetour(ObjectList& list, Slot& holder)
{
    return TakeFirstOf(holder, list);
}

}  // namespace ERSVP
