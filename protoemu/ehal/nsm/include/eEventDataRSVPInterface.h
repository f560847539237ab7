// EEventDataRSVPInterface: an interface the RSVP-TE handler learned from
// NSM, handed to its engine.
#pragma once

#include <string>

#include "eEventData.h"
#include "eNSMInterface.h"

// Carries one interface record as an event, holding its own copy so that neither the sender's
// record nor the receiver's is tied to the event's lifetime. Clone allocates a new event that the
// caller must take over. The receiver gets the record through GetInterface, which overwrites its
// argument.
class EEventDataRSVPInterface : public EEventData {
public:
    EEventDataRSVPInterface() = default;
    explicit EEventDataRSVPInterface(const ENSMInterface& interface) : m_interface(interface) {}
    EEventDataRSVPInterface(const EEventDataRSVPInterface& other) = default;
    EEventDataRSVPInterface& operator=(const EEventDataRSVPInterface& other) = default;
    ~EEventDataRSVPInterface() override = default;

    EEventData* Clone() const override { return new EEventDataRSVPInterface(*this); }
    // " Interface Index =<system index>\n".
    std::string ToString() const override
    {
        return " Interface Index =" + std::to_string(m_interface.GetSystemIndex()) + "\n";
    }
    void GetInterface(ENSMInterface& out) const { out = m_interface; }

private:
    ENSMInterface m_interface;
};
