// The configuration event of RSVP-TE: a command the server applied to the
// RSVP-TE root, the root, and whether the pairs it addressed stayed as the
// running neighbours were built from.
#pragma once

#include "eConfigEvent.h"

class ERSVPServer;

namespace EmProto_eHal {

// The RSVP-TE event also says whether a modify or edit of neighbour pairs
// left every addressed pair as it was in what the running neighbour is built
// from: the handler then keeps the neighbour and passes it only the hello and
// refresh-reduction switches.
class ConfigEventRSVP : public EmProto_ConfigEventFor<ConfigEventRSVP, ERSVPServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventRSVP, ERSVPServer>;

    ConfigEventRSVP() { Clear(); }
    explicit ConfigEventRSVP(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventRSVP(const ConfigEventRSVP& other) = default;
    using Base::operator=;
    ConfigEventRSVP& operator=(const ConfigEventRSVP& other)
    {
        Assign(other);
        return *this;
    }

    void Clear() override
    {
        m_pairUnchanged = false;
        Base::Clear();
    }
    void Assign(const ConfigEventRSVP& other) override
    {
        if (&other == this) {
            return;
        }
        m_pairUnchanged = other.m_pairUnchanged;
        Base::Assign(other);
    }

    bool IsPairUnchanged() const { return m_pairUnchanged; }
    void SetPairUnchanged(bool unchanged) { m_pairUnchanged = unchanged; }

private:
    bool m_pairUnchanged = false;
};

}  // namespace EmProto_eHal
