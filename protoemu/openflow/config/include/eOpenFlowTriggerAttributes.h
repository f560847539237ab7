// The parameters of the OpenFlow client commands that ask a controller
// session for statistics, descriptions or features, or send it a one-off
// message (role request, vendor message): one small value per request
// kind, read from the command's archive, copied into a daemon request and
// dropped. The archive form is the values alone, in field order, without a
// version word. Where OpenFlow takes either a reserved number (all ports,
// any group, all meters) or a particular one, the client's kind is kept
// beside the number; the setters derive the number from the kind and only
// the number goes to the daemon. Setters cap a timeout at 60000 (the
// request carries it in 16 bits); the archive reader stores what it reads.
//
// Also here: the selected sessions that accompany most requests, and the
// parameters of the topology request.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

// The operations every trigger attribute has: the defaults from the
// member initialisers, the archive and the copy from the class's rows.
#define OPENFLOW_TRIGGER_OPERATIONS(X)                                                                  \
    X() = default;                                                                                    \
    X(const X&) = default;                                                                            \
    X& operator=(const X& other)                                                                      \
    {                                                                                                 \
        if (this != &other) Assign(other);                                                            \
        return *this;                                                                                 \
    }                                                                                                 \
    virtual ~X() = default;                                                                           \
    virtual void Reset() { Fields().Reset(*this); }                                                   \
    virtual void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }              \
    virtual void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }                      \
    virtual void Assign(const X& other) { Fields().Assign(*this, other); }                            \
    static const EmProto_eHal::ConfigFields<X>& Fields()

namespace OpenFlow {

// The daemon request carries a timeout in 16 bits.
inline constexpr uint32_t kMaxTriggerTimeout = 60000;
constexpr uint32_t CappedTimeout(uint32_t value) { return value > kMaxTriggerTimeout ? kMaxTriggerTimeout : value; }

class EDescriptionStatTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EDescriptionStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    uint32_t timeout = 5000;
};

class ETableStatTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(ETableStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetRequestFlag(bool on) { requestFlag = on; }
    bool requestFlag = false;
    uint32_t timeout = 5000;
};

// Kinds 0 to 8 are the reserved ports OFPP_MAX, IN_PORT, TABLE, NORMAL,
// FLOOD, ALL, CONTROLLER, LOCAL and NONE (1.0) or ANY (1.3); kind 9 is a
// particular port; a higher kind leaves the number.
class EPortStatTriggerAttribute {
public:
    static constexpr uint32_t kParticularPort = 9;
    OPENFLOW_TRIGGER_OPERATIONS(EPortStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetRequestFlag(bool on) { requestFlag = on; }
    void SetPortKind10(unsigned kind);
    void SetPortNo10(unsigned short port);
    void SetPortKind13(unsigned kind);
    void SetPortNo13(unsigned port);

    uint32_t portKind10 = 8;
    uint16_t portNo10 = 0xFFFF;
    uint32_t portKind13 = 8;
    uint32_t portNo13 = 0xFFFFFFFF;
    bool requestFlag = false;
    uint32_t timeout = 5000;
};

// 1.0 port: kind 0 all ports, 2 a particular one. 1.3 port: kind 1 any
// port, 2 a particular one. Queue: kind 0 all queues, 1 a particular one.
class EQueueStatTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EQueueStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetRequestFlag(bool on) { requestFlag = on; }
    // The low 8 bits of the kind.
    void SetQueueKind(unsigned kind);
    void SetQueueId(unsigned id);
    void SetPortKind10(unsigned char kind);
    void SetPortNo10(unsigned short port);
    void SetPortKind13(unsigned char kind);
    void SetPortNo13(unsigned port);

    uint32_t queueKind = 0;
    uint32_t queueId = 0xFFFFFFFF;
    uint8_t portKind10 = 0;
    uint16_t portNo10 = 0xFFFC;
    uint8_t portKind13 = 1;
    uint32_t portNo13 = 0xFFFFFFFF;
    bool requestFlag = false;
    uint32_t timeout = 5000;
};

