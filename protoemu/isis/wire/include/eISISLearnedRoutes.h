// What an emulated IS-IS router reports to a client as learned: routes,
// multicast groups and MAC reachability from received LSPs, RBridge and SPB
// node summaries, learned MAC addresses and TRILL ping results, and the
// container that carries them in an archive.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eIsisLspId.h"
#include "eMACAddress.h"

struct EISISLearnedIPGroup {
    uint16_t topology = 0;  // or VLAN
    EmProto_EIPAddress group;
    std::vector<EmProto_EIPAddress> sources;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedIPGroup>& Fields();
};

struct EISISLearnedIPGroupLsp {
    EIsisLspId lspId;
    uint32_t ageSeconds = 0;
    uint32_t lspValue = 0;
    std::string hostName;
    std::vector<EISISLearnedIPGroup> groups;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedIPGroupLsp>& Fields();
};

struct EISISLearnedMACGroup {
    uint16_t topology = 0;  // or VLAN
    EmProto_EMACAddress groupMac;
    std::vector<EmProto_EMACAddress> sources;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedMACGroup>& Fields();
};

struct EISISLearnedMACGroupLsp {
    EIsisLspId lspId;
    uint32_t ageSeconds = 0;
    uint32_t lspValue = 0;
    std::string hostName;
    std::vector<EISISLearnedMACGroup> groups;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedMACGroupLsp>& Fields();
};

struct EISISLearnedMACReachability {
    static constexpr int kVersion = 17829889;

    EIsisLspId lspId;
    uint32_t ageSeconds = 0;
    std::string hostName;
    uint16_t topology = 0;
    EmProto_EMACAddress mac;
    uint32_t lspValue = 0;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedMACReachability>& Fields();
};

struct EISISLearnedRBridge {
    static constexpr uint8_t kBroadcastRoot = 1;
    static constexpr uint8_t kMulticastRoot = 2;
    static constexpr uint8_t kRBridge = 4;

    uint32_t ageSeconds = 0;
    EmProto_EMACAddress systemId;
    uint32_t lspValue = 0;
    std::string hostName;
    uint32_t hostNameValue = 0;
    bool hostNameValuePresent = false;
    uint32_t furtherValue = 0;
    uint16_t values[5] = {0, 0, 0, 0, 0};  // the nickname first
    uint16_t vlan = 0;
    uint8_t role = 0;
    bool tableFlag = false;
    bool valuesPresent = false;  // of the second, fourth and fifth values

    std::string GetRoleText() const;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedRBridge>& Fields();
};

struct EISISLearnedSPBNode {
    uint32_t ageSeconds = 0;
    EmProto_EMACAddress systemId;
    uint32_t typeValue = 0;
    std::string hostName;
    uint32_t hostNameValue = 0;
    EmProto_EMACAddress secondMac;
    std::string firstHex;
    std::string secondHex;
    uint32_t values[5] = {0, 0, 0, 0, 0};
    bool flags[5] = {false, false, false, false, false};  // the last: host-name value present

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedSPBNode>& Fields();
};

struct EISISLearnedRoute {
    EmProto_EIPMaskedAddress prefix;
    uint32_t metric = 0;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedRoute>& Fields();
};

struct EISISLearnedRouteLsp {
    EIsisLspId lspId;
    uint32_t ageSeconds = 0;
    uint32_t lspValue = 0;
    uint32_t level = 0;  // 1 or 2
    std::string hostName;
    std::vector<EISISLearnedRoute> routes;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedRouteLsp>& Fields();
};

class EISISLearnedTRILLPingInfo {
public:
    static constexpr int kVersion = 1;

    virtual ~EISISLearnedTRILLPingInfo() = default;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from a new record.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EISISLearnedTRILLPingInfo>& Fields();

    int32_t sourceNickname = 0;
    uint16_t destinationNickname = 0;
    bool reply = false;  // answered by an echo reply
    int32_t sequence = 0;
    uint16_t type0Value = 0;
    uint16_t type1Value = 0;
    uint16_t type3Value = 1;
    uint16_t type2Value = 1;
    uint16_t type4Value = 1500;
    uint8_t hopCount = 0;
    uint32_t roundTripMs = 0;  // 0: no answer
};

