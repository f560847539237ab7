// ERSVPConfigP2MPEROSEROSubObjectList: one hop between the first and the
// last hop of the ERO or SERO of a source-to-leaf sub-LSP (RFC 4875,
// section 4.2), with the layout and archive form of an ERO item.
#pragma once

#include <vector>

#include "eRSVPConfigEROItem.h"

class ERSVPConfigP2MPEROSEROSubObjectList : public ERSVPConfigHop {
public:
    static constexpr const char* kReadFunction = "ERSVPConfigP2MPEROSEROSubObjectList::SerializeIn";

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ERSVPConfigP2MPEROSEROSubObjectList>& Fields()
    {
        return HopFields<ERSVPConfigP2MPEROSEROSubObjectList>();
    }
};

using ERSVPConfigP2MPSubObjects = std::vector<ERSVPConfigP2MPEROSEROSubObjectList>;
