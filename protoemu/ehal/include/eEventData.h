// EEventData: the abstract payload of an engine event (and of the small
// command records the protocol server hands to a protocol handler). The
// per-protocol payload families derive from it.
#pragma once

#include <string>

class EEventData {
public:
    virtual ~EEventData() = 0;
    // A new heap copy, owned by the caller.
    virtual EEventData* Clone() const = 0;
    // The text for traces; empty unless a subclass has one.
    virtual std::string ToString() const { return std::string(); }

protected:
    EEventData() = default;
    EEventData(const EEventData&) = default;
    EEventData& operator=(const EEventData&) = default;
};

inline EEventData::~EEventData() = default;
