// EEventData: the abstract payload of every event of the library (the
// payload a state-machine event carries to an in-process engine, and the
// command records the protocol server hands to a protocol handler).
#pragma once

#include <string>

class EEventData {
public:
    virtual ~EEventData() = 0;
    // A new heap copy, owned by the caller.
    virtual EEventData* Clone() const = 0;
    // Text for traces; empty unless a subclass has its own.
    virtual std::string ToString() const { return std::string(); }

protected:
    EEventData() = default;
    EEventData(const EEventData&) = default;
    EEventData& operator=(const EEventData&) = default;
};

inline EEventData::~EEventData() = default;
