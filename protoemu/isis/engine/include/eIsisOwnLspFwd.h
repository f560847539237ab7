// The names of the router's own fragments and of the tickets by which
// callers own their CLVs, for code that passes them by pointer or reference
// only; the classes themselves are in eISISOwnLsp.h.
#pragma once

#include <list>
#include <vector>

#include "eISISSubClvList.h"

class EIsisOwnLsp;
class EIsisOwnLspRun;
struct EIsisClvHandle;
struct EIsisClvRefs;
struct CircuitNeighborRecord;
struct InterfaceAddressItem;
struct RouteRangeSlice;
struct L2RangeItem;
struct InterestedVlanPiece;

using EIsisClvHandleList = std::vector<EIsisClvHandle*>;

// The records a handle names, in one word (a handle per CLV of every own
// LSP, most naming nothing).
template <class T>
using EIsisRefList = EIsisWordList<T>;

// The layer-2 range runs a CLV carries, by kind.
using EIsisL2RefList = EIsisRefList<L2RangeItem*>;

// The capability CLVs that carry a layer-2 record's pieces, in placement
// order.
using EISISCapabilityPlacements = std::list<EIsisClvHandle*>;
