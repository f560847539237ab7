// EIGMPv3Server: the IGMPv3 configuration of one port (protocol type 14,
// table "IGMP"): the MCGM root with IGMPv3 objects throughout and the four
// settings of the host process's report pacing. Its handler is the host
// process's; this library keeps the tree, applies the commands and reports
// the interfaces its hosts need.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigFields.h"
#include "eIGMPv3Items.h"
#include "eMCGMFamily.h"
#include "eProtocolName.h"

class EIGMPv3Server : public EMCGMTypedServer<EIGMPv3Host, EIGMPv3Router, EIGMPv3GroupRange, EIGMPv3SourceRange> {
public:
    using Typed = EMCGMTypedServer<EIGMPv3Host, EIGMPv3Router, EIGMPv3GroupRange, EIGMPv3SourceRange>;
    static constexpr int32_t kProtocolType = 14;
    static constexpr int kVersion = 2;
    enum Field : uint32_t {
        kFieldRequestGap = 1,
        kFieldRequestGapQuantum = 2,
        kFieldRequestGapCount = 3,
        kFieldMinHardwareGap = 4,
    };

    EIGMPv3Server() = default;
    EIGMPv3Server(const EIGMPv3Server& other);
    // The base part; the four settings only from an IGMPv3 server (their
    // defaults otherwise).
    explicit EIGMPv3Server(const EMCGMServer& other);
    EIGMPv3Server& operator=(const EIGMPv3Server& other);
    EIGMPv3Server& operator=(const EMCGMServer& other);
    ~EIGMPv3Server() override = default;

    EMCGMServer* Clone() const override { return new EIGMPv3Server(*this); }
    void Assign(const EMCGMServer& other) override { *this = other; }
    // An archive with at most one unread byte clears the server (the four
    // settings keep their values); else versions 1 and 2.
    void SerializeIn(EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    static const EmProto_eHal::ConfigFields<EIGMPv3Server>& Fields();

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }

    uint32_t GetRequestGap() const { return m_requestGap; }
    void SetRequestGap(uint32_t value) { m_requestGap = value; }
    uint32_t GetRequestGapQuantum() const { return m_requestGapQuantum; }
    void SetRequestGapQuantum(uint32_t value) { m_requestGapQuantum = value; }
    uint32_t GetRequestGapCount() const { return m_requestGapCount; }
    void SetRequestGapCount(uint32_t value) { m_requestGapCount = value; }
    uint32_t GetMinHardwareGap() const { return m_minHardwareGap; }
    void SetMinHardwareGap(uint32_t value) { m_minHardwareGap = value; }

private:
    uint32_t m_requestGap = 24;
    uint32_t m_requestGapQuantum = 0;
    uint32_t m_requestGapCount = 3;
    uint32_t m_minHardwareGap = 24;
};
