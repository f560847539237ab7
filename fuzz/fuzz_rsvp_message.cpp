// RSVP messages from the device under test: the raw-packet readers the
// receive path runs first, then the decoder by type with and without a
// trace; an accepted message has every getter, its text, its objects and a
// copy read, and is encoded again; the same body goes through the eager
// decoder of its message class.
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjSession.h"
#include "eProtocolName.h"
#include "fuzz_rsvp_read.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x20000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    const uint32_t length = static_cast<uint32_t>(size);

    // The receive path's readers, over the message and over a Bundle of it.
    (void)ERSVP::Message::PeekMessageType(blob, 0);
    fuzz_rsvp::WalkBundle(blob, length);
    uint32_t word = 0;
    uint32_t id = 0;
    ERSVP::Message::PeekMessageId(blob.GetData(), length, word, id);
    uint8_t cType = 0;
    if (const uint32_t at = ERSVP::Message::FindTunnelSession(blob, 0, length, cType)) {
        EmProto_EIPAddress address;
        uint16_t tunnelId = 0;
        uint16_t lspId = 0;
        uint16_t subGroup = 0;
        ERSVP::ObjLSPTunnelSession::PeekTunnelKey(blob, at, cType, address, tunnelId);
        ERSVP::ObjFilterSpec::PeekSenderKey(blob, at, cType == 13 ? 12 : cType, lspId, subGroup, address);
    }

    for (bool traced : {false, true}) {
        EmProto_EStringList trace;
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(blob, 0, m, traced ? &trace : nullptr);
        if (!m) continue;
        fuzz_rsvp::ReadEverything(*m);
        std::unique_ptr<ERSVP::Message> copy = ERSVP::Message::CreateMessage(m->GetType());
        if (auto* hello = dynamic_cast<ERSVP::Hello*>(m.get())) {
            ERSVP::Hello again(*hello);
            fuzz_rsvp::ReadEverything(again);
        }
        fuzz_support::SameBytesTwice(blob, fuzz_rsvp::ReencodeMessage);
        if (copy) {
            copy->SetBodyLength(m->GetBodyLength());
            copy->Decode(blob, ERSVP::Message::kHeaderLength, traced ? &trace : nullptr);
            (void)copy->ToString();
            EmProto_EBlob eager;
            copy->Encode(eager, 0);
        }
    }
    return 0;
}
