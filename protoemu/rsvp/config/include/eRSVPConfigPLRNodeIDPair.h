// ERSVPConfigPLRNodeIDPair: one (PLR ID, Avoid Node ID) pair of a DETOUR
// object (RFC 4090, section 4.2). A head range keeps an ordered list of them;
// the two addresses need not share a family.
#pragma once

#include <list>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigRows.h"

class ERSVPConfigPLRNodeIDPair : public ERSVPConfigRows::ArchivedRows<ERSVPConfigPLRNodeIDPair> {
public:
    static constexpr int kVersion = 1;

    ERSVPConfigPLRNodeIDPair() = default;
    ERSVPConfigPLRNodeIDPair(const EmProto_EIPAddress& plrId, const EmProto_EIPAddress& avoidNodeId)
        : m_plrId(plrId), m_avoidNodeId(avoidNodeId)
    {
    }

    bool operator==(const ERSVPConfigPLRNodeIDPair& other) const
    {
        return m_plrId == other.m_plrId && m_avoidNodeId == other.m_avoidNodeId;
    }

    const EmProto_EIPAddress& GetPlrId() const { return m_plrId; }
    void SetPlrId(const EmProto_EIPAddress& address) { m_plrId = address; }
    const EmProto_EIPAddress& GetAvoidNodeId() const { return m_avoidNodeId; }
    void SetAvoidNodeId(const EmProto_EIPAddress& address) { m_avoidNodeId = address; }

    static const EmProto_eHal::ConfigFields<ERSVPConfigPLRNodeIDPair>& Fields();

private:
    EmProto_EIPAddress m_plrId;        // the point of local repair
    EmProto_EIPAddress m_avoidNodeId;  // the node the detour avoids
};

using ERSVPConfigPLRNodeIDPairList = std::list<ERSVPConfigPLRNodeIDPair>;
