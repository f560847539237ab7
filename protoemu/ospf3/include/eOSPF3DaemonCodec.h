// What ospf6d's answers mean beside the frames the message handler reads:
// the names of the per-session state values the link reports, the texts
// of the result codes, and the learned-LSA replies for a CPF port (the
// SRGBs learned from router-information LSAs, the path the tables go
// under, the tables or prefix batches sent to the port processor).
//
// Threads: the replies come on the link's thread while the host's thread
// sets and clears the learned state; that state has its own lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eDaemonTrace.h"
#include "eOvOSMultiNicSendRecvThread.h"

// The shared link of OSPFv3: it names the per-session state values ospf6d
// reports.
class eOSPF3OvOSMultiNicSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    ~eOSPF3OvOSMultiNicSendRecvThread() override = default;
    std::string GetSessionDataName(int kind) override;
    const char* GetStatName(int selector) override;
};

class EOSPF3LearnedReplies {
public:
    // The texts of the results 0 to 19.
    static const EmProto_DaemonTrace::CodeTexts& ResultTexts();

    // The SRGBs learned from router-information LSAs, by advertising router.
    using SrgbRanges = std::vector<std::pair<uint32_t, uint32_t>>;
    // One router-information LSA's ranges, in its order, as the router's
    // SRGB: a router has one SRGB however many of those LSAs carry
    // ranges, the one of the lowest `precedence` offered (the first of
    // equals); an offer of no ranges changes nothing.
    void OfferSrgbRanges(uint32_t advertisingRouter, uint64_t precedence, const SrgbRanges& ranges);
    // A copy of the router's ranges; false when none are registered.
    bool FindSrgbRanges(uint32_t advertisingRouter, SrgbRanges& out) const;
    void ClearSrgbRanges();
    // The path the CPF tables of the next answers go under; a learned
    // request sets its router's.
    void SetRequestPath(const EmProto_EComponentId& path);
    void SetPerTypeLsaTables(bool on) { m_perTypeLsaTables = on; }
    // Where the tables by kind are also written as XML (under the path
    // root); the host or a test may move it.
    static constexpr const char* kLearnedTablesFile = "/shared/port/ospf3_li.log";
    static std::string LearnedTablesFile();
    static void SetLearnedTablesFile(const std::string& path);
    void SetPrefixExport(bool on) { m_prefixExport = on; }

protected:
    // ospf6d's learned-LSA block of `size` bytes to the port processor of
    // port `portNumber`: prefix batches when they are asked for, else the
    // LSA tables (by kind, or their headers).
    void SendToPortProcessor(uint32_t portNumber, int protocolId, const uint8_t* block, std::size_t size);

private:
    EmProto_EComponentId m_requestPath;           // guarded by m_learnedLock
    std::atomic<bool> m_perTypeLsaTables{false};  // read on the link thread
    std::atomic<bool> m_prefixExport{false};      // read on the link thread
    uint32_t m_exportContext = 0;                 // passed with every prefix batch; nothing sets it
    // Guards m_learnedSrgbRanges and m_requestPath.
    mutable std::mutex m_learnedLock;
    struct LearnedSrgb {
        uint64_t precedence;
        SrgbRanges ranges;
    };
    std::map<uint32_t, LearnedSrgb> m_learnedSrgbRanges;
};
