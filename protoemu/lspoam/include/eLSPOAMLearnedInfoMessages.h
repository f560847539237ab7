// The learned-information replies of lspoamd outside CPF mode, as the host
// receives them: the reply payload less its 132-byte client-id area, that
// is a 12-byte header and the records. The message classes decode one
// reply and merge the replies (fragments) of one answer; the builders wrap
// a reply into the protocol message the library sends the requesting
// client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eLSPOAMLearnedInfoRecords.h"

namespace EmProto_eHal {
class EmProto_EOutgoingMessage;
class EmProto_EClientID;
}  // namespace EmProto_eHal

namespace LSPOAM {

// The reply header after the client-id area (big-endian on the wire).
struct LSPOAMLearnedInfoMessageHeader {
    static constexpr std::size_t kWireSize = 12;
    uint32_t routerId = 0;
    uint32_t interfaceId = 0;
    uint16_t recordCount = 0;
    uint16_t lastFlag = 0;  // 1 in the last reply of one answer
};

// Host message subtypes of the three kinds of reply (type 5).
enum LSPOAMLearnedInfoSubType : uint32_t {
    kLearnedInfoType = 5,
    kSubTypeGeneral = 39,
    kSubTypeTriggeredPing = 40,
    kSubTypeTraceRoute = 41,
};

class LSPOAMLearnedInfoMessageBase {
public:
    static constexpr uint32_t kRouterListId = 101;
    static constexpr uint32_t kInterfaceListId = 102;

    LSPOAMLearnedInfoMessageBase() = default;
    virtual ~LSPOAMLearnedInfoMessageBase() = default;
    LSPOAMLearnedInfoMessageBase(const LSPOAMLearnedInfoMessageBase&) = delete;

    // Decodes one reply from the `length` bytes at `bytes`: the bytes used
    // (12 plus the records), or -1 when the header or a record it announces
    // does not lie inside them; then nothing is kept. Records decoded
    // before stay in front of the new ones. The buffer is not changed.
    virtual int Decode(const uint8_t* bytes, std::size_t length) = 0;
    virtual void Clear();
    // The header values only; the records stay.
    LSPOAMLearnedInfoMessageBase& operator=(const LSPOAMLearnedInfoMessageBase& other);

    // Reads the header (12 bytes, or -1 when fewer are present).
    int DecodeHeader(const uint8_t* bytes, std::size_t length);
    void DeleteRecords() { m_records.clear(); }

    const LSPOAMLearnedInfoMessageHeader& GetHeader() const { return m_header; }
    bool IsLastFragment() const { return m_lastFragment; }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    uint32_t GetRouterId() const { return m_routerId; }
    std::size_t GetRecordCount() const { return m_records.size(); }
    const LSPOAMLearnedInfoRecordBase* GetRecord(std::size_t i) const
    {
        return i < m_records.size() ? m_records[i].get() : nullptr;
    }

protected:
    // Header, then `recordCount` records of `Record`, all or nothing.
    template <class Record>
    int DecodeAs(const uint8_t* bytes, std::size_t length);
    template <class Record>
    void AppendRecordCopiesOf(const LSPOAMLearnedInfoMessageBase& other);

    LSPOAMLearnedInfoMessageHeader m_header;
    bool m_lastFragment = false;
    uint32_t m_interfaceId = 0;
    uint32_t m_routerId = 0;
    std::vector<std::unique_ptr<LSPOAMLearnedInfoRecordBase>> m_records;  // owned, in decode order
};

template <class Record, class Self>
class LSPOAMLearnedInfoMessageOf : public LSPOAMLearnedInfoMessageBase {
public:
    LSPOAMLearnedInfoMessageOf() = default;
    // The copy owns copies of the source's records and has both ids 0.
    LSPOAMLearnedInfoMessageOf(const LSPOAMLearnedInfoMessageOf& other) : LSPOAMLearnedInfoMessageBase()
    {
        m_lastFragment = other.m_lastFragment;
        AppendRecordCopies(static_cast<const Self&>(other));
    }
    // The header values only, as for any message.
    LSPOAMLearnedInfoMessageOf& operator=(const LSPOAMLearnedInfoMessageOf& other)
    {
        LSPOAMLearnedInfoMessageBase::operator=(other);
        return *this;
    }
    using LSPOAMLearnedInfoMessageBase::operator=;

