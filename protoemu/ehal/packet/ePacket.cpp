#include "ePacket.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <type_traits>

// A frame holds each kind of layer at most once, so one slot per kind
// covers any decode without an allocation per layer.
struct EmProto_EPacket::LayerArena {
    // User-provided, so that a new block is not zeroed first: each slot only
    // needs its empty flag.
    LayerArena() {}

    std::optional<EISL> isl;
    std::optional<EmProto_EEthernetMACLayer> mac;
    std::optional<EmProto_EVLAN> vlan;
    std::optional<EEthernetII> ethernet;
    std::optional<EmProto_E8023> ieee8023;
    std::optional<EPPP> ppp;
    std::optional<ELoopback> loopback;
    std::optional<EmProto_EIPv4> ipv4;
    std::optional<EUDP> udp;

    void Clear()
    {
        isl.reset();
        mac.reset();
        vlan.reset();
        ethernet.reset();
        ieee8023.reset();
        ppp.reset();
        loopback.reset();
        ipv4.reset();
        udp.reset();
    }
};

namespace {

// Allocates the layer block of a decode (with its shared count) and keeps
// the last freed one per thread for the next packet: a receive loop that
// decodes one frame after another reuses one block.
template <class T>
struct LayerBlockAllocator {
    using value_type = T;
    LayerBlockAllocator() = default;
    template <class U>
    LayerBlockAllocator(const LayerBlockAllocator<U>&)
    {
    }

    struct Cache {
        void* block = nullptr;
        std::size_t size = 0;
        bool alive = true;  // false once the thread's exit has freed it
        ~Cache()
        {
            ::operator delete(block);
            block = nullptr;
            alive = false;
        }
    };
    static Cache& ThreadCache()
    {
        thread_local Cache cache;
        return cache;
    }

