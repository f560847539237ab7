// RSVP objects from the device under test: the eager object factory walks
// the input object by object (with and without a trace), the index factory
// reads the object the first header names, and the route reader takes the
// input as a route body; every object made is printed, copied into a fresh
// one of its class and encoded again, and what it encodes decodes and
// encodes as the same bytes once more.
#include "eRSVPObject.h"
#include "eRSVPRoute.h"
#include "eProtocolName.h"
#include "fuzz_rsvp_read.h"
#include "fuzz_support.h"

namespace {

void Exercise(const ERSVP::Object& object)
{
    (void)object.GetName();
    (void)object.ToString();
    EmProto_EBlob out;
    out.SetCapacity(object.GetLength(), false);
    object.Encode(out, 0);
    std::unique_ptr<ERSVP::Object> again;
    ERSVP::Object::DecodeObject(out, 0, again, nullptr);
    if (again) (void)again->CopyFrom(&object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x20000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();

    for (bool traced : {false, true}) {
        EmProto_EStringList trace;
        uint32_t at = 0;
        while (at < size) {
            std::unique_ptr<ERSVP::Object> object;
            const uint32_t n = ERSVP::Object::DecodeObject(blob, at, object, traced ? &trace : nullptr);
            if (!object) break;
            Exercise(*object);
            fuzz_support::SameBytesAgain(fuzz_rsvp::ReencodeObject(blob, at),
                                         [](const EmProto_EBlob& bytes) { return fuzz_rsvp::ReencodeObject(bytes); });
            at += n;
        }
    }

    if (size >= 4) {
        ERSVP::IndexRecord record;
        record.classNum = data[2];
        record.cType = data[3];
        record.offset = 4;
        record.length = ((uint32_t{data[0]} << 8) | data[1]);
        record.length = record.length >= 4 ? record.length - 4 : 0;
        if (std::unique_ptr<ERSVP::Object> object = ERSVP::Object::DecodeIndexed(blob, record)) Exercise(*object);
    }

    ERSVP::ObjExplicitRoute route;
    EmProto_EStringList trace;
    ERSVP::DecodeRoute(blob, 0, static_cast<uint32_t>(size), route, &trace);
    Exercise(route);
    return 0;
}
