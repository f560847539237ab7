// The stand-in host's message queue forwarder (ovmq_forwarder_init and
// ovmq_forwarder_shutdown), with what tests read and send through it.
#pragma once

#include <cstdint>
#include <vector>

#include "ovmqForwarder.h"

namespace EmProto_SimHost {

int ForwarderCount();
// The address of a channel open for the port.
bool ForwarderOpen(uint16_t port, ovmq_addr_t& address);
// Hands the message to every channel of the port; how many took it.
int DeliverToForwarders(uint16_t port, std::vector<uint8_t> message);

}  // namespace EmProto_SimHost
