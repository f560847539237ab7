#include "eSimPacketLayer.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "eProtocolLayers.h"

namespace {

using EmProto_SimHost::PacketLayer::ListenerInfo;
using EmProto_SimHost::PacketLayer::SentFrame;

// Sockets of wire listeners lie far above the process's descriptors.
constexpr int32_t kFirstWireSocket = 1 << 20;
constexpr unsigned kMacLength = 6;
constexpr unsigned kEthernetAddresses = 12;
constexpr unsigned kLlcOffset = 14;  // behind the addresses and the 802.3 length
constexpr unsigned kMinimumFrame = 60;
constexpr unsigned kMaximumFrame = 1514 + 4;  // a VLAN tag's worth more
const unsigned char kLlc[3] = {0xFE, 0xFE, 0x03};
// ISO 10589 8.4.8, RFC 8202: the group addresses of IS-IS frames.
const unsigned char kAllL1[kMacLength] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x14};
const unsigned char kAllL2[kMacLength] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x15};
const unsigned char kAllIs[kMacLength] = {0x09, 0x00, 0x2B, 0x00, 0x00, 0x05};
const unsigned char kInstanceL1[kMacLength] = {0x01, 0x00, 0x5E, 0x90, 0x00, 0x02};
const unsigned char kInstanceL2[kMacLength] = {0x01, 0x00, 0x5E, 0x90, 0x00, 0x03};

struct WireInterface {
    std::string segment;
    unsigned char mac[kMacLength] = {};
};

struct Listener {
    ListenerInfo info;
    EPortCallbacks::PacketReceiveFn receive = nullptr;
    // Held while the receive entry runs, so that a listener taken away is
    // never called afterwards; recursive because a receiver may send at
    // once and be answered in the same thread.
    std::recursive_mutex deliveryLock;
    bool active = true;  // guarded by deliveryLock
    bool device = false;
    int fd = -1;
    unsigned char mac[kMacLength] = {};  // the interface's own address
    std::atomic<bool> stop{false};
    std::thread reader;

    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    // A listener the port never took away ends with the process.
    ~Listener()
    {
        stop = true;
        if (reader.joinable()) reader.join();
        if (fd >= 0) close(fd);
    }
};
using ListenerRef = std::shared_ptr<Listener>;

std::mutex g_packetLayerLock;  // guards the four below and g_nextWireSocket
std::map<std::string, WireInterface> g_wire;
std::vector<ListenerRef> g_listeners;
std::vector<SentFrame> g_sent;
bool g_refuse = false;
int32_t g_nextWireSocket = kFirstWireSocket;

bool SameListenerMac(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, kMacLength) == 0; }

bool ListenerHears(const Listener& l, const unsigned char* destination)
{
    if ((destination[0] & 1) == 0) return SameListenerMac(destination, l.mac);
    switch (l.info.kind) {
    case 1:
    case 4: return !SameListenerMac(destination, kAllL2) && !SameListenerMac(destination, kInstanceL2);
    case 2:
    case 5: return !SameListenerMac(destination, kAllL1) && !SameListenerMac(destination, kInstanceL1);
    default: return true;
    }
}

void DeliverToListener(Listener& l, const unsigned char* frame, int32_t length, const unsigned char* source)
{
    std::lock_guard<std::recursive_mutex> guard(l.deliveryLock);
    if (l.active && l.receive != nullptr) l.receive(l.info.listener, frame, length, source);
}