    int Decode(const uint8_t* bytes, std::size_t length) override { return DecodeAs<Record>(bytes, length); }
    // Appends copies of the fragment's records, then takes its ids and its
    // last-fragment flag.
    void Merge(const Self& fragment)
    {
        AppendRecordCopies(fragment);
        m_interfaceId = fragment.m_interfaceId;
        m_routerId = fragment.m_routerId;
        m_lastFragment = fragment.m_lastFragment;
    }
    void AppendRecordCopies(const Self& other) { AppendRecordCopiesOf<Record>(other); }
    const Record* GetTypedRecord(std::size_t i) const { return dynamic_cast<const Record*>(GetRecord(i)); }
};

class LSPOAMGeneralLearnedInfoMessage
    : public LSPOAMLearnedInfoMessageOf<LSPOAMGeneralLearnedInfoRecord, LSPOAMGeneralLearnedInfoMessage> {
public:
    LSPOAMGeneralLearnedInfoMessage() = default;
    LSPOAMGeneralLearnedInfoMessage(const LSPOAMGeneralLearnedInfoMessage&) = default;
    LSPOAMGeneralLearnedInfoMessage& operator=(const LSPOAMGeneralLearnedInfoMessage&) = default;
};

class LSPOAMTriggeredPingLearnedInfoMessage
    : public LSPOAMLearnedInfoMessageOf<LSPOAMTriggeredPingLearnedInfoRecord, LSPOAMTriggeredPingLearnedInfoMessage> {
public:
    LSPOAMTriggeredPingLearnedInfoMessage() = default;
    LSPOAMTriggeredPingLearnedInfoMessage(const LSPOAMTriggeredPingLearnedInfoMessage&) = default;
    LSPOAMTriggeredPingLearnedInfoMessage& operator=(const LSPOAMTriggeredPingLearnedInfoMessage&) = default;
};

class LSPOAMTraceRouteLearnedInfoMessage
    : public LSPOAMLearnedInfoMessageOf<LSPOAMTraceRouteLearnedInfoRecord, LSPOAMTraceRouteLearnedInfoMessage> {
public:
    LSPOAMTraceRouteLearnedInfoMessage() = default;
    LSPOAMTraceRouteLearnedInfoMessage(const LSPOAMTraceRouteLearnedInfoMessage&) = default;
    LSPOAMTraceRouteLearnedInfoMessage& operator=(const LSPOAMTraceRouteLearnedInfoMessage&) = default;
};

// Wrap a reply payload (after the client-id area) into the host message
// for `client`: a protocol message of type 5 and the kind's subtype.
void BuildGeneralLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                            const std::string& protocolName,
                                            const EmProto_eHal::EmProto_EClientID& client,
                                            const EmProto_EBlob& payload);
void BuildTriggeredPingLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                                  const std::string& protocolName,
                                                  const EmProto_eHal::EmProto_EClientID& client,
                                                  const EmProto_EBlob& payload);
void BuildTraceRouteLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                               const std::string& protocolName,
                                               const EmProto_eHal::EmProto_EClientID& client,
                                               const EmProto_EBlob& payload);

// ---- template members ----

template <class Record>
int LSPOAMLearnedInfoMessageBase::DecodeAs(const uint8_t* bytes, std::size_t length)
{
    LSPOAMLearnedInfoMessageHeader previous = m_header;
    int offset = DecodeHeader(bytes, length);
    if (offset < 0) return -1;
    const EmProto_EComponentId path(
        std::vector<uint32_t>{kRouterListId, m_header.routerId, kInterfaceListId, m_header.interfaceId});
    std::vector<std::unique_ptr<LSPOAMLearnedInfoRecordBase>> decoded;
    for (uint16_t i = 0; i < m_header.recordCount; ++i) {
        auto record = std::make_unique<Record>();
        const int used = record->Decode(bytes + offset, length - static_cast<std::size_t>(offset), path);
        if (used < 0) {
            m_header = previous;
            return -1;
        }
        offset += used;
        decoded.push_back(std::move(record));
    }
    m_routerId = m_header.routerId;
    m_interfaceId = m_header.interfaceId;
    m_lastFragment = m_header.lastFlag == 1;
    for (auto& record : decoded) m_records.push_back(std::move(record));
    return offset;
}

template <class Record>
void LSPOAMLearnedInfoMessageBase::AppendRecordCopiesOf(const LSPOAMLearnedInfoMessageBase& other)
{
    for (const auto& record : other.m_records) {
        if (const auto* typed = dynamic_cast<const Record*>(record.get())) {
            m_records.push_back(std::make_unique<Record>(*typed));
        }
    }
}

}  // namespace LSPOAM
