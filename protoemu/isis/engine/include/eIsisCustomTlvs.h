// EIsisCustomTlvs: the custom TLVs of the router in one level's database:
// each configured TLV placed in the router's own LSP, in the LSPs of the
// nodes of its grids, or in its hellos, with every copy recorded so that
// a removed TLV or grid takes its copies along. It is a part the database
// is made of; the LSP assembly is the database's.
//
// Threads: the dispatcher thread of the database only (configuration
// events and the rebuild of the own LSPs); no lock of its own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIsisLspId.h"
#include "eIsisOwnLspFwd.h"

class EISISLinkStateDB;
class EISISRouter;
class EISISRouterCustomTLVs;
class EISISServer;

// A custom TLV of the router, with every copy placed (one entry per copy).
struct CustomTlvRecord {
    EmProto_EComponentId componentId;
    uint16_t type = 0;
    uint16_t length = 0;
    EmProto_EBlob value;
    bool inHello = false;
    bool inOwnLsp = false;
    bool inGridLsps = false;
    std::vector<std::pair<EIsisRouterId, EIsisClvHandle*>> placements;
};
// The node ids of a grid that takes custom TLVs: start + step x (row x columns + column).
struct CustomTlvGrid {
    EIsisRouterId startSystemId;
    EIsisRouterId systemIdStep;
    uint32_t rows = 0;
    uint32_t columns = 0;
    EmProto_EComponentId componentId;  // of the grid; its entry goes with the grid
};

class EIsisCustomTlvs {
public:
    explicit EIsisCustomTlvs(EISISLinkStateDB& database) : db(database) {}
    EIsisCustomTlvs(const EIsisCustomTlvs&) = delete;
    EIsisCustomTlvs& operator=(const EIsisCustomTlvs&) = delete;

    // Custom TLVs of the router in the own LSP and the grid nodes' LSPs.
    void AddCustomTlv(const EIsisRouterId& owner, const EISISRouterCustomTLVs& object);
    void AddCustomTlvToLsp(const EIsisRouterId& systemId, CustomTlvRecord& record);
    void AddCustomTlvToGrids(CustomTlvRecord& record);
    void AddCustomTlvToGrid(CustomTlvRecord& record, const CustomTlvGrid& grid);
    // A removed grid's nodes take no further copies.
    void ForgetCustomTlvGrid(const EmProto_EComponentId& gridId);
    void RemoveCustomTlv(const EmProto_EComponentId& path);
    void ForgetCustomTlvCopies(const EIsisRouterId& systemId);
    void ForgetCustomTlvs();
    void AddCustomTlvs(const EISISRouter& router, const EIsisRouterId& owner);
    void AddConfiguredCustomTlv(EISISServer* server, const EmProto_EComponentId& path);
    void MarkHellosStale();
    // The router's custom TLVs (owned) and the grids that take copies.
    std::vector<CustomTlvRecord*> customTlvRecords;
    std::vector<CustomTlvGrid> customTlvGrids;

private:
    EISISLinkStateDB& db;
};
