// EmProto_eHal::EmProto_EMessage: the envelope of everything the host sends
// to a port. Its body holds the archive of exactly one inner message, whose
// class the kind selects (global, protocol or table message).
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eMessageBody.h"
#include "eClientID.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EMessage : public EmProto_EMessageBody {
public:
    enum Kind : uint32_t { kNull = 0, kGlobal = 3, kProtocol = 4, kTable = 5 };

    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kVersion1 = 1;
    static constexpr uint32_t kVersionSender = 0x77220023;
    static constexpr uint32_t kVersionSender2 = 0x77220024;
    static constexpr uint32_t kVersionKindOnly = 0x77220022;

    EmProto_EMessage() = default;
    EmProto_EMessage(const EmProto_EMessage& other) = default;
    EmProto_EMessage& operator=(const EmProto_EMessage& other) = default;
    ~EmProto_EMessage() = default;
    void Reset() { *this = EmProto_EMessage(); }

    uint32_t GetFlag() const { return m_flag; }
    void SetFlag(uint32_t flag) { m_flag = flag; }
    EmProto_EClientID& GetClientId() { return m_sender; }
    const EmProto_EClientID& GetClientId() const { return m_sender; }
    void SetClientId(const EmProto_EClientID& sender) { m_sender = sender; }
    uint32_t GetPort() const { return m_port; }
    void SetPort(uint32_t port) { m_port = port; }
    uint32_t GetCard() const { return m_card; }
    void SetCard(uint32_t card) { m_card = card; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_flag = 1;        // archived as a byte; the command-log header word travels here
    EmProto_EClientID m_sender; // answers are routed back to it
    uint32_t m_port = 0;        // filled only for ports that serve several interfaces
    uint32_t m_card = 0;
};

}  // namespace EmProto_eHal