// The reader of a device listener: 802.3 frames carrying the OSI LLC
// header, without those the socket itself sent.
void ReadListenerDevice(Listener* l)
{
    std::vector<unsigned char> buffer(65536);
    while (!l->stop.load()) {
        pollfd p{l->fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        sockaddr_ll from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(l->fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                                   &fromLength);
        if (n < static_cast<ssize_t>(kLlcOffset + sizeof kLlc) || from.sll_pkttype == PACKET_OUTGOING) continue;
        const uint16_t typeOrLength = static_cast<uint16_t>(buffer[12] << 8 | buffer[13]);
        if (typeOrLength > 1500 || std::memcmp(buffer.data() + kLlcOffset, kLlc, sizeof kLlc) != 0) continue;
        if (!ListenerHears(*l, buffer.data())) continue;
        DeliverToListener(*l, buffer.data() + kLlcOffset, static_cast<int32_t>(n - kLlcOffset), buffer.data() + kMacLength);
    }
}

bool OpenListenerDevice(Listener& l)
{
    const unsigned index = if_nametoindex(l.info.name.c_str());
    if (index == 0) return false;
    l.fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (l.fd < 0) return false;
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(index);
    ifreq request{};
    std::strncpy(request.ifr_name, l.info.name.c_str(), IFNAMSIZ - 1);
    if (bind(l.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ioctl(l.fd, SIOCGIFHWADDR, &request) != 0) {
        close(l.fd);
        l.fd = -1;
        return false;
    }
    std::memcpy(l.mac, request.ifr_hwaddr.sa_data, kMacLength);
    for (const unsigned char* group : {kAllL1, kAllL2, kAllIs, kInstanceL1, kInstanceL2}) {
        packet_mreq membership{};
        membership.mr_ifindex = static_cast<int>(index);
        membership.mr_type = PACKET_MR_MULTICAST;
        membership.mr_alen = kMacLength;
        std::memcpy(membership.mr_address, group, kMacLength);
        setsockopt(l.fd, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &membership, sizeof membership);
    }
    l.device = true;
    l.reader = std::thread(ReadListenerDevice, &l);
    return true;
}

void CloseListener(Listener& l)
{
    {
        std::lock_guard<std::recursive_mutex> guard(l.deliveryLock);
        l.active = false;
    }
    l.stop = true;
    if (l.reader.joinable()) l.reader.join();
    if (l.fd >= 0) close(l.fd);
    l.fd = -1;
}

// The frame on the wire: addresses, the 802.3 length with the LLC header,
// the PDU, padded to the Ethernet minimum.
bool SendLlcOnDevice(Listener& l, const EmProto_EBlob& pdu, const unsigned char* destination)
{
    if (pdu.GetSize() + kLlcOffset + sizeof kLlc > kMaximumFrame) return false;
    EmProto_EBlob frame;
    frame.SetCapacity(kMaximumFrame, false);
    EmProto_EEthernetMACLayer addresses;
    addresses.SetAddresses(EmProto_EBlob(destination, kMacLength), EmProto_EBlob(l.mac, kMacLength));
    addresses.Encode(frame, 0);
    EmProto_E8023 llc;
    llc.SetPayloadLength(static_cast<int>(pdu.GetSize()));
    llc.Encode(frame, kEthernetAddresses);
    const unsigned length = kLlcOffset + sizeof kLlc + pdu.GetSize();
    if (pdu.GetSize() != 0) std::memcpy(frame.GetData() + kLlcOffset + sizeof kLlc, pdu.GetData(), pdu.GetSize());
    const unsigned total = length < kMinimumFrame ? kMinimumFrame : length;
    std::memset(frame.GetData() + length, 0, total - length);
    return send(l.fd, frame.GetData(), total, 0) == static_cast<ssize_t>(total);
}

}  // namespace

namespace EmProto_SimHost {
namespace PacketLayer {

void AddWireInterface(const std::string& name, const std::string& segment, const EmProto_EMACAddress& mac)
{
    std::lock_guard<std::mutex> guard(g_packetLayerLock);
    WireInterface& w = g_wire[name];
    w.segment = segment;
    std::memset(w.mac, 0, kMacLength);
    const EmProto_EBlob& bytes = mac.GetBlob();
    std::memcpy(w.mac, bytes.GetData(), bytes.GetSize() < kMacLength ? bytes.GetSize() : kMacLength);
}

void Reset()
{
    std::vector<ListenerRef> gone;
    {
        std::lock_guard<std::mutex> guard(g_packetLayerLock);
        for (auto it = g_listeners.begin(); it != g_listeners.end();) {
            if ((*it)->device) {
                ++it;
            } else {
                gone.push_back(*it);
                it = g_listeners.erase(it);
            }
        }
        g_wire.clear();
        g_sent.clear();
        g_refuse = false;
    }
    for (const ListenerRef& l : gone) CloseListener(*l);
}

void SetRefuse(bool refuse)
{
    std::lock_guard<std::mutex> guard(g_packetLayerLock);
    g_refuse = refuse;
}

std::vector<SentFrame> SentFrames()
{
    std::lock_guard<std::mutex> guard(g_packetLayerLock);
    return g_sent;
}

std::vector<ListenerInfo> Listeners()
{
    std::lock_guard<std::mutex> guard(g_packetLayerLock);
    std::vector<ListenerInfo> out;
    for (const ListenerRef& l : g_listeners) out.push_back(l->info);
    return out;
}

bool SendIsisFrame(void* socket, void* hardwareType, void* interfaceIndex, void* mtu, void* frame,
                   void* destination, void*, void*)
{
    if (socket == nullptr || frame == nullptr || destination == nullptr) return false;
    SentFrame sent;
    sent.socket = *static_cast<int32_t*>(socket);
    sent.hardwareType = hardwareType != nullptr ? *static_cast<int32_t*>(hardwareType) : 0;
    sent.interfaceIndex = interfaceIndex != nullptr ? *static_cast<int32_t*>(interfaceIndex) : 0;
    sent.mtu = mtu != nullptr ? *static_cast<int32_t*>(mtu) : 0;
    sent.bytes = *static_cast<EmProto_EBlob*>(frame);
    sent.destination = *static_cast<EmProto_EMACAddress*>(destination);
    unsigned char to[kMacLength] = {};
    const EmProto_EBlob& toBlob = sent.destination.GetBlob();
    std::memcpy(to, toBlob.GetData(), toBlob.GetSize() < kMacLength ? toBlob.GetSize() : kMacLength);

    ListenerRef sender;
    std::vector<ListenerRef> hearers;
    unsigned char source[kMacLength] = {};
    size_t record = 0;
    {
        std::lock_guard<std::mutex> guard(g_packetLayerLock);
        record = g_sent.size();
        g_sent.push_back(sent);
        if (g_refuse) return false;
        for (const ListenerRef& l : g_listeners) {
            if (l->info.socket == sent.socket) sender = l;
        }
        if (sender == nullptr) return false;
        if (!sender->device) {
            auto from = g_wire.find(sender->info.name);
            if (from == g_wire.end()) return false;
            std::memcpy(source, from->second.mac, kMacLength);
            for (const ListenerRef& l : g_listeners) {
                auto at = g_wire.find(l->info.name);
                if (l->device || at == g_wire.end() || l->info.name == sender->info.name ||
                    at->second.segment != from->second.segment || !ListenerHears(*l, to)) {
                    continue;
                }
                hearers.push_back(l);
            }
        }
        g_sent[record].delivered = sender->device || !hearers.empty();
    }
    if (sender->device) {
        const bool ok = SendLlcOnDevice(*sender, sent.bytes, to);
        std::lock_guard<std::mutex> guard(g_packetLayerLock);
        if (record < g_sent.size()) g_sent[record].delivered = ok;
        return ok;
    }
    // Delivered as a device would: from the LLC header on.
    EmProto_EBlob received(kLlc, sizeof kLlc, sent.bytes.GetData(), sent.bytes.GetSize());
    for (const ListenerRef& l : hearers) {
        DeliverToListener(*l, received.GetData(), static_cast<int32_t>(received.GetSize()), source);
    }
    return true;
}

bool RegisterListener(void* listener, void* receive, void* kind, void* name, void* interfaceIndex, void* mtu,
                      void* hardwareType, void* socket, void* /*handler*/)
{
    if (receive == nullptr || kind == nullptr || name == nullptr || socket == nullptr) return false;
    auto l = std::make_shared<Listener>();
    l->info.listener = listener;
    l->receive = *static_cast<EPortCallbacks::PacketReceiveFn*>(receive);
    l->info.kind = *static_cast<int32_t*>(kind);
    l->info.name = *static_cast<std::string*>(name);
    l->info.interfaceIndex = interfaceIndex != nullptr ? *static_cast<int32_t*>(interfaceIndex) : 0;
    l->info.mtu = mtu != nullptr ? *static_cast<int32_t*>(mtu) : 0;
    l->info.hardwareType = hardwareType != nullptr ? *static_cast<int32_t*>(hardwareType) : 0;
    {
        std::lock_guard<std::mutex> guard(g_packetLayerLock);
        if (g_refuse) return false;
        auto wire = g_wire.find(l->info.name);
        if (wire != g_wire.end()) {
            std::memcpy(l->mac, wire->second.mac, kMacLength);
            l->info.socket = g_nextWireSocket++;
        }
    }
    if (l->info.socket == 0) {
        if (!OpenListenerDevice(*l)) return false;
        l->info.socket = l->fd;
    }
    *static_cast<int32_t*>(socket) = l->info.socket;
    std::lock_guard<std::mutex> guard(g_packetLayerLock);
    g_listeners.push_back(l);
    return true;
}

bool UnregisterListener(void* interfaceIndex, void* listener, void* kind)
{
    if (interfaceIndex == nullptr || kind == nullptr) return false;
    const int32_t index = *static_cast<int32_t*>(interfaceIndex);
    const int32_t k = *static_cast<int32_t*>(kind);
    std::vector<ListenerRef> gone;
    {
        std::lock_guard<std::mutex> guard(g_packetLayerLock);
        for (auto it = g_listeners.begin(); it != g_listeners.end();) {
            const ListenerInfo& info = (*it)->info;
            if (info.listener == listener && info.kind == k && info.interfaceIndex == index) {
                gone.push_back(*it);
                it = g_listeners.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const ListenerRef& l : gone) CloseListener(*l);
    return !gone.empty();
}

void Fill(EPortCallbacks& callbacks)
{
    callbacks.sendPdu = &SendIsisFrame;
    callbacks.registerListener = &RegisterListener;
    callbacks.unregisterListener = &UnregisterListener;
}

}  // namespace PacketLayer
}  // namespace EmProto_SimHost
