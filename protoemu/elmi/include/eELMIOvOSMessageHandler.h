// ELMI::ELMIOvOSMessageHandler: the codec between one port's E-LMI handler
// and elmid. It turns the port's E-LMI tree into the daemon's messages
// (ov_wire_elmi.h), reading the items at the moment it builds a message,
// hands them to the link, and reads what the daemon sends back: the echo of
// every request with its return code, learned information, traces.
//
// In the daemon's words an LMI is the UNI object (code 1) and a UNI the UNI
// status object (code 2); the senders are named after the daemon's words.
//
// Threads: senders run on the threads that apply configuration, start the
// handler and serve clients; HandleMsg runs on the link's thread. Only the
// senders touch the sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonTrace.h"
#include "ov_wire_elmi.h"

class EmProto_ETrace;

namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace ELMI {

class ConfigELMIServer;
class ConfigELMILmi;
class ConfigELMIUni;
class ConfigELMIEvc;
class ConfigELMIEvcMapEntry;
class ConfigELMIBwProfile;

// The results of the codec and of the handler's item operations.
enum ELMIResultCode : int {
    kELMISuccess = 0,
    kELMINullPointer = 1,
    kELMIBadMsgLength = 2,
    kELMIUnknownMsgCode = 3,
    kELMIUnknownMsgSubCode = 4,
    kELMIUnknownMsgReturnCode = 5,
    kELMIUnknownInterface = 6,
    kELMIUnknownGateway = 7,
    kELMIAncestorNotEnabled = 8,
    kELMINotEnabled = 9,
    kELMIInvalidParameters = 10,
    kELMICommunicationFailed = 11,
    kELMIUnclassified = 12,
    kELMIUnknownOvMsgCode = 13,
    kELMIBadOvMsgLength = 14,
    kELMIUnknownOptionCode = 15,
    kELMIUnknownStatId = 16,
    kELMIUnknownItuType = 17,
};
// Code n's text; "Unclassified Error" outside 0-17.
const EmProto_DaemonTrace::CodeTexts& ELMIResultTexts();

// What the codec asks of the protocol handler that owns it.
class ELMICodecOwner {
public:
    virtual ~ELMICodecOwner() = default;
    virtual uint8_t GetPortNumber() const = 0;
    // The handler's trace channel; may be null.
    virtual EmProto_ETrace* GetTrace() const = 0;
    // The port's E-LMI root; null when the port has none.
    virtual ConfigELMIServer* GetELMIServer() = 0;
    // The description of the port's interface of that unique id; null when
    // there is none.
    virtual const std::string* GetInterfaceDescription(uint32_t uniqueId) = 0;
    // The item-state operations: they check the item's ancestors and call
    // the codec's enable or disable wrapper of the item.
    virtual int SendUniState(ConfigELMILmi& lmi, bool enable) = 0;
    virtual int SendUniStatusState(ConfigELMIUni& uni, bool enable) = 0;
    virtual int SendEvcState(ConfigELMIEvc& evc, bool enable) = 0;
    virtual int SendEvcMapEntryState(ConfigELMIEvcMapEntry& entry, bool enable) = 0;
    virtual int SendBwProfileState(ConfigELMIBwProfile& profile, bool enable) = 0;
    // The daemon's learned LMI, UNI or EVC information (sub-code 5, 6 or
    // 7): the payload after the message header (the requesting client's
    // record first).
    virtual void HandleLearnedInfo(uint8_t subCode, const uint8_t* payload, std::size_t length) = 0;
};

class ELMIOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_ELMI;
    static constexpr int kDaemonPort = 3621;
    enum Kind : int { kEnable = OV_ELMI_SUB_ENABLE, kDisable = OV_ELMI_SUB_DISABLE };
    // The framework's control code that carries the daemon's trace level.
    static constexpr uint8_t kControlTraceLevel = 4;
    static constexpr int kDumpLevel = 8;

    // Either may be null: every sender then answers 1.
    ELMIOvOSMessageHandler(ELMICodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~ELMIOvOSMessageHandler() = default;
    ELMIOvOSMessageHandler(const ELMIOvOSMessageHandler&) = delete;
    ELMIOvOSMessageHandler& operator=(const ELMIOvOSMessageHandler&) = delete;

    virtual ELMICodecOwner* GetHandler() const { return m_handler; }
    // The sequence the next message carries.
    uint16_t GetSequence() const { return m_sequence; }

    // --- senders: `kind` is kEnable or kDisable ---
    int SendUniMsg(const ConfigELMILmi& lmi, int kind);
    int SendUniStatusMsg(const ConfigELMIUni& uni, int kind);
    int SendEvcMsg(const ConfigELMIEvc& evc, int kind);
    int SendEvcMapEntryMsg(const ConfigELMIEvcMapEntry& entry, int kind);
    int SendBwProfileMsg(const ConfigELMIBwProfile& profile, int kind);
    int SendUniUpdateMsg(const ConfigELMILmi& lmi);
    int SendEvcUpdateMsg(const ConfigELMIEvc& evc);
    // `subCode` 5, 6 or 7: what the client asks for of the LMI.
    int SendLmiLearnedRequestMsg(const ConfigELMILmi& lmi, const EmProto_eHal::EmProto_EClientID& client,
                                 uint8_t subCode);
    int SendUniLearnedRequestMsg(const ConfigELMILmi& lmi, const EmProto_eHal::EmProto_EClientID& client,
                                 uint8_t subCode);
    int SendEvcLearnedRequestMsg(const ConfigELMILmi& lmi, const EmProto_eHal::EmProto_EClientID& client,
                                 uint8_t subCode);

    // --- the handler's wrappers: a failure is traced at level 2 ---
    // Enabling an LMI goes on to its enabled UNIs, then its enabled EVCs,
    // through the handler's state operations; a UNI to its profiles; an EVC
    // to its map entries, then its profiles.
    int EnableUni(ConfigELMILmi& lmi);
    int DisableUni(ConfigELMILmi& lmi);
    int EnableUniStatus(ConfigELMIUni& uni);
    int DisableUniStatus(ConfigELMIUni& uni);
    int EnableEvc(ConfigELMIEvc& evc);
    int DisableEvc(ConfigELMIEvc& evc);
    int EnableEvcMapEntry(ConfigELMIEvcMapEntry& entry);
    int DisableEvcMapEntry(ConfigELMIEvcMapEntry& entry);
    int EnableBwProfile(ConfigELMIBwProfile& profile);
    int DisableBwProfile(ConfigELMIBwProfile& profile);
    int SendUniUpdate(ConfigELMILmi& lmi);
    int SendEvcUpdate(ConfigELMIEvc& evc);

    // The daemon's trace level, as the link's control message for the port.
    int ConfigTrace(int level);
    // The highest level of 8 down to 2 the handler's channel has, else 1.
    int SetupPortTraces();
    // The trace level, then every enabled LMI through the handler.
    int SendInitialConfig();

    // One frame of the daemon, `length` bytes of which the first
    // `frameHeaderLength` are the frame header: 0 once dispatched, 1 when
    // there is no frame to dispatch. Nothing is read past `length`.
    int HandleMsg(const uint8_t* frame, std::size_t length, std::size_t frameHeaderLength = OV_FRAME_HDR_LEN);

    // "<label>:\n" and the bytes in lines of 100, at the level when the
    // handler's channel has it.
    void TraceHexDump(const std::string& label, const uint8_t* data, std::size_t length, int level) const;

private:
    struct Received;

    EmProto_ETrace* Trace() const;
    bool Tracing(int level) const;
    void TraceResult(const std::string& label, int code, int level) const;
    uint16_t NextSequence();
    // Sends the whole frame, dumped under `label` whether or not it went out.
    int SendFrame(const uint8_t* bytes, std::size_t length, const char* label);
    int Wrapped(int result, const char* label) const;
    int SendLearnedRequest(const ConfigELMILmi& lmi, const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                           const char* label);

    int HandleEcho(const Received& message);
    int HandleTraceMsg(const Received& message);

    ELMICodecOwner* m_handler;                   // not owned
    EmProto_eHal::OvOSSendRecvThread* m_thread;  // not owned
    uint16_t m_sequence = 1;
};

}  // namespace ELMI