class EISISLearnedInfo {
public:
    static constexpr uint32_t kIPv4Groups = 0x01;
    static constexpr uint32_t kIPv6Groups = 0x02;
    static constexpr uint32_t kMACGroups = 0x04;
    static constexpr uint32_t kRBridges = 0x08;
    static constexpr uint32_t kIPv4Routes = 0x10;
    static constexpr uint32_t kIPv6Routes = 0x20;
    static constexpr uint32_t kSPBNodes = 0x40;
    static constexpr uint32_t kMACReachability = 0x80;

    EISISLearnedInfo() = default;
    EISISLearnedInfo(const EISISLearnedInfo& other) { CopyFrom(other); }
    EISISLearnedInfo& operator=(const EISISLearnedInfo& other)
    {
        if (&other != this) CopyFrom(other);
        return *this;
    }

    void Clear();
    void ClearPings();
    void SetPath(const EmProto_EComponentId& path);
    EmProto_EComponentId GetPath() const;
    bool MatchesPath(const EmProto_EComponentId& path) const;

    void SetIPv4Groups(const std::vector<EISISLearnedIPGroupLsp>& items);
    void SetIPv6Groups(const std::vector<EISISLearnedIPGroupLsp>& items);
    void SetMACGroups(const std::vector<EISISLearnedMACGroupLsp>& items);
    void SetMACReachability(const std::vector<EISISLearnedMACReachability>& items);
    void SetRBridges(const std::vector<EISISLearnedRBridge>& items);
    void SetSPBNodes(const std::vector<EISISLearnedSPBNode>& items);
    void SetIPv4Routes(const std::vector<EISISLearnedRouteLsp>& items);
    void SetIPv6Routes(const std::vector<EISISLearnedRouteLsp>& items);
    void SetMACAddresses(const std::vector<EmProto_EMACAddress>& items);
    void SetPings(const std::vector<EISISLearnedTRILLPingInfo>& items);

    // Records of every list but the MAC addresses.
    unsigned Count() const;
    // Records of the list of one kind bit; 0 for any other value.
    unsigned CountOfKind(uint32_t kind) const;

    std::vector<EISISLearnedIPGroupLsp> GetIPv4Groups() const;
    std::vector<EISISLearnedRouteLsp> GetIPv4Routes() const;
    std::vector<EISISLearnedRouteLsp> GetIPv6Routes() const;
    std::vector<EISISLearnedTRILLPingInfo> GetPings() const;

    void SerializeOut(EmProto_EArchive& ar) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Fields().Write(*this, ar);
    }
    // Every list replaced, the pings too.
    void SerializeIn(EmProto_EArchive& ar)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EISISLearnedInfo>& Fields();

private:
    void CopyFrom(const EISISLearnedInfo& other)
    {
        std::scoped_lock both(m_lock, other.m_lock);
        Fields().Assign(*this, other);
    }

    std::vector<EISISLearnedIPGroupLsp> m_ipv4Groups;
    std::vector<EISISLearnedIPGroupLsp> m_ipv6Groups;
    std::vector<EISISLearnedMACReachability> m_macReachability;
    std::vector<EISISLearnedMACGroupLsp> m_macGroups;
    std::vector<EISISLearnedRBridge> m_rbridges;
    std::vector<EISISLearnedSPBNode> m_spbNodes;
    std::vector<EISISLearnedRouteLsp> m_ipv4Routes;
    std::vector<EISISLearnedRouteLsp> m_ipv6Routes;
    std::vector<EmProto_EMACAddress> m_macAddresses;
    std::vector<EISISLearnedTRILLPingInfo> m_pings;
    mutable std::mutex m_lock;  // guards every field
    EmProto_EComponentId m_path;
    uint8_t m_byte1 = 0;
    uint8_t m_byte2 = 0;
};
