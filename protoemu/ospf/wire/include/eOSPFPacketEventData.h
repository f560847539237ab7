// OSPFv2 packets as event payloads. EOSPFPacketRef is a shared, counted
// handle to one EOSPFPacketInfo (the decoded message, its addresses, an
// optional VLAN tag and, for a packet being sent, the sending engine
// object); copying the handle or cloning the event never copies the packet.
// EEventDataOSPF carries a handle in events of type 16.
#pragma once

#include <cstdint>

#include "eCountedPtr.h"
#include "eEventData.h"
#include "eIPAddress.h"
#include "eOSPFMessage.h"
#include "eProtocolLayers.h"

class EOSPFStateMachine;

struct EOSPFPacketInfo {
    EOSPFPacketInfo() = default;
    EOSPFPacketInfo(const EOSPFPacketInfo&) = delete;
    EOSPFPacketInfo& operator=(const EOSPFPacketInfo&) = delete;
    // The message, then the VLAN tag; the context is not owned.
    ~EOSPFPacketInfo();

    EOSPFStateMachine* context = nullptr;  // sender; none for a received packet
    EmProto_EIPAddress source;
    EmProto_EIPAddress destination;
    EmProto_EVLAN* vlan = nullptr;         // owned copy, or none
    EOSPFMessage* message = nullptr;       // owned
};

class EOSPFPacketRef {
public:
    EOSPFPacketRef() = default;
    EOSPFPacketRef(const EOSPFPacketRef& other) = default;
    EOSPFPacketRef& operator=(const EOSPFPacketRef& other) = default;
    ~EOSPFPacketRef() = default;

    // Fills `out` with a new record holding copies of the addresses and of
    // the VLAN tag (when given) and the message, whose ownership passes to
    // the record (also when an allocation fails).
    static void Create(EOSPFPacketRef& out, const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                       const EmProto_EVLAN* vlan, EOSPFStateMachine* context, EOSPFMessage* message);

    bool IsEmpty() const { return !m_ptr; }
    // The accessors below need a handle that is not empty.
    EOSPFStateMachine* GetContext() const { return m_ptr->context; }
    EOSPFMessage* GetMessage() const { return m_ptr->message; }
    const EmProto_EVLAN* GetVLAN() const { return m_ptr->vlan; }
    EOSPFHello* GetHello() const { return As<EOSPFHello>(); }
    EOSPFDatabaseDescription* GetDatabaseDescription() const { return As<EOSPFDatabaseDescription>(); }
    EOSPFLinkStateRequest* GetLinkStateRequest() const { return As<EOSPFLinkStateRequest>(); }
    EOSPFLinkStateUpdate* GetLinkStateUpdate() const { return As<EOSPFLinkStateUpdate>(); }
    EOSPFLinkStateAcknowledge* GetLinkStateAcknowledge() const { return As<EOSPFLinkStateAcknowledge>(); }
    const EmProto_EIPAddress& GetSource() const { return m_ptr->source; }
    const EmProto_EIPAddress& GetDestination() const { return m_ptr->destination; }
    bool IsToAllSPFRouters() const;
    bool IsToAllDRouters() const;

    // References held on the record (0 for an empty handle).
    int32_t GetCount() const { return m_ptr.GetCount(); }

private:
    template <class T>
    T* As() const
    {
        EOSPFMessage* m = m_ptr->message;
        return m != nullptr && m->GetPacketType() == T::kType ? static_cast<T*>(m) : nullptr;
    }

    ECountedPtr<EOSPFPacketInfo> m_ptr;
};

class EEventDataOSPF : public EEventData {
public:
    EEventDataOSPF() = default;
    EEventDataOSPF(const EOSPFPacketRef& packet, int32_t value) : m_packet(packet), m_value(value) {}
    EEventDataOSPF(const EEventDataOSPF& other) = default;
    EEventDataOSPF& operator=(const EEventDataOSPF& other) = default;
    ~EEventDataOSPF() override = default;

    EEventData* Clone() const override { return new EEventDataOSPF(*this); }

    const EOSPFPacketRef& GetPacket() const { return m_packet; }
    int32_t GetValue() const { return m_value; }

private:
    EOSPFPacketRef m_packet;
    int32_t m_value = 0;
};

// 224.0.0.5 and 224.0.0.6 (RFC 2328 A.1), built on first use.
const EmProto_EIPAddress& AllSPFRouters();
const EmProto_EIPAddress& AllDRouters();