// The 1.0 port is held within 1 to OFPP_MAX; the 1.3 port is any port
// (kind 0) or one within 1 to OFPP_MAX (kind 1).
class EQueueConfigTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EQueueConfigTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetPortNo10(unsigned short port);
    void SetPortKind13(unsigned char kind);
    void SetPortNo13(unsigned port);

    uint16_t portNo10 = 1;
    uint32_t portNo13 = 0xFFFFFFFF;
    uint8_t portKind13 = 0;
    uint32_t timeout = 5000;
};

// Port descriptions.
class EPortFeaturesTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EPortFeaturesTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    uint32_t timeout = 5000;
};

class EMeterFeatureStatsTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EMeterFeatureStatsTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    uint32_t timeout = 5000;
};

// Kinds 0 OFPM_CONTROLLER, 1 OFPM_SLOWPATH, 2 OFPM_ALL, 3 a particular
// meter. The id starts at 2, not at the all-meters number: only a setter
// gives it the kind's number.
struct OpenFlowMeterSelection {
    void SetMeterKind(unsigned kind);
    void SetMeterId(unsigned id);

    uint32_t meterKind = 2;
    uint32_t meterId = 2;
};

class EMeterConfigStatsTriggerAttribute : public OpenFlowMeterSelection {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EMeterConfigStatsTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }

    // Archived, not sent.
    bool requestFlag = false;
    uint32_t timeout = 5000;
};

class EMeterStatsTriggerAttribute : public OpenFlowMeterSelection {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EMeterStatsTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }

    bool requestFlag = false;
    uint32_t timeout = 5000;
};

// Kinds 0 OFPG_ALL, 1 OFPG_ANY, 2 a particular group (at most OFPG_MAX).
// The kind is written as a signed word and read as 8 bits, and the reader
// gives the id just read the kind's number.
class EGroupStatsTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EGroupStatsTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetGroupKind(unsigned kind);
    void SetGroupId(unsigned id);

    uint32_t timeout = 5000;
    bool requestFlag = false;
    uint32_t groupId = 0;
    uint32_t groupKind = 0;
};

class EGroupDescTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EGroupDescTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    uint32_t timeout = 5000;
};

class EGroupFeatureStatTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EGroupFeatureStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    uint32_t timeout = 5000;
};

// A one-off message: no timeout.
class ERoleRequestTriggerAttribute {
public:
    static constexpr unsigned long long kMaxGenerationId = 0xFFFFFFFF;
    OPENFLOW_TRIGGER_OPERATIONS(ERoleRequestTriggerAttribute);
    void SetGenerationId(unsigned long long id) { generationId = id > kMaxGenerationId ? kMaxGenerationId : id; }
    void SetRole(unsigned char value) { role = value; }

    unsigned long long generationId = 0;
    uint8_t role = 1;
};

class ESwitchConfigTriggerAttribute {
public:
    OPENFLOW_TRIGGER_OPERATIONS(ESwitchConfigTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetRequestFlag(bool on) { requestFlag = on; }
    void SetFragDrop(bool on) { fragDrop = on; }
    void SetFragReassemble(bool on) { fragReassemble = on; }
    void SetMissSendLength(unsigned short length) { missSendLength = length; }
    // The configuration flags of the request: bit 0 drop, bit 1 reassemble.
    uint16_t ConfigFlags() const { return static_cast<uint16_t>((fragDrop ? 1 : 0) | (fragReassemble ? 2 : 0)); }

    uint32_t timeout = 5000;
    bool requestFlag = false;
    bool fragDrop = false;
    bool fragReassemble = false;
    uint16_t missSendLength = 128;
};

// A one-off vendor (experimenter) message. `dataLength` is what the client
// asks to send; an archive's value is stored as read, so the body bytes
// sent are the smaller of it and the body's size.
class EVendorMsgTriggerAttribute {
public:
    static constexpr uint16_t kMaxDataLength = 3072;
    OPENFLOW_TRIGGER_OPERATIONS(EVendorMsgTriggerAttribute);
    void SetVendorId(unsigned id) { vendorId = id; }
    void SetExperimenterType(unsigned type) { experimenterType = type; }
    void SetDataLength(unsigned short length) { dataLength = length > kMaxDataLength ? kMaxDataLength : length; }
    unsigned SentDataLength() const { return dataLength < data.GetSize() ? dataLength : data.GetSize(); }

