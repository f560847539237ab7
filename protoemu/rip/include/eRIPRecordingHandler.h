// The RIP handler of a port until its engines exist: it keeps every
// configuration event it is handed, with which of the objects the event
// names were still in the tree when it arrived, and the start and stop of
// the protocol. Its clones share one journal, so the prototype the protocol
// server was given shows what the running handler saw.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eProtocolHandler.h"

namespace EmProto_eHal::RIP {

class RecordingHandler : public EProtocolHandler {
public:
    struct Event {
        int commandType = 0;
        EmProto_EMultiComponentId objects;
        EmProto_EComponentId fields;
        // Per ID of `objects`: whether the tree still held that router or
        // range when the event arrived.
        std::vector<bool> present;
    };
    struct Journal {
        std::mutex lock;  // guards everything below
        std::vector<Event> events;
        int starts = 0;
        int stops = 0;
    };

    explicit RecordingHandler(EPortServices* port);
    RecordingHandler(const RecordingHandler& other) = default;
    ~RecordingHandler() override;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new RecordingHandler(*this); }
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == GetProtocolName(); }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    std::string GetProtocolName() const override;
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}

    const std::shared_ptr<Journal>& GetJournal() const { return m_journal; }

private:
    std::shared_ptr<Journal> m_journal;
};

}  // namespace EmProto_eHal::RIP