    T* allocate(std::size_t n)
    {
        Cache& cache = ThreadCache();
        const std::size_t bytes = n * sizeof(T);
        if (cache.block != nullptr && cache.size == bytes) {
            void* block = cache.block;
            cache.block = nullptr;
            return static_cast<T*>(block);
        }
        return static_cast<T*>(::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n)
    {
        Cache& cache = ThreadCache();
        if (cache.alive && cache.block == nullptr) {
            cache.block = p;
            cache.size = n * sizeof(T);
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const LayerBlockAllocator<U>&) const
    {
        return true;
    }
};

}  // namespace

namespace {

// One layer block per thread, with its shared count, left by a packet that
// ended while no one else held it: a receive loop that makes a packet per
// frame then takes no allocation and no atomic count per frame.
template <class Arena>
struct SpareSlot {
    std::shared_ptr<Arena> arena;
    bool alive = true;  // false once the thread's exit has freed it
    ~SpareSlot()
    {
        alive = false;
        arena.reset();
    }
};

}  // namespace

inline std::shared_ptr<EmProto_EPacket::LayerArena>* EmProto_EPacket::SpareArena()
{
    thread_local SpareSlot<LayerArena> slot;
    return slot.alive ? &slot.arena : nullptr;
}

EmProto_EPacket::EmProto_EPacket(EmProto_EBlob* data) : m_data(data) {}

namespace {
// Out of line: most packets never make GetLayers' list, and a packet's end
// or next decode then costs no walk over it (nor the registers the walk's
// releases need).
[[gnu::noinline]] void ReleaseList(std::vector<std::shared_ptr<EmProto_EProtocol>>& list)
{
    list.clear();
}
}  // namespace

EmProto_EPacket::~EmProto_EPacket()
{
    // GetLayers' list holds the block too: let go of it first.
    if (!m_layers.empty()) {
        ReleaseList(m_layers);
    }
    if (m_arena && m_arena.use_count() == 1) {
        std::shared_ptr<LayerArena>* spare = SpareArena();
        if (spare != nullptr && !*spare) {
            // Kept as it is: each layer the next decode adds starts anew in
            // its slot, and a layer of this decode left in a slot the next
            // one does not use is never in its stack.
            *spare = std::move(m_arena);
        }
    }
}

EmProto_EPacket::EmProto_EPacket(const EmProto_EPacket& other)
    : m_data(other.m_data), m_arena(other.m_arena), m_depth(other.m_depth)
{
    std::copy(other.m_stack, other.m_stack + kMaxLayers, m_stack);
}

EmProto_EPacket& EmProto_EPacket::operator=(const EmProto_EPacket& other)
{
    if (this != &other) {
        m_layers.clear();
        m_layersMade.store(false, std::memory_order_relaxed);
        m_data = other.m_data;
        m_arena = other.m_arena;
        std::copy(other.m_stack, other.m_stack + kMaxLayers, m_stack);
        m_depth = other.m_depth;
    }
    return *this;
}

const std::vector<std::shared_ptr<EmProto_EProtocol>>& EmProto_EPacket::GetLayers() const
{
    if (!m_layersMade.load(std::memory_order_acquire)) {
        static std::mutex making;
        std::lock_guard<std::mutex> guard(making);
        if (!m_layersMade.load(std::memory_order_relaxed)) {
            m_layers.clear();
            m_layers.reserve(static_cast<std::size_t>(m_depth));
            for (int i = 0; i < m_depth; ++i) {
                m_layers.emplace_back(m_arena, m_stack[i]);
            }
            m_layersMade.store(true, std::memory_order_release);
        }
    }
    return m_layers;
}

namespace {
// The header length of a layer of exactly this class, asked without a
// virtual call.
template <class Layer>
int HeaderLengthOf(const Layer& layer)
{
    return layer.Layer::GetHeaderLength();
}

// Whether the link layers of the stack announce IPv4: the first PPP,
// Ethernet II or loopback layer decides.
bool StackCarriesIPv4(EmProto_EProtocol* const* stack, int depth)
{
    for (int i = 0; i < depth; ++i) {
        const EmProto_EProtocol* layer = stack[i];
        switch (layer->GetType()) {
        case EmProto_EProtocol::kTypePPP:
            return static_cast<const EPPP&>(*layer).CarriesIPv4();
        case EmProto_EProtocol::kTypeEthernetII:
            return static_cast<const EEthernetII&>(*layer).GetEtherType() == 0x0800;
        case EmProto_EProtocol::kTypeLoopback:
            return true;
        default:
            break;
        }
    }
    return false;
}
}  // namespace

namespace {
bool Inside(const EmProto_EBlob& blob, int offset)
{
    return offset >= 0 && static_cast<unsigned>(offset) < blob.GetSize();
}

// The layers of an Ethernet/IPv4/UDP frame, whose decodes set every field
// whatever the layer held.
template <class Layer>
constexpr bool kDecodeWritesEveryField =
    std::is_same_v<Layer, EmProto_EEthernetMACLayer> || std::is_same_v<Layer, EEthernetII> ||
    std::is_same_v<Layer, EmProto_EIPv4> || std::is_same_v<Layer, EUDP>;

// One decode's layers as it adds them: the stack and its depth stay in
// registers until the decode ends (through the packet, each layer's depth
// would be stored and read back before the next one is placed).
template <class Arena>
struct LayerDecoder {
    const EmProto_EBlob& blob;
    Arena& arena;
    EmProto_EProtocol** stack;
    int depth;
    int maxDepth;

    template <class Layer>
    Layer* Add(std::optional<Layer>& slot, int offset)
    {
        // A layer left in its slot by an earlier decode is decoded over
        // when its decode writes every field (from the header's bytes or
        // its reset values): that gives the layer a new one would be,
        // without the stores of a construction first.
        Layer& layer = kDecodeWritesEveryField<Layer> && slot.has_value() ? *slot : slot.emplace();
        // The slot holds exactly this class: no virtual call.
        layer.Layer::Decode(blob, offset);
        layer.SetValid(true);
        if (depth < maxDepth) {
            stack[depth++] = &layer;
        }
        return &layer;
    }

