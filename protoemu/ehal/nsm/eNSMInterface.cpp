/*
 * Holds what NSM reports about one network interface and turns a decoded link message into that
 * record. FillFromLink is the way in from the wire; it hands the hardware address and the tag
 * pairs to their setters, which put them into the stored form. The remaining methods copy, order
 * and compare such records.
 */
#include "eNSMInterface.h"

#include <cstdio>

void ENSMInterface::Clear()
{
    m_ifIndex = 0;
    m_flag1 = 0;
    m_flag2 = 0;
    m_hardwareAddressLength = 0;
    m_hardwareType = 0;
    m_prefixLength = 0;
    m_addressFlags = 0;
    m_tagPairs.clear();
    m_systemIndex = 0;
    m_linkValue = 0;
    m_users.clear();
}

void ENSMInterface::Assign(const ENSMInterface& other)
{
    if (this == &other) {
        return;
    }
    m_systemName = other.m_systemName;
    m_name = other.m_name;
    m_ifIndex = other.m_ifIndex;
    m_flag1 = other.m_flag1;
    m_flag2 = other.m_flag2;
    m_hardwareAddress = other.m_hardwareAddress;
    m_hardwareAddressLength = other.m_hardwareAddressLength;
    m_hardwareType = other.m_hardwareType;
    m_address = other.m_address;
    m_prefixLength = other.m_prefixLength;
    m_addressFlags = other.m_addressFlags;
    m_tagPairs = other.m_tagPairs;
    m_systemIndex = other.m_systemIndex;
    m_linkValue = other.m_linkValue;
    m_users = other.m_users;
}

// The index decides and the name only breaks a tie: index 3 "b" sorts before index 5 "a". Two
// records with the same index and name are equivalent here, whatever their other fields hold.
bool ENSMInterface::operator<(const ENSMInterface& other) const
{
    if (m_ifIndex != other.m_ifIndex) {
        return m_ifIndex < other.m_ifIndex;
    }
    return m_name < other.m_name;
}

// Any hardware type but 1 leaves the stored address as it was. The bytes 00 1b 2c become
// "00:1b:2c".
void ENSMInterface::SetHardwareAddress(const unsigned char* bytes, int length, int hardwareType)
{
    if (hardwareType != 1) {
        return;
    }
    std::string text;
    // Room for a colon, two hex digits and the terminating zero.
    char pair[4];
    for (int i = 0; bytes != nullptr && i < length; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02x" : ":%02x", bytes[i]);
        text += pair;
    }
    m_hardwareAddress = text;
    m_hardwareType = 1;
    m_hardwareAddressLength = length;
}

void ENSMInterface::SetTagPairs(unsigned char count, const nsm_tag_pair* pairs)
{
    m_tagPairs.clear();
    if (pairs != nullptr) {
        m_tagPairs.assign(pairs, pairs + count);
    }
}

// The pointer leads into the vector, so it holds only until the pairs are next set, cleared or
// assigned.
const nsm_tag_pair* ENSMInterface::GetTagPairs(unsigned char& count) const
{
    count = static_cast<unsigned char>(m_tagPairs.size());
    return m_tagPairs.data();
}

// Order counts: the same pairs in another sequence are unequal.
bool ENSMInterface::TagPairsEqual(const ENSMInterface& a, const ENSMInterface& b)
{
    if (a.m_tagPairs.size() != b.m_tagPairs.size()) {
        return false;
    }
    for (size_t i = 0; i < a.m_tagPairs.size(); ++i) {
        if (a.m_tagPairs[i].first != b.m_tagPairs[i].first || a.m_tagPairs[i].second != b.m_tagPairs[i].second) {
            return false;
        }
    }
    return true;
}

bool ENSMInterface::HasUser(const std::vector<uint32_t>& path) const
{
    for (const EmProto_EComponentId& user : m_users) {
        if (user.AsVector() == path) {
            return true;
        }
    }
    return false;
}

// Fields behind a presence bit keep their earlier value when the bit is clear; the names'
// counterpart m_name, both indexes and the tag pairs are overwritten by every link.
void ENSMInterface::FillFromLink(const nsm_msg_link& link)
{
    m_name = ov_nsm_interface_name(link.name);
    m_ifIndex = static_cast<int32_t>(link.id);
    m_systemIndex = static_cast<int32_t>(link.system_ifindex);
    if (link.presence & kNsmLinkSystemName) {
        m_systemName = ov_nsm_link_system_name(link);
    }
    if (link.presence & kNsmLinkValue) {
        m_linkValue = static_cast<int32_t>(link.value3);
    }
    if (link.presence & kNsmLinkHardware) {
        SetHardwareAddress(link.hw_addr, static_cast<int>(link.hw_len), link.hw_type);
    }
    SetTagPairs(link.pair_count, link.pairs);
}
