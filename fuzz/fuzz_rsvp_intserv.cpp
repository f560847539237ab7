// IntServ data from the device under test (the bodies of SENDER_TSPEC,
// FLOWSPEC and ADSPEC objects): the input read as one data block (up to the
// input's end and up to a shorter end), as a run of parameters, and as the
// body of each IntServ object class; every block, parameter and object
// made is printed, copied and encoded again, and what a block or object
// encodes decodes and encodes as the same bytes once more.
#include "eProtocolName.h"
#include "eRSVPIntServ.h"
#include "eRSVPObject.h"
#include "fuzz_rsvp_read.h"
#include "fuzz_support.h"

namespace {

std::optional<EmProto_EBlob> Encoded(const EIntServ::DataBlock& block)
{
    EmProto_EBlob out;
    out.SetCapacity(block.GetLength(), false);
    const uint32_t written = block.Encode(out, 0);
    return fuzz_support::Written(out, written);
}

std::optional<EmProto_EBlob> ReencodeBlock(const EmProto_EBlob& blob)
{
    std::unique_ptr<EIntServ::DataBlock> block;
    EIntServ::DataBlock::Decode(blob, 0, block);
    if (!block) return std::nullopt;
    return Encoded(*block);
}

void ExerciseBlock(const EIntServ::DataBlock& block)
{
    (void)block.ToString();
    EIntServ::DataBlock copy(block);
    copy.SetNumberOfISHops(1);
    EIntServ::DataBlock other(EIntServ::kServiceGuaranteed);
    for (const auto& p : block.GetParameters()) {
        other.SetParameter(*p);
        std::unique_ptr<EIntServ::Parameter> back(p->Clone());
        (void)other.GetParameter(*back);
    }
    fuzz_support::SameBytesAgain(Encoded(block), ReencodeBlock);
    fuzz_support::SameBytesAgain(Encoded(copy), ReencodeBlock);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x20000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();

    std::unique_ptr<EIntServ::DataBlock> block;
    EIntServ::DataBlock::Decode(blob, 0, block);
    if (block) ExerciseBlock(*block);
    EIntServ::DataBlock::Decode(blob, 0, block, size / 2);
    if (block) ExerciseBlock(*block);

    uint32_t at = 0;
    while (at < size) {
        std::unique_ptr<EIntServ::Parameter> p;
        const uint32_t n = EIntServ::DecodeParameter(blob, at, p);
        if (n == 0) break;
        at += n;
        if (!p) continue;
        (void)p->GetName();
        (void)p->ToString();
        std::unique_ptr<EIntServ::Parameter> clone(p->Clone());
        (void)clone->CopyFrom(p.get());
    }

    for (uint8_t classNum : {ERSVP::kClassFlowSpec, ERSVP::kClassSenderTSpec, ERSVP::kClassAdSpec}) {
        std::unique_ptr<ERSVP::Object> object;
        EmProto_EStringList trace;
        EIntServ::DecodeIntServObject(blob, 0, classNum, static_cast<uint32_t>(size), object, &trace);
        if (!object) continue;
        (void)object->ToString();
        EmProto_EBlob out;
        out.SetCapacity(object->GetLength(), false);
        const uint32_t written = object->Encode(out, 0);
        std::unique_ptr<ERSVP::Object> again;
        ERSVP::Object::DecodeObject(out, 0, again, nullptr);
        if (again) (void)again->CopyFrom(object.get());
        fuzz_support::SameBytesAgain(fuzz_support::Written(out, written),
                                     [](const EmProto_EBlob& bytes) { return fuzz_rsvp::ReencodeObject(bytes); });
    }
    return 0;
}
