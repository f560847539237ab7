// EIsisInterfaceAddresses: the interface addresses of the router's own
// LSPs in one level's database: each IS-IS interface's addresses in
// interface-address CLVs (132, 232) and their prefixes in reachability
// CLVs (128, 135, 236, 237), one record per interface; the addresses and
// areas the engines learn; and the interface's removal. It is a part the
// database is made of; the records (interfaceAddressEntries) and the LSP
// assembly are the database's.
//
// Threads: the dispatcher thread of the database only; no lock of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eISISClvPrefix.h"
#include "eIsisOwnLspFwd.h"

class EISISLinkStateDB;
class EISISStateMachine;
class EIsisLSP;
class ELSInterface;
struct InterfaceAddressRecord;

class EIsisInterfaceAddresses {
public:
    explicit EIsisInterfaceAddresses(EISISLinkStateDB& database) : db(database) {}
    EIsisInterfaceAddresses(const EIsisInterfaceAddresses&) = delete;
    EIsisInterfaceAddresses& operator=(const EIsisInterfaceAddresses&) = delete;

    // An address an engine learned for its interface (the configured
    // interface; the caller holds the configuration lock) joins the
    // interface-address records of the router's LSPs.
    void AddInterfaceAddress(const EIsisRouterId& systemId, const ELSInterface& iface,
                             const EmProto_EIPAddress& address, uint8_t prefixLength);
    // An area the circuit adopted from a neighbour (auto-adjust) goes into
    // the LSP of every system the router originates.
    void AddAutoAdjustedArea(EISISStateMachine& circuit, const EmProto_EBlob& area);
    // The store for a CSNP, every own entry's encoding brought up to date.
    std::vector<EIsisLSP> SnapshotLspStore(bool isMgroup);
    // The addresses of one IS-IS interface into the router's LSP (its
    // interface-table item's, else its own).
    void AddConnectedInterface(const EIsisRouterId& systemId, const ELSInterface* iface);
    // One address of a record: into an interface-address CLV (132, 232) and
    // its prefix into a reachability CLV (128, 135, 236, 237), each one with
    // room or a new one.
    void AddInterfaceIp(const EIsisRouterId& systemId, InterfaceAddressRecord& record,
                        const EmProto_EIPAddress& address, uint8_t prefixLength, const ELSInterface& iface);
    // The interface's engine of this level stops and its addresses leave
    // the LSPs: kSuccess; kInterfaceNotFound when it advertised none. The
    // request is answered either way.
    int RemoveInterface(const EmProto_EComponentId& path);
    std::vector<InterfaceAddressRecord*>::iterator FindInterfaceRecord(const EmProto_EComponentId& key);
    // The interface's record, made (and `made` set) when it has none.
    InterfaceAddressRecord* NewInterfaceRecord(const ELSInterface& iface, bool& made);
    // The first interface CLV of the type that takes one more entry of
    // this size (address CLVs, or reachability CLVs); each handle is looked
    // at once per search.
    EIsisClvHandle* FindInterfaceClvWithRoom(uint32_t type, uint32_t entrySize, bool reachability);
    // The item leaves the handle's CLV (rebuilt, or withdrawn with the
    // handle when it was the last).
    void ReleaseInterfaceClvRef(EIsisClvHandle*& handle, InterfaceAddressItem* item, bool reachability);
    // Frees the records (their handles go with the fragments).
    void ReleaseInterfaceRecords();

private:
    EISISLinkStateDB& db;
};
