// EISISAreaAddressList: the area addresses of an emulated IS-IS router, in
// the order they were added; the adjacency engine and the link-state
// database walk it to build the area-address CLV (ISO 10589, 9.8).
#pragma once

#include <vector>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"

class EmProto_EArchive;

class EISISAreaAddressList
    : public EISISFieldRows<EISISAreaAddressList, EISISNoRowBase, kRowArchive | kRowSwap | kRowReset> {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionLegacy = 0x1101001;  // the same form

    using Addresses = std::vector<EmProto_EBlob>;
    using Iterator = Addresses::iterator;
    using ConstIterator = Addresses::const_iterator;

    EISISAreaAddressList() = default;
    explicit EISISAreaAddressList(const Addresses& addresses) : m_addresses(addresses) {}
    EISISAreaAddressList(const EISISAreaAddressList& other) = default;
    EISISAreaAddressList& operator=(const EISISAreaAddressList& other) = default;
    virtual ~EISISAreaAddressList() = default;

    virtual void Assign(const EISISAreaAddressList& other) { EmProto_eHal::CopyAndSwap(*this, other); }
    static const EmProto_eHal::ConfigFields<EISISAreaAddressList>& Fields();

    void Add(const EmProto_EBlob& address) { m_addresses.push_back(address); }
    bool Contains(const EmProto_EBlob& address) const;
    unsigned Count() const { return static_cast<unsigned>(m_addresses.size()); }
    Iterator Begin() { return m_addresses.begin(); }
    Iterator End() { return m_addresses.end(); }
    ConstIterator Begin() const { return m_addresses.begin(); }
    ConstIterator End() const { return m_addresses.end(); }
    Iterator Erase(Iterator it) { return m_addresses.erase(it); }

private:
    Addresses m_addresses;
};
