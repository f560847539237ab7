// EBGPNeighborRange: what the older BGP route ranges need of the neighbour
// range that owns them: its ID path, its kind (internal or external peer)
// and its address. The BGP configuration model derives its neighbour ranges
// from this.
#pragma once

#include <cstdint>
#include <vector>

#include "eIPAddress.h"

class EBGPNeighborRange {
public:
    enum Type : int { kUnknown = 0, kInternal = 1, kExternal = 2 };

    EBGPNeighborRange() = default;
    EBGPNeighborRange(const EBGPNeighborRange&) = default;
    EBGPNeighborRange& operator=(const EBGPNeighborRange&) = default;
    virtual ~EBGPNeighborRange() = default;

    virtual void Reset() { m_address = EmProto_EIPAddress(); }
    virtual void Assign(const EBGPNeighborRange& other) { m_address = other.m_address; }
    virtual void GetIDPath(std::vector<uint32_t>& path) const { path.clear(); }
    virtual int GetType() const { return kUnknown; }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }

private:
    EmProto_EIPAddress m_address;  // the peer address; next hop of routes that follow the peer
};

class EBGPInternalNeighborRange : public EBGPNeighborRange {
public:
    int GetType() const override { return kInternal; }
};

class EBGPExternalNeighborRange : public EBGPNeighborRange {
public:
    int GetType() const override { return kExternal; }
};
