// ERSVPConfigP2MPEROSEROSubObjectList: one hop between the first and the
// last hop of the ERO or SERO of a source-to-leaf sub-LSP (RFC 4875,
// section 4.2), with the layout and archive form of an ERO item.
#pragma once

#include <vector>

#include "eRSVPConfigEROItem.h"
#include "eRSVPConfigRows.h"

class ERSVPConfigP2MPEROSEROSubObjectList
    : public ERSVPConfigRows::ArchivedRows<ERSVPConfigP2MPEROSEROSubObjectList, ERSVPConfigHop> {
public:
    static constexpr const char* kReadFunction = "ERSVPConfigP2MPEROSEROSubObjectList::SerializeIn";

    static const EmProto_eHal::ConfigFields<ERSVPConfigP2MPEROSEROSubObjectList>& Fields()
    {
        return HopFields<ERSVPConfigP2MPEROSEROSubObjectList>();
    }
};

using ERSVPConfigP2MPSubObjects = std::vector<ERSVPConfigP2MPEROSEROSubObjectList>;