    // Each link decode also tells whether its layers announce IPv4.
    int Ethernet(int offset, bool& carriesIPv4)
    {
        if (!Inside(blob, offset)) {
            return offset;
        }
        // An ISL header starts with its multicast address 01-00-0C-00-00.
        if (blob.GetData()[offset] == 0x01 && EISL::IsISLFrame(blob, offset)) {
            // The encapsulated frame behind the ISL header is not described
            // by any layer: reading its MAC addresses as an EtherType would
            // invent layers that are not there.
            Add(arena.isl, offset);
            return offset + EISL::kHeaderLength;
        }
        offset += HeaderLengthOf(*Add(arena.mac, offset));
        // One tag only: a second one reads as EtherType 0x8100.
        if (Inside(blob, offset) && EmProto_EVLAN::IsVLANTag(blob, offset)) {
            offset += HeaderLengthOf(*Add(arena.vlan, offset));
        }
        if (Inside(blob, offset)) {
            if (EEthernetII::IsEthernetIIFrame(blob, offset)) {
                // The only layer here that can announce IPv4.
                const EEthernetII* ethernet = Add(arena.ethernet, offset);
                carriesIPv4 = ethernet->GetEtherType() == 0x0800;
                offset += HeaderLengthOf(*ethernet);
            } else if (EmProto_E8023::Is8023Frame(blob, offset)) {
                offset += HeaderLengthOf(*Add(arena.ieee8023, offset));
            }
        }
        return offset;
    }

    int PPP(int offset, bool& carriesIPv4)
    {
        if (Inside(blob, offset)) {
            const EPPP* ppp = Add(arena.ppp, offset);
            carriesIPv4 = ppp->CarriesIPv4();
            offset += ppp->GetHeaderLength();
        }
        return offset;
    }

    int Loopback(int offset)
    {
        Add(arena.loopback, offset);
        return offset;
    }

