// ENSMInterface: what a protocol handler keeps of one interface that the
// NSM server reported: names and indexes of the link messages, hardware
// address, the address of the address messages, the tag pairs, and the
// configuration objects that use the interface. Ordered by interface
// index, then name, so that the two identify an entry in a handler's set.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eNSMCodec.h"

class ENSMInterface {
public:
    ENSMInterface() { Clear(); }
    ENSMInterface(const ENSMInterface& other) : ENSMInterface() { Assign(other); }
    ENSMInterface& operator=(const ENSMInterface& other)
    {
        Assign(other);
        return *this;
    }
    ~ENSMInterface() = default;

    // Numbers, flags, pairs and users back to empty; the strings stay.
    void Clear();
    void Assign(const ENSMInterface& other);
    bool operator<(const ENSMInterface& other) const;

    void SetSystemName(const std::string& name) { m_systemName = name; }
    const std::string& GetSystemName() const { return m_systemName; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetIfIndex(int32_t index) { m_ifIndex = index; }
    int32_t GetIfIndex() const { return m_ifIndex; }
    void SetLinkValue(int32_t value) { m_linkValue = value; }
    int32_t GetLinkValue() const { return m_linkValue; }
    void SetSystemIndex(int32_t index) { m_systemIndex = index; }
    int32_t GetSystemIndex() const { return m_systemIndex; }
    void SetAddress(const std::string& address) { m_address = address; }
    const std::string& GetAddress() const { return m_address; }
    void SetPrefixLength(int32_t length) { m_prefixLength = length; }
    int32_t GetPrefixLength() const { return m_prefixLength; }
    void SetAddressFlags(unsigned char flags) { m_addressFlags = flags; }
    unsigned char GetAddressFlags() const { return m_addressFlags; }
    unsigned char GetFirstFlag() const { return m_flag1; }
    void SetFirstFlag(unsigned char flag) { m_flag1 = flag; }
    unsigned char GetSecondFlag() const { return m_flag2; }
    void SetSecondFlag(unsigned char flag) { m_flag2 = flag; }
    const std::string& GetHardwareAddress() const { return m_hardwareAddress; }
    int32_t GetHardwareAddressLength() const { return m_hardwareAddressLength; }
    void SetHardwareType(int32_t type) { m_hardwareType = type; }
    int32_t GetHardwareType() const { return m_hardwareType; }

    // Only for hardware type 1 (Ethernet): the bytes as "xx:xx:..." text.
    void SetHardwareAddress(const unsigned char* bytes, int length, int hardwareType);
    void SetTagPairs(unsigned char count, const nsm_tag_pair* pairs);
    const nsm_tag_pair* GetTagPairs(unsigned char& count) const;
    static bool TagPairsEqual(const ENSMInterface& a, const ENSMInterface& b);

    void AddUser(const EmProto_EComponentId& user) { m_users.push_back(user); }
    bool HasUser(const std::vector<uint32_t>& path) const;
    const std::list<EmProto_EComponentId>& GetUsers() const { return m_users; }

    // Name, index, system name (TLV 12), link value (TLV 3), hardware
    // address (TLV 8) and tag pairs (TLV 13) of a decoded link message.
    void FillFromLink(const nsm_msg_link& link);

private:
    std::string m_systemName;
    std::string m_name;
    int32_t m_ifIndex;
    unsigned char m_flag1;
    unsigned char m_flag2;
    std::string m_hardwareAddress;
    int32_t m_hardwareAddressLength;
    int32_t m_hardwareType;
    std::string m_address;
    int32_t m_prefixLength;
    unsigned char m_addressFlags;  // bit 0: an address is known
    std::vector<nsm_tag_pair> m_tagPairs;
    int32_t m_systemIndex;
    int32_t m_linkValue;
    std::list<EmProto_EComponentId> m_users;
};
