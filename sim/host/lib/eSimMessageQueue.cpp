// The host message queue's forwarder as the stand-in host gives it: each
// channel opened is kept with its address and receive callback, and a test
// or tool delivers a message to every channel of a port.
#include "eSimMessageQueue.h"

#include <map>
#include <mutex>

namespace {

struct Channel {
    ovmq_addr_t address;
    ovmq_receive_cb receive;
    void* user;
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::map<int, Channel>& Channels()
{
    static auto* channels = new std::map<int, Channel>();
    return *channels;
}

int g_nextHandle = 1;

}  // namespace

extern "C" int ovmq_forwarder_init(const ovmq_addr_t* address, ovmq_receive_cb receive, void* user)
{
    if (address == nullptr || receive == nullptr) return 0;
    std::lock_guard<std::mutex> guard(Lock());
    const int handle = g_nextHandle++;
    Channels()[handle] = Channel{*address, receive, user};
    return handle;
}

extern "C" void ovmq_forwarder_shutdown(int handle)
{
    std::lock_guard<std::mutex> guard(Lock());
    Channels().erase(handle);
}

namespace EmProto_SimHost {

int ForwarderCount()
{
    std::lock_guard<std::mutex> guard(Lock());
    return static_cast<int>(Channels().size());
}

bool ForwarderOpen(uint16_t port, ovmq_addr_t& address)
{
    std::lock_guard<std::mutex> guard(Lock());
    for (const auto& [handle, channel] : Channels()) {
        if (channel.address.port == port) {
            address = channel.address;
            return true;
        }
    }
    return false;
}

int DeliverToForwarders(uint16_t port, std::vector<uint8_t> message)
{
    std::vector<Channel> targets;
    {
        std::lock_guard<std::mutex> guard(Lock());
        for (const auto& [handle, channel] : Channels()) {
            if (channel.address.port == port) targets.push_back(channel);
        }
    }
    for (Channel& c : targets) {
        c.receive(nullptr, &c.address, message.data(), message.size(), c.user);
    }
    return static_cast<int>(targets.size());
}

}  // namespace EmProto_SimHost
