// The type-58 sender the simulated topologies' BGP-LS reports go through.
#include "eBgpLsNsm.h"
#include "eISISNSMMessageHandler.h"

int EISISNSMMessageHandler::SendBgpLsData(ov_bgp_ls_info_context& context, uint32_t id, const std::string& name,
                                          const uint8_t* data, uint16_t dataLength, uint8_t kind,
                                          uint8_t protocolId, uint8_t action)
{
    uint8_t message[kMessageSize];
    const int total = ov_bgp_ls_data_mesg_build(message, static_cast<uint8_t>(m_portNumber), &context, id,
                                                name.c_str(), data, dataLength, kind, protocolId, action);
    if (total < 0) {
        context.attributes.clear();
        context.nlris.clear();
        return kRefused;
    }
    return SentToNSM(message, total - kHeaderSize, kBgpLsData);
}
