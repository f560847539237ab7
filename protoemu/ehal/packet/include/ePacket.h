// EmProto_EPacket: one frame held in a blob, presented as the ordered stack
// of its header layers from the link header inwards.
//
// The packet does not own the blob: the caller keeps it alive while the
// packet is used. Copies of a packet share the blob and the layer objects.
// Layer offsets are counted from offset 0 of the blob, so callers decode
// from offset 0.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "eBlob.h"
#include "eProtocolLayers.h"

class EmProto_EPacket {
public:
    enum LinkType {
        kLinkRawIP = 1,     // raw IP: loopback or raw IP socket
        kLinkEthernet = 2,  // MAC (or ISL), at most one 802.1Q tag, Ethernet II or 802.3
        kLinkPPP = 3,       // PPP or Cisco HDLC
    };

    explicit EmProto_EPacket(EmProto_EBlob* data);
    EmProto_EPacket(const EmProto_EPacket& other);
    EmProto_EPacket& operator=(const EmProto_EPacket& other);
    // A layer block no one else holds is kept for the thread's next decode.
    ~EmProto_EPacket();

    // Rebuilds the layer list from the blob.
    void Decode(int offset, int linkType);

    EmProto_EProtocol* FindLayer(int type) const;
    EmProto_EEthernetMACLayer* GetMACLayer() const;
    EmProto_EVLAN* GetVLANLayer() const;
    EmProto_EIPv4* GetIPv4Layer() const;
    EUDP* GetUDPLayer() const;

    bool IsLayerValid(int type) const;
    bool IsIPv4Valid() const { return IsLayerValid(EmProto_EProtocol::kTypeIPv4); }
    bool IsUDPValid() const { return IsLayerValid(EmProto_EProtocol::kTypeUDP); }

    // Sum of the header lengths of the layers before the first layer of the
    // type (plus its own with pastHeader); -1 when there is none.
    int GetLayerOffset(int type, bool pastHeader) const;
    // The layer's payload length reduced to 16 bits; -1 when there is none.
    int GetLayerPayloadLength(int type) const;
    // The bytes behind the layer's header, at most its payload length and
    // never past the blob's size. False when there is no such layer or its
    // header would end past the blob.
    bool GetPayload(int type, const unsigned char*& data, int& length) const;

    bool CarriesIPv4() const;
    bool IsIPProtocol(int protocol) const;
    bool IsICMP() const { return IsIPProtocol(1); }
    bool IsIGMP() const { return IsIPProtocol(2); }
    bool IsTCP() const { return IsIPProtocol(6); }
    bool IsRSVP() const { return IsIPProtocol(46); }
    bool IsOSPF() const { return IsIPProtocol(89); }
    bool IsRIP() const;
    bool IsRIPng() const;
    bool IsLDP() const;

    // The address as 4 bytes in network order; false without an IPv4 layer.
    bool GetIPv4SourceAddress(EmProto_EBlob& out) const;
    bool GetIPv4DestinationAddress(EmProto_EBlob& out) const;

    EmProto_EBlob* GetData() const { return m_data; }
    // The layers from the link header inwards, each sharing the ownership
    // of the decode's block. Made on the first call after a decode (safe
    // from several threads at once): a decode itself only keeps plain
    // pointers, so the packet's own questions cost no allocation and no
    // reference count.
    const std::vector<std::shared_ptr<EmProto_EProtocol>>& GetLayers() const;

private:
    struct LayerArena;
    // The thread's spare layer block (empty when it has none); null once the
    // thread's exit has freed it.
    static std::shared_ptr<LayerArena>* SpareArena();

    // A frame holds each kind of layer at most once.
    static constexpr int kMaxLayers = 9;

    EmProto_EBlob* m_data;  // not owned
    // One block holds every layer of a decode; each entry handed out by
    // GetLayers shares its ownership, so a layer outlives the packet as
    // long as it is held.
    std::shared_ptr<LayerArena> m_arena;
    // The decoded layers in order, inside m_arena.
    EmProto_EProtocol* m_stack[kMaxLayers] = {};
    int m_depth = 0;
    // GetLayers' list, made from m_stack once m_layersMade is set; made
    // under a lock shared by all packets, read without one after that.
    mutable std::vector<std::shared_ptr<EmProto_EProtocol>> m_layers;
    mutable std::atomic<bool> m_layersMade{false};
};
