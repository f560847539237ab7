// ELSPOAMLearnedInfo: learned information of MPLS OAM as tables, for a
// port in CPF mode. Each CPF learned-information reply of lspoamd becomes a
// fresh database with the tables of its kind (general: LSP ping, MPLS BFD
// and S-BFD sessions; S-BFD responder: one table), one row per record,
// handed with the request's id path and a completion flag to the port's
// CPF messaging object.
//
// The reply, from its message header on: the 8-byte message header, the
// 20-byte LSPOAMLearnedInfoBaseHeader_t, the id words, then the records,
// each a 10-byte record header (16-bit type) and its body. lspoamd writes
// every field big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class EProtocolHandler;

namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}

namespace LSPOAM {

// The header of CPF-mode learned-information requests and replies.
struct LSPOAMLearnedInfoBaseHeader_t {
    static constexpr std::size_t kWireSize = 20;
    uint32_t context = 0;  // the requester's, carried back
    uint16_t reserved = 0;
    uint16_t infoType = 0;  // 0 general, 1 S-BFD responder (2 and 3 only in requests)
    uint16_t flags = 0;     // carried back; bit 0x0200 marks a reply invalid
    uint8_t lastFlag = 0;   // non-zero in the last reply of a request
    uint8_t spare = 0;
    uint32_t recordCount = 0;
    uint32_t idCount = 0;
};

class ELSPOAMLearnedInfo {
public:
    static constexpr int kLearnedInfoKind = 20;
    static constexpr uint16_t kInvalidFlag = 0x0200;
    enum InfoType : uint16_t { kGeneral = 0, kSbfdResponder = 1, kSbfdPause = 2, kSbfdResume = 3 };
    enum RecordType : uint16_t { kLspPing = 100, kMplsBfd = 101, kSbfd = 102, kSbfdResponderRecord = 103 };
    static constexpr std::size_t kMessageHeaderLength = 8;
    static constexpr std::size_t kRecordHeaderLength = 10;

    explicit ELSPOAMLearnedInfo(EProtocolHandler* handler) : m_handler(handler) {}
    virtual ~ELSPOAMLearnedInfo() = default;
    ELSPOAMLearnedInfo(const ELSPOAMLearnedInfo&) = delete;
    ELSPOAMLearnedInfo& operator=(const ELSPOAMLearnedInfo&) = delete;

    // One reply, `length` bytes from its message header on; true when its
    // tables were delivered. A reply marked invalid, of an unknown kind, or
    // whose ids or records do not lie inside the bytes is rejected whole.
    bool HandleLspoamCPFLearnedResponseMsg(const uint8_t* message, std::size_t length);
    bool HandleCPFGUILspoamLearnedInfoLearnedInfo(const uint8_t* data, std::size_t length,
                                                  const LSPOAMLearnedInfoBaseHeader_t& header);
    bool HandleCPFGUILspoamSbfdResponderLearnedInfoLearnedInfo(const uint8_t* data, std::size_t length,
                                                               const LSPOAMLearnedInfoBaseHeader_t& header);

    // The record size of a type, header included; 0 for an unknown type.
    static std::size_t RecordSize(uint16_t type);

private:
    void Deliver(const std::vector<uint32_t>& ids, EmProto_eHal::ECPFEmLearnedInfoDB& db, int complete);

    EProtocolHandler* m_handler;  // not owned
};

}  // namespace LSPOAM
