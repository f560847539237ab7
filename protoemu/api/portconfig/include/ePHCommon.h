// The common handler interface of the chassis-side handlers, the chassis
// handler base, and the operators and port-level procedures applied to all
// registered common handlers.
//
// Configuration travels between host and library in chunks, one per
// common handler:
//
//   offset 0      32-bit word 0
//   offset 4      the handler's name and its terminating zero
//   offset 5 + n  the handler's configuration as an EmProto_EArchive
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "eBlob.h"

class EConfigPort;
class EmProto_EArchive;
class CInterfaceRequirementsList;
class ETlvFilterManager;
class EFilterManagerBase;
namespace EmProto_eHal {
class EmProto_EMessage;
class EmProto_ETableMessage;
}  // namespace EmProto_eHal
namespace ProtocolConfig {
class PortCommon;
class Owner;
}  // namespace ProtocolConfig

namespace ProtocolHandler {

// The three status bytes of a configurable part of a port.
struct StatusRecord {
    ProtocolConfig::PortCommon* common = nullptr;
    // The running state: the root's statistics-enable flag, whose change
    // during a download is reported to the host.
    uint8_t active = 0;
    uint8_t hasStatistics = 0;  // the part's statistics are published for this port
    uint8_t enabled = 0;
};

class PHCommonBase {
public:
    virtual ~PHCommonBase() = default;
    virtual const char* GetName() const = 0;
    virtual void SendDownConfig(ProtocolConfig::PortCommon& common, std::list<EmProto_eHal::EmProto_EMessage>& out) = 0;
    virtual void SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle) = 0;
    virtual void GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk) = 0;
    // `body` is the archive after the chunk header, `length` its size.
    virtual void ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* body) = 0;
    virtual void GetStatIndices(std::vector<int32_t>& indices) = 0;
    virtual void Clear(ProtocolConfig::PortCommon& common) = 0;
    virtual void SendInterfaceRequirements(ProtocolConfig::PortCommon& common, int32_t hostHandle) = 0;
    virtual void Initialize(ProtocolConfig::PortCommon& common) = 0;
    virtual void GetStatus(StatusRecord& status) = 0;
};

class PHCommonOperator {
public:
    virtual void Apply(PHCommonBase& handler) = 0;

protected:
    ~PHCommonOperator() = default;
};

// A protocol's chassis handler: applies the host's edits to the port's
// owner of the protocol, stops the protocol on the port and names its
// packet filters. One object serves every port.
class PHChassisBase {
public:
    explicit PHChassisBase(std::string name) : m_name(std::move(name)) {}
    virtual ~PHChassisBase() = default;
    PHChassisBase(const PHChassisBase&) = delete;
    PHChassisBase& operator=(const PHChassisBase&) = delete;

    const std::string& GetName() const { return m_name; }
    // Applies the commands of a table message to the port's owner. While a
    // client application owns the port nothing is applied. A protocol whose
    // configuration goes from enabled to disabled is stopped; a changed
    // statistics-enable flag is reported to the host. `result` becomes 1
    // (forward the message to the port's protocol server).
    virtual void ApplyEdits(EConfigPort& port, const EmProto_eHal::EmProto_ETableMessage& message, int& result);
    // Sets the statistics-enable flag of the protocol's root (value != 0);
    // the base leaves it.
    virtual void SetPortValue(EConfigPort& port, int value);
    // Clears the owner's started flag and tells the port's protocol server
    // to stop the protocol (global message 4 with the protocol's name).
    virtual void StopProtocol(EConfigPort& port);
    // The filters that let the protocol's packets reach the port, and
    // their removal; the base names none.
    virtual void SetFiltersStart(EConfigPort& port, EFilterManagerBase& filters);
    virtual void SetFiltersStop(EConfigPort& port, EFilterManagerBase& filters);
    // The port's owner of this protocol (by the handler's name).
    virtual ProtocolConfig::Owner* GetOwner(EConfigPort& port);

    PHCommonBase* GetCommonHandler() const { return m_common; }
    void SetCommonHandler(PHCommonBase* common) { m_common = common; }
    // The protocol name of the common handler (the handler's own without
    // one).
    const char* GetProtocolName() const;

private:
    std::string m_name;
    PHCommonBase* m_common = nullptr;  // not owned: a registered singleton
};

class PHChassisOperator {
public:
    virtual void Apply(PHChassisBase& handler) = 0;

protected:
    ~PHChassisOperator() = default;
};

// A common handler that moves one protocol owner's root: its chunk is the
// owner's archive. The chassis common handlers of the protocols are of
// this kind.
class PHOwnerCommonHandler : public PHCommonBase {
public:
    // Adds the protocol's interface requirements of a port to a list.
    using RequirementCollector = std::function<void(ProtocolConfig::PortCommon&, CInterfaceRequirementsList&)>;

