// ECFMLearnedInfo: a CFM port's learned answers in CPF mode, each turned
// into one learned-information table (string and decimal columns) in a
// database of its own, handed to the process's CPF messaging for the
// bridge's path [0, 101, bridge] with the answer's final-part flag. The
// dispatcher's rows name, per learned-information type, its builder and
// the answer's form; the builders read the reply bytes directly (the
// answer header behind the client's record, the records from there on),
// never past what arrived: a record count larger than the payload holds is
// cut to the records that fit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace CFM {

class CFMCodecOwner;

class ECFMLearnedInfo {
public:
    static constexpr int kProtocolCode = 24;
    static constexpr int32_t kDatabaseKind = 14;
    static constexpr uint32_t kBridgeListId = 101;
    static constexpr const char* kCcmTable = "CfmCcmDbLearnedInformation";
    static constexpr const char* kLinkTraceTable = "CfmLinkTraceDbLearnedInformation";
    static constexpr const char* kLoopbackTable = "CfmLoopbackDbLearnedInformation";
    static constexpr const char* kAisTable = "Y1731AISDbLearnedInformation";
    static constexpr const char* kTstTable = "Y1731TSTDbLearnedInformation";
    static constexpr const char* kLckTable = "Y1731LCKDbLearnedInformation";
    static constexpr const char* kDelayTable = "Y1731DMDbLearnedInformation";
    static constexpr const char* kLossTable = "Y1731LMDbLearnedInformation";

    // `handler` (not owned) gives the port number; may be null (port 0).
    explicit ECFMLearnedInfo(CFMCodecOwner* handler) : m_handler(handler) {}
    virtual ~ECFMLearnedInfo() = default;

    // A learned answer from its message header on, `length` bytes of it
    // readable (the header's stated payload within them), for the table
    // type (CFMLearnedTableType): its builder, or nothing for a type no row
    // has.
    void HandleCfmCPFLearnedResponseMsg(const uint8_t* message, std::size_t length, int type);

    // The builders, over an answer's payload (the client's record first)
    // of `length` bytes; `periodic` 1 for the periodic-OAM form.
    void BuildCcmTable(const uint8_t* payload, std::size_t length);
    void BuildLinkTraceTable(const uint8_t* payload, std::size_t length, int periodic);
    void BuildLoopbackTable(const uint8_t* payload, std::size_t length, int periodic);
    void BuildAisTable(const uint8_t* payload, std::size_t length);
    void BuildTstTable(const uint8_t* payload, std::size_t length);
    void BuildLckTable(const uint8_t* payload, std::size_t length);
    void BuildDelayTable(const uint8_t* payload, std::size_t length, int periodic);
    void BuildLossTable(const uint8_t* payload, std::size_t length, int periodic);

private:
    CFMCodecOwner* m_handler;
};

}  // namespace CFM