    uint32_t vendorId = 0;
    uint16_t dataLength = 0;
    EmProto_EBlob data;
    uint32_t experimenterType = 0;
};

// The vendor fields, then a timeout. The inherited Assign copies the
// vendor fields alone.
class EVendorStatTriggerAttribute : public EVendorMsgTriggerAttribute {
public:
    EVendorStatTriggerAttribute() = default;
    EVendorStatTriggerAttribute(const EVendorStatTriggerAttribute&) = default;
    EVendorStatTriggerAttribute& operator=(const EVendorStatTriggerAttribute& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    ~EVendorStatTriggerAttribute() override = default;
    void Reset() override { Fields().Reset(*this); }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) override { Fields().Read(*this, ar); }
    using EVendorMsgTriggerAttribute::Assign;
    virtual void Assign(const EVendorStatTriggerAttribute& other) { Fields().Assign(*this, other); }
    static const EmProto_eHal::ConfigFields<EVendorStatTriggerAttribute>& Fields();
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }

    uint32_t timeout = 5000;
};

// One selected session (controller side) or switch (switch side).
class SessionTriggerItem : public RowsValue<SessionTriggerItem> {
public:
    SessionTriggerItem() = default;
    SessionTriggerItem(unsigned number, unsigned key, unsigned long long datapath, unsigned char flag, unsigned port)
        : sessionNumber(number), datapathId(datapath), subKey(key), itemFlag(flag), portNo(port)
    {
    }
    SessionTriggerItem(const SessionTriggerItem&) = default;
    SessionTriggerItem& operator=(const SessionTriggerItem&) = default;
    virtual ~SessionTriggerItem() = default;
    static const EmProto_eHal::ConfigFields<SessionTriggerItem>& Fields();

    uint32_t sessionNumber = 0;
    unsigned long long datapathId = 0;
    // Sent as its low 16 bits.
    uint32_t subKey = 0;
    // Archived only.
    uint8_t itemFlag = 0;
    // Sent with port-modification and packet-out requests only.
    uint32_t portNo = 0;
};

// The topology request: no session list, the object is the one the
// command's path names.
class EOpenFlowTopologyLearnedParam : public RowsValue<EOpenFlowTopologyLearnedParam> {
public:
    static constexpr const char* kDefaultMac = "01:23:20:00:00:01";
    EOpenFlowTopologyLearnedParam() = default;
    EOpenFlowTopologyLearnedParam(bool first, bool second, const EmProto_EMACAddress& mac, unsigned timeoutMs)
        : firstOption(first), secondOption(second), timeout(timeoutMs), macAddress(mac)
    {
    }
    EOpenFlowTopologyLearnedParam(const EOpenFlowTopologyLearnedParam&) = default;
    EOpenFlowTopologyLearnedParam& operator=(const EOpenFlowTopologyLearnedParam&) = default;
    virtual ~EOpenFlowTopologyLearnedParam() = default;
    static const EmProto_eHal::ConfigFields<EOpenFlowTopologyLearnedParam>& Fields();

    bool firstOption = false;
    bool secondOption = false;
    uint32_t timeout = 5000;
    // A group address.
    EmProto_EMACAddress macAddress{kDefaultMac};
};

}  // namespace OpenFlow