    // `name` is the protocol's table name; `alwaysStatistics`: the part's
    // statistics are published on every port, not only on ports with a CPU
    // of their own. Without a collector the protocol requires nothing and
    // publishes the empty list.
    PHOwnerCommonHandler(std::string name, bool alwaysStatistics, std::vector<int32_t> statIndices = {},
                         bool reportsActive = true, RequirementCollector collector = nullptr);
    const char* GetName() const override { return m_name.c_str(); }
    void SendDownConfig(ProtocolConfig::PortCommon& common, std::list<EmProto_eHal::EmProto_EMessage>& out) override;
    void SendConfigChunk(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle) override;
    void GetConfigChunk(ProtocolConfig::PortCommon& common, EmProto_EBlob& chunk) override;
    void ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* body) override;
    void GetStatIndices(std::vector<int32_t>& indices) override;
    void Clear(ProtocolConfig::PortCommon& common) override;
    void SendInterfaceRequirements(ProtocolConfig::PortCommon& common, int32_t hostHandle) override;
    void Initialize(ProtocolConfig::PortCommon& common) override;
    void GetStatus(StatusRecord& status) override;

    // A protocol that hands the host no requirement record at all (not
    // even the empty one).
    void SetSendsRequirements(bool sends) { m_sendsRequirements = sends; }
    // A protocol whose root gets no link with the port's interface table.
    void SetLinksInterfaceTable(bool links) { m_linksInterfaceTable = links; }
    // Runs each chunk transfer (GetConfigChunk, ApplyConfigChunk) inside
    // `scope`, for a protocol whose archive depends on process-wide state.
    using ChunkScope = std::function<void(const std::function<void()>& transfer)>;
    void SetChunkScope(ChunkScope scope) { m_chunkScope = std::move(scope); }

private:
    ProtocolConfig::Owner* OwnerOf(ProtocolConfig::PortCommon& common) const;
    void InChunkScope(const std::function<void()>& transfer) const;

    std::string m_name;
    bool m_alwaysStatistics;
    std::vector<int32_t> m_statIndices;
    bool m_reportsActive;
    RequirementCollector m_collector;
    bool m_sendsRequirements = true;
    bool m_linksInterfaceTable = true;
    ChunkScope m_chunkScope;
};

// Chunk header and body.
void BuildConfigChunk(const char* name, const EmProto_EArchive& body, EmProto_EBlob& chunk);
// Checks the header of a chunk of `length` bytes: first word 0 and a name
// that ends within the chunk. On success advances `data` past the header,
// reduces `length` and returns the name; otherwise returns null and leaves
// both.
const char* ParseConfigChunkHeader(int32_t& length, const uint8_t*& data);
const char* GetConfigChunkName(int32_t length, const uint8_t* data);
// Builds the handler's chunk (GetConfigChunk) and hands it to the host.
void SendHandlerChunk(PHCommonBase& handler, ProtocolConfig::PortCommon& common, void* hostContext,
                      int32_t hostHandle);

uint8_t GetActiveState(PHCommonBase& handler, ProtocolConfig::PortCommon& common);
uint8_t HasStatistics(PHCommonBase& handler, ProtocolConfig::PortCommon& common);

class SendConfigChunkOp final : public PHCommonOperator {
public:
    SendConfigChunkOp(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle)
        : m_common(common), m_hostContext(hostContext), m_hostHandle(hostHandle)
    {
    }
    void Apply(PHCommonBase& handler) override { handler.SendConfigChunk(m_common, m_hostContext, m_hostHandle); }

private:
    ProtocolConfig::PortCommon& m_common;
    void* m_hostContext;
    int32_t m_hostHandle;
};

class InitializeOp final : public PHCommonOperator {
public:
    explicit InitializeOp(ProtocolConfig::PortCommon& common) : m_common(common) {}
    void Apply(PHCommonBase& handler) override { handler.Initialize(m_common); }

private:
    ProtocolConfig::PortCommon& m_common;
};

class ClearOp final : public PHCommonOperator {
public:
    explicit ClearOp(ProtocolConfig::PortCommon& common) : m_common(common) {}
    void Apply(PHCommonBase& handler) override { handler.Clear(m_common); }

private:
    ProtocolConfig::PortCommon& m_common;
};

class StatGroupSetupAccumulatorOp final : public PHCommonOperator {
public:
    StatGroupSetupAccumulatorOp(ProtocolConfig::PortCommon& common, size_t handlerCount);
    void Apply(PHCommonBase& handler) override;

    int32_t GroupCount() const { return m_groupCount; }
    std::vector<const char*>& Names() { return m_names; }
    std::vector<int32_t>& FirstIndex() { return m_firstIndex; }
    std::vector<int32_t>& Counts() { return m_counts; }
    std::vector<int32_t>& Active() { return m_active; }
    std::vector<int32_t>& Indices() { return m_indices; }

private:
    ProtocolConfig::PortCommon& m_common;
    int32_t m_groupCount = 0;
    std::vector<const char*> m_names;
    std::vector<int32_t> m_firstIndex;
    std::vector<int32_t> m_counts;
    std::vector<int32_t> m_active;
    std::vector<int32_t> m_indices;
};

// Result of ApplyConfigChunk; the caller zeroes it beforehand.
struct ApplyChunkResult {
    const char* name = nullptr;
    int32_t changed = 0;
    int32_t newActive = 0;
};

void SendConfigToHost(ProtocolConfig::PortCommon& common, void* hostContext, int32_t hostHandle);
void ClearAllConfig(ProtocolConfig::PortCommon& common);
int ApplyConfigChunk(ProtocolConfig::PortCommon& common, int32_t length, const uint8_t* data,
                     ApplyChunkResult& result);
void SetupStatGroups(ProtocolConfig::PortCommon& common, int32_t hostHandle);

}  // namespace ProtocolHandler
