// A received RSVP message read over a view of its bytes, where it lies in
// them (at the start, or behind a few bytes, as a Bundle's sub-messages),
// beside the decoder that copies its body: the two must check the header
// alike and read every object alike; the message the view makes is read
// as the engine reads it, and so is a copy of it; the field readers over
// the view read what a message made over it hands out.
#include <string>

#include "eRSVPMessageView.h"
#include "fuzz_rsvp_read.h"
#include "fuzz_support.h"
#include "rsvpFieldsOracle.h"

namespace {

std::string Records(const ERSVP::ObjectIndex& index, uint32_t base)
{
    std::string out;
    for (const ERSVP::IndexRecord& r : index) {
        out += std::to_string(r.classNum) + "/" + std::to_string(r.cType) + "@" + std::to_string(r.offset - base) +
               "+" + std::to_string(r.length) + " ";
    }
    return out;
}

void ReadAt(const EmProto_EBlob& blob, uint32_t pos)
{
    std::unique_ptr<ERSVP::Message> decoded;
    const uint32_t consumed = ERSVP::Message::DecodeMessage(blob, pos, decoded, nullptr);
    const ERSVP::MessageView view(blob, pos);
    fuzz_support::Require(view.GetConsumed() == consumed);
    fuzz_support::Require(view.IsMessage() == (decoded != nullptr));
    std::unique_ptr<ERSVP::Message> read = view.MakeMessage();
    fuzz_support::Require((read != nullptr) == (decoded != nullptr));
    if (!read) return;
    fuzz_support::Require(read->GetType() == decoded->GetType() && read->GetFlags() == decoded->GetFlags() &&
          read->GetTTL() == decoded->GetTTL() && read->GetBodyLength() == decoded->GetBodyLength());
    fuzz_support::Require(read->IsValid() == decoded->IsValid());
    fuzz_support::Require(read->HasUnknownClass() == decoded->HasUnknownClass() &&
          read->HasUnknownCType() == decoded->HasUnknownCType() &&
          read->GetUnknownClassNum() == decoded->GetUnknownClassNum() &&
          read->GetUnknownCType() == decoded->GetUnknownCType());
    fuzz_support::Require(view.GetRefreshPeriod() == decoded->GetRefreshPeriod());
    fuzz_support::Require(Records(view.GetIndex(), view.GetBodyOffset()) == Records(decoded->GetIndex(), 0));
    fuzz_support::Require(Records(read->GetIndex(), read->ReadsInPlace() ? view.GetBodyOffset() : 0) ==
          Records(decoded->GetIndex(), 0));
    for (std::size_t n = 0; n < view.GetIndex().size(); ++n) {
        const std::unique_ptr<ERSVP::Object> a = view.Decode(view.GetIndex()[n]);
        const std::unique_ptr<ERSVP::Object> b =
            ERSVP::Object::DecodeIndexed(decoded->GetRawBody(), decoded->GetIndex()[n]);
        fuzz_support::Require((a != nullptr) == (b != nullptr));
        if (a) fuzz_support::Require(a->ToString() == b->ToString() && a->GetBodyLength() == b->GetBodyLength());
    }
    fuzz_support::Require(read->ToString() == decoded->ToString());
    // The field readers over the view read what the message's objects hold.
    if (dynamic_cast<ERSVP::Path*>(read.get()) != nullptr) {
        ERSVP::Path fresh;
        view.ReadInto(fresh);
        fuzz_support::Require(rsvptest::PathFieldMismatches(view, fresh).empty());
    }
    if (dynamic_cast<ERSVP::Resv*>(read.get()) != nullptr) {
        ERSVP::Resv fresh;
        view.ReadInto(fresh);
        fuzz_support::Require(rsvptest::ResvFieldMismatches(view, fresh).empty());
    }
    fuzz_rsvp::ReadEverything(*read);
    if (auto* path = dynamic_cast<ERSVP::Path*>(read.get())) {
        ERSVP::Path held(*path);
        fuzz_rsvp::ReadEverything(held);
    }
    if (auto* resv = dynamic_cast<ERSVP::Resv*>(read.get())) {
        ERSVP::Resv held(*resv);
        fuzz_rsvp::ReadEverything(held);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x20000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    ReadAt(blob, 0);
    // The first byte puts the message behind up to 15 others.
    if (size > 0) ReadAt(blob, 1 + data[0] % 15);
    return 0;
}