    void IPv4(int offset)
    {
        if (!EmProto_EIPv4::IsIPv4Header(blob, offset)) {
            return;
        }
        EmProto_EIPv4* ip = Add(arena.ipv4, offset);
        offset += HeaderLengthOf(*ip);
        if (ip->GetProtocol() == 17 && Inside(blob, offset)) {
            Add(arena.udp, offset);
        }
    }
};
}  // namespace

void EmProto_EPacket::Decode(int offset, int linkType)
{
    // What GetLayers handed out keeps its layers; this packet lets go of
    // them.
    if (!m_layers.empty()) {
        ReleaseList(m_layers);
    }
    m_layersMade.store(false, std::memory_order_relaxed);
    m_depth = 0;
    if (m_data == nullptr) {
        return;
    }
    // The old block is reused only when nothing outside this packet still
    // holds one of its layers (a copy of the packet or a kept layer).
    if (m_arena && m_arena.use_count() == 1) {
        m_arena->Clear();
    } else if (std::shared_ptr<LayerArena>* spare = SpareArena(); spare != nullptr && *spare) {
        m_arena = std::move(*spare);
    } else {
        m_arena = std::allocate_shared<LayerArena>(LayerBlockAllocator<LayerArena>());
    }
    LayerDecoder<LayerArena> decoder{*m_data, *m_arena, m_stack, 0, kMaxLayers};
    // As CarriesIPv4 would answer of the link layers, told by their decode
    // without walking the stack again.
    bool carriesIPv4 = false;
    switch (linkType) {
    case kLinkEthernet:
        offset = decoder.Ethernet(offset, carriesIPv4);
        break;
    case kLinkPPP:
        offset = decoder.PPP(offset, carriesIPv4);
        break;
    case kLinkRawIP:
        offset = decoder.Loopback(offset);
        carriesIPv4 = true;
        break;
    default:
        break;
    }
    if (carriesIPv4) {
        decoder.IPv4(offset);
    }
    m_depth = decoder.depth;
}

namespace {
// The first layer of the type in the stack.
EmProto_EProtocol* FindIn(EmProto_EProtocol* const* stack, int depth, int type)
{
    for (int i = 0; i < depth; ++i) {
        if (stack[i]->GetType() == type) {
            return stack[i];
        }
    }
    return nullptr;
}
}  // namespace

EmProto_EProtocol* EmProto_EPacket::FindLayer(int type) const
{
    return FindIn(m_stack, m_depth, type);
}

namespace {
// The first layer of the type as its class. The slot of the decode's block
// answers without a run-time cast when it is that layer (a caller may have
// changed a layer's type).
template <class Layer>
Layer* LayerOf(EmProto_EProtocol* found, std::optional<Layer>* slot)
{
    if (found != nullptr && slot != nullptr && slot->has_value() && found == &**slot) {
        return &**slot;
    }
    return dynamic_cast<Layer*>(found);
}
}  // namespace

EmProto_EEthernetMACLayer* EmProto_EPacket::GetMACLayer() const
{
    return LayerOf(FindIn(m_stack, m_depth, EmProto_EProtocol::kTypeMAC), m_arena ? &m_arena->mac : nullptr);
}

EmProto_EVLAN* EmProto_EPacket::GetVLANLayer() const
{
    return LayerOf(FindIn(m_stack, m_depth, EmProto_EProtocol::kTypeVLAN), m_arena ? &m_arena->vlan : nullptr);
}

EmProto_EIPv4* EmProto_EPacket::GetIPv4Layer() const
{
    return LayerOf(FindIn(m_stack, m_depth, EmProto_EProtocol::kTypeIPv4), m_arena ? &m_arena->ipv4 : nullptr);
}

EUDP* EmProto_EPacket::GetUDPLayer() const
{
    return LayerOf(FindIn(m_stack, m_depth, EmProto_EProtocol::kTypeUDP), m_arena ? &m_arena->udp : nullptr);
}

bool EmProto_EPacket::IsLayerValid(int type) const
{
    const EmProto_EProtocol* layer = FindLayer(type);
    return layer != nullptr && layer->IsValid();
}

int EmProto_EPacket::GetLayerOffset(int type, bool pastHeader) const
{
    int offset = 0;
    for (int i = 0; i < m_depth; ++i) {
        const EmProto_EProtocol* layer = m_stack[i];
        if (layer->GetType() == type) {
            return pastHeader ? offset + layer->GetHeaderLength() : offset;
        }
        offset += layer->GetHeaderLength();
    }
    return -1;
}

int EmProto_EPacket::GetLayerPayloadLength(int type) const
{
    const EmProto_EProtocol* layer = FindLayer(type);
    if (layer == nullptr) {
        return -1;
    }
    return static_cast<uint16_t>(layer->GetPayloadLength());
}

bool EmProto_EPacket::GetPayload(int type, const unsigned char*& data, int& length) const
{
    const int p = GetLayerOffset(type, true);
    if (p < 0 || m_data == nullptr || static_cast<unsigned>(p) > m_data->GetSize()) {
        return false;
    }
    data = m_data->GetData() + p;
    const int present = static_cast<int>(m_data->GetSize()) - p;
    const int announced = GetLayerPayloadLength(type);
    length = present < announced ? present : announced;
    return true;
}

bool EmProto_EPacket::CarriesIPv4() const
{
    return StackCarriesIPv4(m_stack, m_depth);
}

bool EmProto_EPacket::IsIPProtocol(int protocol) const
{
    const EmProto_EIPv4* ip = GetIPv4Layer();
    return ip != nullptr && ip->GetProtocol() == protocol;
}

bool EmProto_EPacket::IsRIP() const
{
    const EUDP* udp = GetUDPLayer();
    return udp != nullptr && udp->IsRIP();
}

bool EmProto_EPacket::IsRIPng() const
{
    const EUDP* udp = GetUDPLayer();
    return udp != nullptr && udp->IsRIPng();
}

bool EmProto_EPacket::IsLDP() const
{
    const EUDP* udp = GetUDPLayer();
    return udp != nullptr && udp->IsLDP();
}

namespace {
void NetworkOrder(EmProto_EBlob& out, uint32_t address)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(address >> 24),
                                    static_cast<unsigned char>(address >> 16),
                                    static_cast<unsigned char>(address >> 8),
                                    static_cast<unsigned char>(address)};
    out.Assign(bytes, 4);
}
}  // namespace

bool EmProto_EPacket::GetIPv4SourceAddress(EmProto_EBlob& out) const
{
    const EmProto_EIPv4* ip = GetIPv4Layer();
    if (ip == nullptr) {
        return false;
    }
    uint32_t source = 0, destination = 0;
    ip->GetAddresses(source, destination);
    NetworkOrder(out, source);
    return true;
}

bool EmProto_EPacket::GetIPv4DestinationAddress(EmProto_EBlob& out) const
{
    const EmProto_EIPv4* ip = GetIPv4Layer();
    if (ip == nullptr) {
        return false;
    }
    uint32_t source = 0, destination = 0;
    ip->GetAddresses(source, destination);
    NetworkOrder(out, destination);
    return true;
}
