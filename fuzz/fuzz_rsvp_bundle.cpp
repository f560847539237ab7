// RSVP Bundles from the device under test: the receive path's walk over
// the sub-messages, the Bundle decoded by the message decoder and then
// into its sub-messages (with and without a trace), every sub-message read
// as the engine reads it and copied, and the sub-messages bundled again
// (each encoding the same once more).
#include "eProtocolName.h"
#include "fuzz_rsvp_read.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x20000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    const uint32_t length = static_cast<uint32_t>(size);

    fuzz_rsvp::WalkBundle(blob, length);

    for (bool traced : {false, true}) {
        EmProto_EStringList trace;
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(blob, 0, m, traced ? &trace : nullptr);
        // A header the decoder refused still gets walked as a Bundle body.
        ERSVP::Bundle fresh;
        fresh.SetBodyLength(length > ERSVP::Message::kHeaderLength ? length - ERSVP::Message::kHeaderLength : 0);
        auto* bundle = dynamic_cast<ERSVP::Bundle*>(m.get());
        if (bundle == nullptr) bundle = &fresh;
        bundle->Decode(blob, ERSVP::Message::kHeaderLength, traced ? &trace : nullptr);
        (void)bundle->ToString();
        ERSVP::Bundle::Packets packets;
        for (const auto& sub : bundle->GetSubMessages()) {
            fuzz_rsvp::ReadEverything(*sub);
            EmProto_EBlob encoded;
            sub->Encode(encoded, 0);
            if (encoded.GetSize() != 0) {
                packets.push_back(encoded);
                // A sub-message we write reads and writes the same again.
                fuzz_support::SameBytesAgain(encoded, fuzz_rsvp::ReencodeReadMessage);
            }
        }
        ERSVP::Bundle again;
        again.SetPackets(packets);
        EmProto_EBlob out;
        again.EncodeBundle(out, 0, traced);
        std::unique_ptr<ERSVP::Message> back;
        ERSVP::Message::DecodeMessage(out, 0, back, nullptr);
        if (auto* b = dynamic_cast<ERSVP::Bundle*>(back.get())) b->Decode(out, ERSVP::Message::kHeaderLength, nullptr);
    }
    return 0;
}
