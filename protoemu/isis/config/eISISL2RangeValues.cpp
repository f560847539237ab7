#include "eISISL2RangeValues.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "eArchive.h"
#include "eISISTopologyArchive.h"

namespace {

uint16_t OneToMax(uint32_t value, uint32_t max)
{
    return static_cast<uint16_t>(std::clamp<uint32_t>(value, 1, max));
}

}  // namespace

void EISISL2TopologyRangeValues::SetTopologyId(uint32_t id)
{
    topologyId = static_cast<uint16_t>(std::min(id, kMaxTopologyId));
    if (id == 0) enabled = true;
}

void EISISL2TopologyRangeValues::SetCount(uint32_t value)
{
    count = OneToMax(value, kMaxTopologyId);
}

void EISISL2TopologyRangeValues::SetValue5(uint32_t value)
{
    value5 = OneToMax(value, kMax16);
}

void EISISL2TopologyRangeValues::SetValue6(uint32_t value)
{
    value6 = OneToMax(value, kMaxValue6);
}

void EISISL2TopologyRangeValues::SetValue7(uint32_t value)
{
    value7 = OneToMax(value, kMaxTopologyId);
}

void EISISL2TopologyRangeValues::SetValue8(uint32_t value)
{
    value8 = static_cast<uint16_t>(std::min(value, kMax16));
}

void EISISL2TopologyRangeValues::SetValue9(uint32_t value)
{
    value9 = OneToMax(value, kMax16);
}

namespace {

using Values = EISISL2TopologyRangeValues;
// The archived members, in order.
using ArchivedParts = EISISTopologyArchive::PartList<&Values::enabled, &Values::topologyId, &Values::count,
                                                     &Values::value5, &Values::value6, &Values::value7, &Values::value8,
                                                     &Values::value9>;

}  // namespace

void EISISL2TopologyRangeValues::SerializeOut(EmProto_EArchive& ar) const
{
    ArchivedParts::Write(ar, *this);
}

void EISISL2TopologyRangeValues::SerializeIn(EmProto_EArchive& ar)
{
    ArchivedParts::Read(ar, *this);
}

void EISISL2BooleanParams::Set(uint32_t& params, unsigned bit, bool value, unsigned highest, const char* function)
{
    if (bit > highest) throw std::runtime_error(std::string(function) + "(Bit position referenced is out-of-range.)");
    if (value) {
        params |= 1u << bit;
    } else {
        params &= ~(1u << bit);
    }
}

bool EISISL2BooleanParams::Get(uint32_t params, unsigned bit, unsigned highest, const char* function)
{
    if (bit > highest) throw std::runtime_error(std::string(function) + "(Bit position referenced is out-of-range.)");
    return (params & (1u << bit)) != 0;
}

void EISISL2BooleanParams::Write(EmProto_EArchive& ar, uint32_t params, unsigned highest)
{
    for (unsigned bit = 0; bit <= highest; ++bit) ar << ((params & (1u << bit)) != 0);
}

uint32_t EISISL2BooleanParams::Read(EmProto_EArchive& ar, unsigned highest)
{
    uint32_t params = 0;
    for (unsigned bit = 0; bit <= highest; ++bit) {
        if (EmProto_ReadFromArchive<bool>(ar)) params |= 1u << bit;
    }
    return params;
}
