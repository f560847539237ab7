// EMLDServer: the MLD configuration of one port (protocol type 16, table
// "MLD"): the MCGM root with MLD objects throughout and the ICMPv6 type of
// the MLDv2 reports the daemon sends. The MLD handler reads it to configure
// mldd.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigFields.h"
#include "eMCGMFamily.h"
#include "eMLDItems.h"
#include "eProtocolName.h"

class EMLDServer : public EMCGMTypedServer<EMLDHost, EMLDRouter, EMLDGroupRange, EMLDSourceRange> {
public:
    using Typed = EMCGMTypedServer<EMLDHost, EMLDRouter, EMLDGroupRange, EMLDSourceRange>;
    static constexpr int32_t kProtocolType = 16;
    static constexpr int kVersion = 2;
    // RFC 3810 section 5.2: the Version 2 Multicast Listener Report.
    static constexpr uint32_t kMLDv2ReportType = 143;
    enum Field : uint32_t { kFieldMLDv2ReportType = 1 };

    EMLDServer() = default;
    EMLDServer(const EMLDServer& other);
    // The base part; the report type only from an MLD server (143
    // otherwise).
    explicit EMLDServer(const EMCGMServer& other);
    EMLDServer& operator=(const EMLDServer& other);
    EMLDServer& operator=(const EMCGMServer& other);
    ~EMLDServer() override = default;

    EMCGMServer* Clone() const override { return new EMLDServer(*this); }
    void Assign(const EMCGMServer& other) override { *this = other; }
    // An archive with fewer than two unread bytes clears the server (the
    // report type keeps its value); else versions 1 and 2.
    void SerializeIn(EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    static const EmProto_eHal::ConfigFields<EMLDServer>& Fields();

    static const EmProto_eHal::EmProto_ETableName& TableName();
    static const std::string& TableNameText() { return TableName().GetName(); }
    const std::string& GetTableName() const { return TableName().GetName(); }

    uint32_t GetMLDv2ReportType() const { return m_reportType; }
    void SetMLDv2ReportType(uint32_t type) { m_reportType = type; }

    // The typed lookups under the names the handler uses.
    EMLDHost* FindMLDHost(const Path& path, int mode) { return FindHost(path, mode); }
    EMLDRouter* FindMLDRouter(const Path& path, int mode) { return FindRouter(path, mode); }
    EMLDGroupRange* FindMLDGroupRange(const Path& path, int mode) { return FindGroupRange(path, mode); }

private:
    uint32_t m_reportType = kMLDv2ReportType;
};
