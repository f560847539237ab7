// The code points of the sub-CLVs the layer-2, router-capability and BIER
// CLVs carry: one table per context (the CLV or sub-CLV that holds them),
// one row per code. The classes' own codes, the router capability's reader
// and the round-trip test read these rows.
#pragma once

#include <cstdint>

#include "eCodePointTable.h"

class EGenericTlvField;
class EISISClvRouterCapability;
struct EISISSubClvCodePoints;

namespace EISISClvRows {

using SubTlvRow = ECodePoint::Row<EGenericTlvField>;
using SubTlvTable = ECodePoint::Table<SubTlvRow>;

// The SID/label inside an SR capability range and an SR local block.
const SubTlvTable& SidLabelSubClvs();
// The sub-CLVs of the port capability (143).
const SubTlvTable& PortCapabilitySubClvs();
// The sub-CLVs of the MT-aware port capability (144).
const SubTlvTable& MtAwareCapabilitySubClvs();
// The group sub-CLVs of the group address CLV (142).
const SubTlvTable& GroupAddressSubClvs();
// The TRILL and SPB sub-CLVs of an extended IS reachability entry.
const SubTlvTable& Layer2IsReachSubClvs();
// The sub-sub-CLVs of a BIER info sub-CLV.
const SubTlvTable& BierSubSubClvs();

// A row of the router capability: besides the element operations, which
// received sub-CLVs it recognises and how the CLV takes one in.
struct RouterCapSubOps : ECodePoint::ElementOps<EGenericTlvField> {
    // True when a received sub-CLV of `type` with a value of `length`
    // bytes is the row's under the CLV's codes.
    bool (*recognises)(uint32_t type, uint32_t length, const EISISSubClvCodePoints& codes);
    // Takes the received sub-CLV at `position` into the CLV; false: the CLV
    // keeps it raw. Null: the CLV holds no element of the row's class and
    // always keeps it raw.
    bool (*take)(EISISClvRouterCapability& clv, const EmProto_EBlob& blob, uint32_t position);
};
using RouterCapSubRow = ECodePoint::Row<EGenericTlvField, RouterCapSubOps>;
using RouterCapSubTable = ECodePoint::Table<RouterCapSubRow>;

// The sub-CLVs of the router capability (242).
const RouterCapSubTable& RouterCapabilitySubClvs();

// The row a received sub-CLV of the router capability is taken by: null
// when none recognises it, or when it is the flexible-algorithm definition
// (`flexAlgo` set), whose class is not a sub-CLV element of its own.
const RouterCapSubRow* RouterCapabilityRowFor(uint32_t type, uint32_t length, const EISISSubClvCodePoints& codes,
                                              bool& flexAlgo);

// The code of a sub-CLV class: its row's in the table `Rows()` returns.
template <class T, auto Rows>
uint32_t SubClvCode()
{
    return ECodePoint::RowOfClass<T, Rows>().code;
}

// The code of a class in the table of its context.
template <class T>
uint32_t RouterCapCode()
{
    return SubClvCode<T, &RouterCapabilitySubClvs>();
}
template <class T>
uint32_t SidLabelCode()
{
    return SubClvCode<T, &SidLabelSubClvs>();
}
template <class T>
uint32_t PortCapCode()
{
    return SubClvCode<T, &PortCapabilitySubClvs>();
}
template <class T>
uint32_t MtAwareCapCode()
{
    return SubClvCode<T, &MtAwareCapabilitySubClvs>();
}
template <class T>
uint32_t GroupAddressCode()
{
    return SubClvCode<T, &GroupAddressSubClvs>();
}
template <class T>
uint32_t Layer2IsReachCode()
{
    return SubClvCode<T, &Layer2IsReachSubClvs>();
}
template <class T>
uint32_t BierSubCode()
{
    return SubClvCode<T, &BierSubSubClvs>();
}

}  // namespace EISISClvRows
