// The host message queue's forwarder, one of the imports of the library
// from the host that runs its port: a receive channel of the port, through
// which the IS-IS handler takes what the BGP side of the port hands over.
// The host provides the two calls; a process without them has no channel.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The queue address: host byte order, 12 bytes.
struct ovmq_addr_t {
    uint16_t kind;
    uint16_t zero1;
    uint32_t zero2;
    uint16_t zero3;
    uint16_t port;
};
static_assert(sizeof(ovmq_addr_t) == 12, "the queue address is 12 bytes");

typedef void (*ovmq_receive_cb)(ovmq_addr_t* from, ovmq_addr_t* to, uint8_t* message, size_t length, void* user);

// A handle above 0, or 0 when the queue refused.
int ovmq_forwarder_init(const ovmq_addr_t* address, ovmq_receive_cb receive, void* user) __attribute__((weak));
void ovmq_forwarder_shutdown(int handle) __attribute__((weak));
}
