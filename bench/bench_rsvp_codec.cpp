// RSVP-TE codec speed: encode of a point-to-point Path with every object an
// ingress sends and of a shared-explicit Resv of two senders, and decode of
// each with every object read as the engine reads it, each beside a memcpy
// of the same bytes. The engine reads a received message over a view of
// its bytes; the decoder that copies the body is measured beside it.
#include <cstring>
#include <typeinfo>

#include "benchRatio.h"
#include "eIEEFloat.h"
#include "eRSVPMessageView.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPResvMessages.h"
#include "rsvpMessageFixtures.h"

namespace {

// The Path an ingress sends and the SE Resv of two senders answering it,
// as the codec's golden test builds them.
ERSVP::Path FullPath() { return rsvptest::fixture::IngressPath(); }
ERSVP::Resv SEResv() { return rsvptest::fixture::IngressSEResv(); }

EmProto_EBlob Encoded(ERSVP::Message& m)
{
    EmProto_EBlob out;
    m.Encode(out, 0);
    return out;
}

const EmProto_EBlob& PathBytes()
{
    static const EmProto_EBlob bytes = [] {
        ERSVP::Path p = FullPath();
        return Encoded(p);
    }();
    return bytes;
}

const EmProto_EBlob& ResvBytes()
{
    static const EmProto_EBlob bytes = [] {
        ERSVP::Resv r = SEResv();
        return Encoded(r);
    }();
    return bytes;
}

template <class M, M (*Make)()>
void BM_Encode(benchmark::State& state)
{
    M message = Make();
    EmProto_EBlob out;
    for (auto _ : state) {
        out.SetSize(0);
        benchmark::DoNotOptimize(message.Encode(out, 0));
    }
    state.SetItemsProcessed(state.iterations());
}

// Every object of the Path read as the engine reads it.
void ReadPath(ERSVP::Message& m)
{
    auto& p = static_cast<ERSVP::Path&>(m);
    benchmark::DoNotOptimize(p.GetSession());
    benchmark::DoNotOptimize(p.GetRsvpHop());
    benchmark::DoNotOptimize(p.GetTimeValues());
    benchmark::DoNotOptimize(p.GetExplicitRoute());
    benchmark::DoNotOptimize(p.GetLabelRequest());
    benchmark::DoNotOptimize(p.GetSessionAttribute());
    benchmark::DoNotOptimize(p.GetMessageId());
    ERSVP::ObjFastReroute frr;
    benchmark::DoNotOptimize(p.GetFastReroute(frr));
    ERSVP::SenderDescriptor& sender = p.GetSenderDescriptor();
    benchmark::DoNotOptimize(sender.GetSenderTemplate());
    benchmark::DoNotOptimize(sender.GetSenderTSpec());
    benchmark::DoNotOptimize(sender.GetAdSpec());
    benchmark::DoNotOptimize(sender.GetRecordRoute());
}

// Every object of the SE Resv read as the engine reads it.
void ReadResv(ERSVP::Message& m)
{
    auto& r = static_cast<ERSVP::Resv&>(m);
    benchmark::DoNotOptimize(r.GetSession());
    benchmark::DoNotOptimize(r.GetRsvpHop());
    benchmark::DoNotOptimize(r.GetTimeValues());
    ERSVP::SEFlowDescriptor* se = r.GetSEFlowDescriptor();
    benchmark::DoNotOptimize(se->GetFlowSpec());
    for (unsigned n = 0; n < se->GetEntryCount(); ++n) benchmark::DoNotOptimize(se->GetEntry(n)->GetLabel());
}

// The decoder that copies the body and indexes it, then the reads.
template <void (*Read)(ERSVP::Message&), const EmProto_EBlob& (*Bytes)()>
void BM_DecodeAndRead(benchmark::State& state)
{
    const EmProto_EBlob& bytes = Bytes();
    for (auto _ : state) {
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(bytes, 0, m, nullptr);
        Read(*m);
    }
    state.SetItemsProcessed(state.iterations());
}

// The object layer over the view, as the engine reads a received message
// its field readers do not take (a Path that makes a new reservation, a
// P2MP or restarting one, a Resv asking for a confirmation, the other
// message types): a view over the bytes (header checked, objects indexed),
// the message of its type reading over it, then the reads, each object
// decoded from the received bytes.
template <void (*Read)(ERSVP::Message&), const EmProto_EBlob& (*Bytes)()>
void BM_ViewAndRead(benchmark::State& state)
{
    const EmProto_EBlob& bytes = Bytes();
    for (auto _ : state) {
        const ERSVP::MessageView view(bytes, 0);
        std::unique_ptr<ERSVP::Message> m = view.MakeMessage();
        Read(*m);
    }
    state.SetItemsProcessed(state.iterations());
}

// Every field of every object of the Path read in place over its view.
void ReadPathFields(const ERSVP::MessageView& view)
{
    const ERSVP::PathFields p(view);
    benchmark::DoNotOptimize(p.IsValid());
    const ERSVP::SessionFields session = p.GetSession();
    benchmark::DoNotOptimize(session.GetEndPointV4());
    benchmark::DoNotOptimize(session.GetTunnelId());
    benchmark::DoNotOptimize(session.GetExtendedTunnelIdV4());
    const ERSVP::HopFields hop = p.GetRsvpHop();
    benchmark::DoNotOptimize(hop.GetAddressV4());
    benchmark::DoNotOptimize(hop.GetHandle());
    benchmark::DoNotOptimize(p.GetTimeValues().GetRefreshPeriod());
    p.GetExplicitRoute().ForEach([](const ERSVP::RouteFields::Subobject& hop) {
        benchmark::DoNotOptimize(hop.GetIPv4());
        benchmark::DoNotOptimize(hop.GetPrefixLength());
        benchmark::DoNotOptimize(hop.loose);
    });
    benchmark::DoNotOptimize(p.GetLabelRequest().GetL3Pid());
    const ERSVP::SessionAttributeFields attribute = p.GetSessionAttribute();
    benchmark::DoNotOptimize(attribute.GetSetupPriority());
    benchmark::DoNotOptimize(attribute.GetHoldingPriority());
    benchmark::DoNotOptimize(attribute.GetFlags());
    benchmark::DoNotOptimize(attribute.GetName());
    const ERSVP::MessageIdFields id = p.GetMessageId();
    benchmark::DoNotOptimize(id.GetFlags());
    benchmark::DoNotOptimize(id.GetEpoch());
    benchmark::DoNotOptimize(id.GetMessageId());
    const ERSVP::FastRerouteFields frr = p.GetFastReroute();
    benchmark::DoNotOptimize(frr.GetSetupPriority());
    benchmark::DoNotOptimize(frr.GetHoldingPriority());
    benchmark::DoNotOptimize(frr.GetHopLimit());
    benchmark::DoNotOptimize(frr.GetFlags());
    benchmark::DoNotOptimize(frr.GetBandwidthBits());
    benchmark::DoNotOptimize(frr.GetIncludeAny());
    benchmark::DoNotOptimize(frr.GetExcludeAny());
    benchmark::DoNotOptimize(frr.GetIncludeAll());
    const ERSVP::SenderFields sender = p.GetSenderTemplate();
    benchmark::DoNotOptimize(sender.GetAddressV4());
    benchmark::DoNotOptimize(sender.GetLspId());
    ERSVP::IntServFields::TokenBucket bucket;
    benchmark::DoNotOptimize(p.GetSenderTSpec().GetTokenBucket(bucket));
    benchmark::DoNotOptimize(bucket);
    benchmark::DoNotOptimize(p.GetAdSpec().GetBody());
    p.GetRecordRoute().ForEach([](const ERSVP::RouteFields::Subobject& hop) {
        benchmark::DoNotOptimize(hop.GetIPv4());
        benchmark::DoNotOptimize(hop.type);
    });
}

// Every field of every object of the SE Resv read in place over its view.
void ReadResvFields(const ERSVP::MessageView& view)
{
    const ERSVP::ResvFields r(view);
    benchmark::DoNotOptimize(r.IsValid());
    const ERSVP::SessionFields session = r.GetSession();
    benchmark::DoNotOptimize(session.GetEndPointV4());
    benchmark::DoNotOptimize(session.GetTunnelId());
    benchmark::DoNotOptimize(session.GetExtendedTunnelIdV4());
    const ERSVP::HopFields hop = r.GetRsvpHop();
    benchmark::DoNotOptimize(hop.GetAddressV4());
    benchmark::DoNotOptimize(hop.GetHandle());
    benchmark::DoNotOptimize(r.GetTimeValues().GetRefreshPeriod());
    benchmark::DoNotOptimize(r.GetStyle().GetOptionVector());
    ERSVP::IntServFields::TokenBucket bucket;
    benchmark::DoNotOptimize(r.GetFlowSpec().GetTokenBucket(bucket));
    benchmark::DoNotOptimize(bucket);
    for (unsigned n = 0; n < r.GetSenderCount(); ++n) {
        const ERSVP::ResvFields::Sender sender = r.GetSender(n);
        benchmark::DoNotOptimize(sender.filterSpec.GetAddressV4());
        benchmark::DoNotOptimize(sender.filterSpec.GetLspId());
        benchmark::DoNotOptimize(sender.label.GetLabel());
        sender.recordRoute.ForEach([](const ERSVP::RouteFields::Subobject& sub) {
            benchmark::DoNotOptimize(sub.GetIPv4());
        });
    }
}

// The decode in place, the engine's receive decode of a Path and a Resv:
// LSP::ProcessPacket makes the view over the received bytes (header
// checked, objects indexed) and hands a valid Path or Resv to the egress's
// and ingress's handlers as their field readers (PathFields, ResvFields),
// which read every field they need from the bytes, with no message, object
// or allocation. Here every field of every object is read.
template <void (*Read)(const ERSVP::MessageView&), const EmProto_EBlob& (*Bytes)()>
void BM_ViewFields(benchmark::State& state)
{
    const EmProto_EBlob& bytes = Bytes();
    for (auto _ : state) {
        const ERSVP::MessageView view(bytes, 0);
        Read(view);
    }
    state.SetItemsProcessed(state.iterations());
}

// The view alone: header checked and objects indexed, no message made.
template <const EmProto_EBlob& (*Bytes)()>
void BM_ViewOnly(benchmark::State& state)
{
    const EmProto_EBlob& bytes = Bytes();
    for (auto _ : state) {
        const ERSVP::MessageView view(bytes, 0);
        benchmark::DoNotOptimize(view.GetIndex().size());
    }
    state.SetItemsProcessed(state.iterations());
}

// The decode's first step alone: the header checked, the message object
// made and its body indexed, then dropped, with no object read. What every
// received message costs before the engine reads anything of it.
void IndexOnly(benchmark::State& state, const EmProto_EBlob& bytes)
{
    for (auto _ : state) {
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(bytes, 0, m, nullptr);
        benchmark::DoNotOptimize(m.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// The received message's object alone: made empty by its type and
// dropped, with no header read and no body copied or indexed.
void MessageObjectOnly(benchmark::State& state, uint8_t type)
{
    for (auto _ : state) {
        std::unique_ptr<ERSVP::Message> m = ERSVP::Message::CreateMessage(type);
        benchmark::DoNotOptimize(m.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PathMessageObjectOnly(benchmark::State& state) { MessageObjectOnly(state, ERSVP::Message::kTypePath); }
void BM_ResvMessageObjectOnly(benchmark::State& state) { MessageObjectOnly(state, ERSVP::Message::kTypeResv); }

void BM_PathIndexOnly(benchmark::State& state) { IndexOnly(state, PathBytes()); }
void BM_ResvIndexOnly(benchmark::State& state) { IndexOnly(state, ResvBytes()); }

// What any decode of the message does at least: its checksum, and one walk
// over its object headers (length, class, C-Type of each).
void Floor(benchmark::State& state, const EmProto_EBlob& bytes)
{
    const unsigned char* data = bytes.GetData();
    const uint32_t size = bytes.GetSize();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ERSVP::Message::Checksum(bytes, 0, size));
        uint32_t classes = 0;
        for (uint32_t at = ERSVP::Message::kHeaderLength; at + ERSVP::Object::kHeaderLength <= size;) {
            const uint32_t length = (uint32_t{data[at]} << 8) | data[at + 1];
            if (length < ERSVP::Object::kHeaderLength) break;
            classes += data[at + 2] + data[at + 3];
            at += length;
        }
        benchmark::DoNotOptimize(classes);
    }
    state.SetItemsProcessed(state.iterations());
}

// What a decode that reads every object does at least: each object made
// by the object factory from the received bytes, one after another, from
// records found once (no header, index or message).
void ObjectsDecode(benchmark::State& state, const EmProto_EBlob& bytes)
{
    const ERSVP::MessageView view(bytes, 0);
    for (auto _ : state) {
        for (const ERSVP::IndexRecord& record : view.GetIndex()) {
            benchmark::DoNotOptimize(ERSVP::Object::DecodeIndexed(bytes, record));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// One object of a record decoded into a value of its class on the stack,
// by the fill the object factory names for it, then dropped.
template <class T>
void DecodeAsValue(const EmProto_EBlob& bytes, const ERSVP::IndexRecord& record)
{
    T value;
    const ERSVP::ObjectPlacement place = ERSVP::Object::PlaceIndexed(bytes, record);
    if (place.type != nullptr && *place.type == typeid(T)) {
        place.fill(bytes, record.offset, record.cType, record.length, value, nullptr);
    }
    benchmark::DoNotOptimize(&value);
}

// What a decode that hands out every object as a value of its class does
// at least, with no message, slot or heap object of its own: each object
// of the records found once decoded into a value on the stack and dropped.
// Its classes' own construction, reading and destruction bound a decode of
// them from below.
void ObjectsAsValues(benchmark::State& state, const EmProto_EBlob& bytes)
{
    const ERSVP::MessageView view(bytes, 0);
    for (auto _ : state) {
        for (const ERSVP::IndexRecord& record : view.GetIndex()) {
            switch (record.classNum) {
            case ERSVP::kClassMessageId: DecodeAsValue<ERSVP::ObjMessageId>(bytes, record); break;
            case ERSVP::kClassSession: DecodeAsValue<ERSVP::ObjLSPTunnelSession>(bytes, record); break;
            case ERSVP::kClassRsvpHop: DecodeAsValue<ERSVP::ObjNextHop>(bytes, record); break;
            case ERSVP::kClassTimeValues: DecodeAsValue<ERSVP::ObjTimeValues>(bytes, record); break;
            case ERSVP::kClassExplicitRoute: DecodeAsValue<ERSVP::ObjExplicitRoute>(bytes, record); break;
            case ERSVP::kClassLabelRequest: DecodeAsValue<ERSVP::ObjLabelRequest>(bytes, record); break;
            case ERSVP::kClassSessionAttribute:
                DecodeAsValue<ERSVP::ObjSessionAttributeLSPTunnel>(bytes, record);
                break;
            case ERSVP::kClassFastReroute: DecodeAsValue<ERSVP::ObjFastReroute>(bytes, record); break;
            case ERSVP::kClassSenderTemplate: DecodeAsValue<ERSVP::ObjSenderTemplate>(bytes, record); break;
            case ERSVP::kClassSenderTSpec: DecodeAsValue<ERSVP::ObjIntServSenderTSpec>(bytes, record); break;
            case ERSVP::kClassAdSpec: DecodeAsValue<ERSVP::ObjAdSpec>(bytes, record); break;
            case ERSVP::kClassRecordRoute: DecodeAsValue<ERSVP::ObjRecordRoute>(bytes, record); break;
            case ERSVP::kClassStyle: DecodeAsValue<ERSVP::ObjStyle>(bytes, record); break;
            case ERSVP::kClassFlowSpec: DecodeAsValue<ERSVP::ObjControlledLoadFlowSpec>(bytes, record); break;
            case ERSVP::kClassFilterSpec: DecodeAsValue<ERSVP::ObjFilterSpec>(bytes, record); break;
            case ERSVP::kClassLabel: DecodeAsValue<ERSVP::ObjLabel>(bytes, record); break;
            default: benchmark::DoNotOptimize(ERSVP::Object::DecodeIndexed(bytes, record)); break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PathObjectsAsValues(benchmark::State& state)
{
    ObjectsAsValues(state, PathBytes());
}
void BM_ResvObjectsAsValues(benchmark::State& state)
{
    ObjectsAsValues(state, ResvBytes());
}

void BM_PathObjectsDecode(benchmark::State& state) { ObjectsDecode(state, PathBytes()); }
void BM_ResvObjectsDecode(benchmark::State& state) { ObjectsDecode(state, ResvBytes()); }

// What any encode of the message does at least: its bytes written into the
// blob and their checksum.
void EncodeFloor(benchmark::State& state, const EmProto_EBlob& bytes)
{
    EmProto_EBlob out;
    out.Assign(bytes.GetData(), bytes.GetSize());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.GetData());
        std::memcpy(out.GetData(), bytes.GetData(), bytes.GetSize());
        benchmark::DoNotOptimize(ERSVP::Message::Checksum(out, 0, bytes.GetSize()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// What an encode through the message's objects does at least: each object's
// own Encode, one after another into a blob with the room for them, from a
// transmit list taken once (no list built, no header, length or checksum).
// The message's encode adds its list, header and checksum to this.
template <class M, M (*Make)()>
void BM_ObjectsEncode(benchmark::State& state)
{
    M message = Make();
    ERSVP::ObjectRefs objects;
    if (!message.GetObjects(objects)) {
        state.SkipWithError("the message lacks a mandatory object");
        return;
    }
    EmProto_EBlob out;
    message.Encode(out, 0);
    for (auto _ : state) {
        out.SetSize(0);
        uint64_t at = ERSVP::Message::kHeaderLength;
        for (const ERSVP::Object* object : objects) at += object->Encode(out, static_cast<uint32_t>(at));
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PathEncodeFloor(benchmark::State& state) { EncodeFloor(state, PathBytes()); }
void BM_ResvEncodeFloor(benchmark::State& state) { EncodeFloor(state, ResvBytes()); }

void BM_PathFloor(benchmark::State& state) { Floor(state, PathBytes()); }
void BM_ResvFloor(benchmark::State& state) { Floor(state, ResvBytes()); }

void BM_MemcpyPath(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, PathBytes().GetSize()); }
void BM_MemcpyResv(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, ResvBytes().GetSize()); }

// What the engine's receive path does before it reads any object: the view
// over the bytes (header checked, objects indexed) and the message of its
// type made over it and checked for its mandatory and known objects, then
// dropped.
void ViewAndMake(benchmark::State& state, const EmProto_EBlob& bytes)
{
    for (auto _ : state) {
        const ERSVP::MessageView view(bytes, 0);
        std::unique_ptr<ERSVP::Message> m = view.MakeMessage();
        benchmark::DoNotOptimize(m->IsValid());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PathViewAndMake(benchmark::State& state) { ViewAndMake(state, PathBytes()); }
void BM_ResvViewAndMake(benchmark::State& state) { ViewAndMake(state, ResvBytes()); }

}  // namespace

BENCHMARK(BM_MemcpyPath);
BENCHMARK(BM_MemcpyResv);
BENCHMARK_TEMPLATE(BM_Encode, ERSVP::Path, FullPath)->Name("BM_PathEncode");
BENCHMARK_TEMPLATE(BM_Encode, ERSVP::Resv, SEResv)->Name("BM_ResvEncode");
BENCHMARK_TEMPLATE(BM_ObjectsEncode, ERSVP::Path, FullPath)->Name("BM_PathObjectsEncode");
BENCHMARK_TEMPLATE(BM_ObjectsEncode, ERSVP::Resv, SEResv)->Name("BM_ResvObjectsEncode");
BENCHMARK_TEMPLATE(BM_DecodeAndRead, ReadPath, PathBytes)->Name("BM_PathDecodeAndRead");
BENCHMARK_TEMPLATE(BM_DecodeAndRead, ReadResv, ResvBytes)->Name("BM_ResvDecodeAndRead");
BENCHMARK_TEMPLATE(BM_ViewAndRead, ReadPath, PathBytes)->Name("BM_PathViewAndRead");
BENCHMARK_TEMPLATE(BM_ViewAndRead, ReadResv, ResvBytes)->Name("BM_ResvViewAndRead");
BENCHMARK_TEMPLATE(BM_ViewFields, ReadPathFields, PathBytes)->Name("BM_PathViewFields");
BENCHMARK_TEMPLATE(BM_ViewFields, ReadResvFields, ResvBytes)->Name("BM_ResvViewFields");
BENCHMARK(BM_PathObjectsDecode);
BENCHMARK(BM_ResvObjectsDecode);
BENCHMARK(BM_PathObjectsAsValues);
BENCHMARK(BM_ResvObjectsAsValues);
BENCHMARK_TEMPLATE(BM_ViewOnly, PathBytes)->Name("BM_PathViewOnly");
BENCHMARK_TEMPLATE(BM_ViewOnly, ResvBytes)->Name("BM_ResvViewOnly");
BENCHMARK(BM_PathFloor);
BENCHMARK(BM_PathEncodeFloor);
BENCHMARK(BM_ResvEncodeFloor);
BENCHMARK(BM_ResvFloor);
BENCHMARK(BM_PathIndexOnly);
BENCHMARK(BM_ResvIndexOnly);
BENCHMARK(BM_PathMessageObjectOnly);
BENCHMARK(BM_ResvMessageObjectOnly);
BENCHMARK(BM_PathViewAndMake);
BENCHMARK(BM_ResvViewAndMake);

PROTOEMU_RATIO("encode of a full Path", "BM_PathEncode", "BM_MemcpyPath", 20);
PROTOEMU_RATIO("encode of an SE Resv of two senders", "BM_ResvEncode", "BM_MemcpyResv", 20);
PROTOEMU_RATIO("decode of the Path, every object read", "BM_PathDecodeAndRead", "BM_MemcpyPath");
PROTOEMU_RATIO("decode of the Resv, every object read", "BM_ResvDecodeAndRead", "BM_MemcpyResv");
// A decode cannot do less than check the sum and walk the objects once.
// The receive path reads over a view; the copying decoder is on none.
// The decode over the view reads every field of every object in place, by
// the field readers: the engine's receive decode of a Path (refreshing its
// reservation) and of a Resv. The objects the message made over the view
// hands out, which the engine reads for what the readers do not take, are a
// layer over the same view.
PROTOEMU_RATIO("decode of the Path over its view / its floor", "BM_PathViewFields", "BM_PathFloor", 3);
PROTOEMU_RATIO("decode of the Resv over its view / its floor", "BM_ResvViewFields", "BM_ResvFloor", 3);
PROTOEMU_RATIO("decode of the Path over its view as objects / its floor", "BM_PathViewAndRead", "BM_PathFloor");
PROTOEMU_RATIO("decode of the Resv over its view as objects / its floor", "BM_ResvViewAndRead", "BM_ResvFloor");
PROTOEMU_RATIO("decode of the Path / its floor", "BM_PathDecodeAndRead", "BM_PathFloor");
PROTOEMU_RATIO("decode of the Resv / its floor", "BM_ResvDecodeAndRead", "BM_ResvFloor");
// The objects' own decoders alone, beside the floor and beside the view's
// decode: the bound of a decode that reads every object.
PROTOEMU_RATIO("floor: the Path's objects, each by the object factory", "BM_PathObjectsDecode", "BM_PathFloor");
PROTOEMU_RATIO("floor: the Resv's objects, each by the object factory", "BM_ResvObjectsDecode", "BM_ResvFloor");
PROTOEMU_RATIO("decode of the Path over its view as objects / its objects by the factory", "BM_PathViewAndRead",
               "BM_PathObjectsDecode");
PROTOEMU_RATIO("decode of the Resv over its view as objects / its objects by the factory", "BM_ResvViewAndRead",
               "BM_ResvObjectsDecode");
// The objects as values of their classes, with no heap object of the
// decoder's: what the view's decode could come down to at best, beside the
// floor and beside the view's decode.
PROTOEMU_RATIO("floor: the Path's objects, each as a value of its class", "BM_PathObjectsAsValues", "BM_PathFloor");
PROTOEMU_RATIO("floor: the Resv's objects, each as a value of its class", "BM_ResvObjectsAsValues", "BM_ResvFloor");
PROTOEMU_RATIO("decode of the Path over its view as objects / its objects as values", "BM_PathViewAndRead",
               "BM_PathObjectsAsValues");
PROTOEMU_RATIO("decode of the Resv over its view as objects / its objects as values", "BM_ResvViewAndRead",
               "BM_ResvObjectsAsValues");
// Of the view's decode, what comes before any object is read: the view and
// the message made over it and checked, beside the floor and as a share of
// the whole decode (the rest is the objects read by the getters).
PROTOEMU_RATIO("the Path's view and message, no object read / the floor", "BM_PathViewAndMake", "BM_PathFloor");
PROTOEMU_RATIO("the Resv's view and message, no object read / the floor", "BM_ResvViewAndMake", "BM_ResvFloor");
PROTOEMU_RATIO("decode of the Path over its view as objects / its view and message alone", "BM_PathViewAndRead",
               "BM_PathViewAndMake");
PROTOEMU_RATIO("decode of the Resv over its view as objects / its view and message alone", "BM_ResvViewAndRead",
               "BM_ResvViewAndMake");
// Of the view's decode, the view alone (the header checked and the objects
// indexed, no message made).
PROTOEMU_RATIO("the Path's view alone / the floor", "BM_PathViewOnly", "BM_PathFloor");
PROTOEMU_RATIO("the Resv's view alone / the floor", "BM_ResvViewOnly", "BM_ResvFloor");

// The encode aims are against a memcpy; an encode cannot do less than
// write the bytes and sum them.
PROTOEMU_RATIO("encode of a full Path / its floor", "BM_PathEncode", "BM_PathEncodeFloor");
PROTOEMU_RATIO("encode of an SE Resv / its floor", "BM_ResvEncode", "BM_ResvEncodeFloor");
// The objects' own encoders alone, beside a memcpy and beside the whole
// encode: the bound of an encode that goes object by object.
PROTOEMU_RATIO("floor: the Path's objects, each by its own Encode", "BM_PathObjectsEncode", "BM_MemcpyPath");
PROTOEMU_RATIO("floor: the SE Resv's objects, each by its own Encode", "BM_ResvObjectsEncode", "BM_MemcpyResv");
PROTOEMU_RATIO("encode of a full Path / its objects' own encoders", "BM_PathEncode", "BM_PathObjectsEncode");
PROTOEMU_RATIO("encode of an SE Resv / its objects' own encoders", "BM_ResvEncode", "BM_ResvObjectsEncode");
PROTOEMU_RATIO("floor: the Path's bytes written and summed", "BM_PathEncodeFloor", "BM_MemcpyPath");
PROTOEMU_RATIO("floor: the Resv's bytes written and summed", "BM_ResvEncodeFloor", "BM_MemcpyResv");
PROTOEMU_RATIO("floor: checksum and one walk of the Path's objects", "BM_PathFloor", "BM_MemcpyPath");
PROTOEMU_RATIO("floor: checksum and one walk of the Resv's objects", "BM_ResvFloor", "BM_MemcpyResv");
// How much of a decode is the message object and its index before any
// object is read, beside the floor and beside the whole decode.
PROTOEMU_RATIO("the Path's message object and index alone / the floor", "BM_PathIndexOnly", "BM_PathFloor");
PROTOEMU_RATIO("the Resv's message object and index alone / the floor", "BM_ResvIndexOnly", "BM_ResvFloor");
// Of that, the message object made and dropped, before any byte is read.
PROTOEMU_RATIO("the Path's message object alone / the floor", "BM_PathMessageObjectOnly", "BM_PathFloor");
PROTOEMU_RATIO("the Resv's message object alone / the floor", "BM_ResvMessageObjectOnly", "BM_ResvFloor");
PROTOEMU_RATIO("decode of the Path / its message object and index alone", "BM_PathDecodeAndRead", "BM_PathIndexOnly");
PROTOEMU_RATIO("decode of the Resv / its message object and index alone", "BM_ResvDecodeAndRead", "BM_ResvIndexOnly");

PROTOEMU_BENCH_MAIN()
