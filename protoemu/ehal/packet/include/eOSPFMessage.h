// EOSPFMessage: a decoded OSPFv2 packet (RFC 2328 A.3). Only the packet
// type is known at this level; the OSPF packet codec gives the subclasses
// their bodies.
#pragma once

class EOSPFMessage {
public:
    enum PacketType {
        kHello = 1,
        kDatabaseDescription = 2,
        kLinkStateRequest = 3,
        kLinkStateUpdate = 4,
        kLinkStateAcknowledge = 5,
    };
    virtual ~EOSPFMessage() = default;
    virtual int GetPacketType() const = 0;
};

template <int Type>
class EOSPFMessageOfType : public EOSPFMessage {
public:
    static constexpr int kType = Type;
    int GetPacketType() const override { return Type; }
};

class EOSPFHello : public EOSPFMessageOfType<EOSPFMessage::kHello> {};
class EOSPFDatabaseDescription : public EOSPFMessageOfType<EOSPFMessage::kDatabaseDescription> {};
class EOSPFLinkStateRequest : public EOSPFMessageOfType<EOSPFMessage::kLinkStateRequest> {};
class EOSPFLinkStateUpdate : public EOSPFMessageOfType<EOSPFMessage::kLinkStateUpdate> {};
class EOSPFLinkStateAcknowledge : public EOSPFMessageOfType<EOSPFMessage::kLinkStateAcknowledge> {};
