#include "eMLDDaemonStandIn.h"

#include <sys/stat.h>

#include <fstream>

#include "ov_wire_mld.h"

namespace EmProto_Sim {

const StandInProtocol& MldStandInProtocol()
{
    // Built once, on the first call, and shared by later callers; the reference stays valid until
    // the program ends.
    static const StandInProtocol protocol{
        "mldd",
        OV_APP_MLD,
        {
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_ESTABLISH, "establish", 0},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_START, "start", 0},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_STOP, "stop", 0},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_FLUSH, "flush", 0},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_RATE_CONTROL, "rate control", OV_MLD_RATE_LEN},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_REPORT_TYPE, "report type", OV_MLD_BYTE_LEN},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_LEAVE_ON_STOP, "leave on stop", OV_MLD_BYTE_LEN},
            {OV_MLD_TYPE_GLOBAL, OV_MLD_GLOBAL_FLAGS, "global flags", OV_MLD_FLAGS_LEN},
            {OV_MLD_TYPE_HOST, OV_MLD_HOST_SET, "host", OV_MLD_HOST_LEN},
            {OV_MLD_TYPE_HOST, OV_MLD_HOST_DELETE, "host delete", OV_MLD_HOST_DELETE_LEN},
            {OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_SET, "router", OV_MLD_RTR_LEN},
            {OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_DELETE, "router delete", OV_MLD_RTR_DELETE_LEN},
            {OV_MLD_TYPE_ROUTER, OV_MLD_ROUTER_LEARNED, "learned information", OV_MLD_LREQ_LEN, 0, -1,
             OV_MLD_LREQ_CLIENT},
            {OV_MLD_TYPE_GROUP_RANGE, OV_MLD_RANGE_ADD, "group range add", OV_MLD_GR_LEN, OV_MLD_SE_LEN,
             OV_MLD_GR_SOURCE_COUNT},
            {OV_MLD_TYPE_GROUP_RANGE, OV_MLD_RANGE_UPDATE, "group range update", OV_MLD_GR_LEN, OV_MLD_SE_LEN,
             OV_MLD_GR_SOURCE_COUNT},
            {OV_MLD_TYPE_GROUP_RANGE, OV_MLD_RANGE_DELETE, "group range delete", OV_MLD_GR_DELETE_LEN},
            {OV_MLD_TYPE_SOURCE_LIST, OV_MLD_SOURCES_SET, "source list", OV_MLD_SL_LEN, OV_MLD_SE_LEN,
             OV_MLD_SL_COUNT},
            {OV_MLD_TYPE_SOURCE_LIST, OV_MLD_SOURCES_LEAVE, "source list leave", OV_MLD_SL_LEN, OV_MLD_SE_LEN,
             OV_MLD_SL_COUNT},
            {OV_MLD_TYPE_SOURCE_LIST, OV_MLD_SOURCES_JOIN, "source list join", OV_MLD_SL_LEN, OV_MLD_SE_LEN,
             OV_MLD_SL_COUNT},
        }};
    return protocol;
}


bool InstallMlddScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::vector<std::string>& answers)
{
    std::string options;
    // Each answer is quoted as one shell word because it ends up in start.sh, where a space in a
    // file's path would otherwise split it. With no answers the options stay empty.
    for (const std::string& answer : answers) options += " --answer " + ShellQuoted(answer);
    return InstallStandInScripts(root, name, binary, port, options, "mldd");
}

}  // namespace EmProto_Sim
