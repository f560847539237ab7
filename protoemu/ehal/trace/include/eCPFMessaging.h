// CPFMessaging: where a port in CPF mode sends what would otherwise go to
// the host (trace text, event-log records, event-service replies, daemon
// reports and session data). One process-wide instance exists from load;
// every operation of this one does nothing and answers 0, and a CPF
// environment installs its own in its place. The operations keep their
// places in the order; the unnamed ones have no caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace EmProto_eHal {
class ECPFEmLearnedInfoDB;
}

// One decoded record of a daemon's per-session data frame, as passed on.
struct CPFSessionRecord {
    int type = 0;          // 0..5, 4 standing for a type-3 record with the optional block
    int subType = 0;
    int code3 = 0;
    int code2 = 0;
    const char* stateName = nullptr;  // the daemon link's name of code2, or null
    uint32_t word = 0;                // the record's 32-bit word at +4
    uint32_t idK = 0;                 // type 2 sub-type 5: ids k and k+1 of the list
    uint32_t idK1 = 0;
    std::string text;                 // text records
    int32_t blockWord = -1;           // W of the optional block, -1 without it
    uint64_t blockValue = 0;          // S of the optional block
};

class CPFMessaging {
public:
    virtual ~CPFMessaging() = default;

    virtual int CpfText(std::string name, int level, int zero, const char* text);  // 1
    // 2: an engine announces a statistic index it keeps for a port and
    // context (IS-IS interface statistics).
    virtual int RegisterStatistic(uint32_t port, uint32_t context, uint32_t index);
    // 3: statistics reports of the engines and per-session data of daemons.
    virtual int ReportStat(uint8_t port, int protocolId, const std::vector<uint32_t>& ids,
                           const CPFSessionRecord& record);
    // 4: control-plane state updates of a daemon (application 28 frames).
    virtual int CpdpUpdate(uint8_t port, int protocolId, const std::vector<uint32_t>& ids, uint64_t number,
                           bool up, bool active);
    // 5: the learned-information tables of one answer of a protocol, for
    // the request's id path; `last` is 1 on the answer that ends the
    // request. `protocol` names the protocol (2 OSPF, 20 MPLS OAM).
    virtual int SendLearnedInfo(uint32_t port, int protocol, const std::vector<uint32_t>& ids,
                                const EmProto_eHal::ECPFEmLearnedInfoDB& db, int last);
    virtual int Reserved6() { return 0; }  // 6
    virtual int Reserved7() { return 0; }  // 7
    virtual int ESReply(uint32_t instance, bool failed, const std::string& text);  // 8
    virtual int Reserved9() { return 0; }   // 9
    // 10: a block of a protocol's fixed-size learned records (`count` of
    // them at `records`, and as many elements at `extra` and `third` where
    // the protocol's records have them; null where not) for the request's
    // id path and client; `last` is 1 on the block that ends the request.
    virtual int SendLearnedRecords(uint32_t port, int protocol, const std::vector<uint32_t>& ids, uint32_t clientId,
                                   int one, int last, uint32_t count, const void* records, const void* extra,
                                   const void* third);
    virtual int DaemonReport(const void* payload, std::size_t length);                   // 11
    virtual int DaemonEvent(const void* payload, std::size_t length, int word1, int zero);  // 12
    virtual int CpfEventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2,
                            const char* t3, const char* t4, const char* t5);  // 13
    virtual int PluginMessage(uint8_t port, int protocolId, const std::vector<uint32_t>& ids, const void* data,
                              std::size_t length);  // 14
};

// The process-wide instance (the do-nothing one unless another is set).
CPFMessaging* EmProto_GetCPFMessaging();
// Installs `messaging` (not owned); null restores the do-nothing instance.
void EmProto_SetCPFMessaging(CPFMessaging* messaging);
