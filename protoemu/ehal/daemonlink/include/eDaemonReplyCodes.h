// The texts of the return codes an OAM daemon puts in its replies to router
// and interface messages; `daemon` names it as the texts do ("TPOAMD").
#pragma once

#include <cstdint>
#include <string>

namespace EmProto_eHal {

inline std::string DaemonReplyCodeText(uint8_t code, bool router, const std::string& daemon)
{
    const std::string link = "PH<->" + daemon;
    switch (code) {
    case 1: return "Unknown " + link + " Msg Code";
    case 2: return "Unknown " + link + " Msg Subcode";
    case 3: return link + " Ov Msg Len Too Short";
    case 4: return link + "  Msg Len Too Short";
    case 16: return router ? "RtrMsg Unknown Rtr Index" : "IfMsg Unknown Rtr Index";
    case 17: return router ? "RtrMsg Rtr Index Exists" : "IfMsg Unknown IF Index";
    case 18:
        if (!router) return "IfMsg Unknown IF Id";
        break;
    case 19:
        if (!router) return "IfMsg IF Id Already Used";
        break;
    case 20:
        if (!router) return "IfMsg IF Id is Down";
        break;
    default: break;
    }
    return link + " Unclassified Error";
}

}  // namespace EmProto_eHal
