// What the RSVP codec tests share: bytes from and to hex text, objects and
// messages encoded into a blob of their own, the factories' results, and
// addresses from their text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eProtocolName.h"
#include "eRSVPMessage.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObject.h"
#include "testAddress.h"
#include "testsupport/sourceTree.h"

namespace rsvptest {

using testsupport::Ip;

// An IEEE single of an integer value.
inline EIEEFloat Float(uint32_t value)
{
    EIEEFloat f;
    f.SetFromUnsigned(value);
    return f;
}

// The ADSPEC an ingress sends: the general fragment with 3 hops, 1000
// bytes/s, latency 10 and MTU 1500, the guaranteed fragment with Ctot 1,
// Dtot 2, Csum 3 and Dsum 4, the controlled-load fragment empty.
inline std::unique_ptr<ERSVP::ObjAdSpec> IngressAdSpec()
{
    auto a = std::make_unique<ERSVP::ObjAdSpec>();
    EIntServ::DataBlock general(EIntServ::kServiceGeneral);
    general.SetBreakBit(true);
    general.SetNumberOfISHops(3);
    general.SetAvailablePathBW(Float(1000));
    general.SetMinimumPathLatency(10);
    general.SetComposedPathMTU(1500);
    a->SetGeneralFragment(general);
    EIntServ::DataBlock guaranteed(EIntServ::kServiceGuaranteed);
    guaranteed.SetBreakBit(true);
    guaranteed.SetCtot(1);
    guaranteed.SetDtot(2);
    guaranteed.SetCsum(3);
    guaranteed.SetDsum(4);
    a->SetGuaranteedFragment(guaranteed);
    return a;
}

// Bytes from hex pairs, blanks allowed between them.
inline EmProto_EBlob Bytes(const std::string& hex)
{
    std::string digits;
    for (char c : hex) {
        if (c != ' ' && c != '\n') digits.push_back(c);
    }
    EmProto_EBlob blob;
    blob.SetCapacity(static_cast<unsigned>(digits.size() / 2), false);
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    blob.Assign(out.data(), static_cast<unsigned>(out.size()));
    return blob;
}

// Upper-case hex pairs separated by blanks.
inline std::string Hex(const EmProto_EBlob& blob)
{
    return blob.ToHexString(false);
}

// The object written at the start of a blob of its own length.
inline EmProto_EBlob Encoded(const ERSVP::Object& object)
{
    EmProto_EBlob blob;
    blob.SetCapacity(object.GetLength(), false);
    const uint32_t n = object.Encode(blob, 0);
    EXPECT_EQ(n, object.GetLength()) << object.GetName();
    EXPECT_EQ(blob.GetSize(), object.GetLength()) << object.GetName();
    return blob;
}

// A fingerprint (64-bit FNV-1a) of what `encode` writes at the start of
// blobs of every capacity from 0 to `length` + 1, each filled with 0xEE
// beforehand: for each capacity the count it answers, the blob's size and
// every byte of the capacity. An encoder that writes the same fields whole
// or not at all, in the same places, gives the same fingerprint.
inline uint64_t CapacityFingerprint(uint32_t length, const std::function<uint32_t(EmProto_EBlob&)>& encode)
{
    uint64_t hash = 0xCBF29CE484222325u;
    auto add = [&hash](uint64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001B3u;
        }
    };
    for (uint32_t capacity = 0; capacity <= length + 1; ++capacity) {
        EmProto_EBlob blob;
        blob.SetCapacity(capacity, false);
        blob.Fill(0xEE, 0, capacity);
        blob.SetSize(0);
        add(encode(blob));
        add(blob.GetSize());
        for (uint32_t i = 0; i < capacity; ++i) add(blob.GetData()[i]);
    }
    return hash;
}

// The fingerprints (CapacityFingerprint) of `encode(blob, position)`
// writing at the start of blobs of every capacity up to `length` + 1, and
// behind 3 bytes they hold.
struct CapacityFingerprints {
    uint64_t atStart;
    uint64_t behind;
};
// A golden row of them: what was written, and its two fingerprints.
struct CapacityRow {
    const char* name;
    uint64_t atStart;
    uint64_t behind;
};
inline CapacityFingerprints AtStartAndBehind(uint32_t length,
                                             const std::function<uint32_t(EmProto_EBlob&, uint32_t)>& encode)
{
    const uint64_t atStart = CapacityFingerprint(length, [&](EmProto_EBlob& b) { return encode(b, 0); });
    const uint64_t behind = CapacityFingerprint(length + 3, [&](EmProto_EBlob& b) {
        b.SetUsedSize(3);
        return encode(b, 3);
    });
    return {atStart, behind};
}

inline EmProto_EBlob EncodedMessage(ERSVP::Message& message)
{
    EmProto_EBlob blob;
    message.Encode(blob, 0);
    return blob;
}

struct Decoded {
    std::unique_ptr<ERSVP::Object> object;
    uint32_t consumed = 0;
    EmProto_EStringList trace;

    std::string TraceText() const { return trace.ToString(); }
    std::vector<std::string> TraceLines() const
    {
        return std::vector<std::string>(trace.Begin(), trace.End());
    }
};

// The eager factory over the bytes, with a trace.
inline Decoded DecodeOne(const EmProto_EBlob& bytes)
{
    Decoded d;
    d.consumed = ERSVP::Object::DecodeObject(bytes, 0, d.object, &d.trace);
    return d;
}

// An index record over the whole object at the start of the bytes (class,
// C-Type and length from its header).
inline ERSVP::IndexRecord WholeObjectRecord(const EmProto_EBlob& bytes)
{
    ERSVP::IndexRecord record;
    record.classNum = bytes[2];
    record.cType = bytes[3];
    record.offset = 4;
    record.length = ((unsigned{bytes[0]} << 8) | bytes[1]) - 4;
    return record;
}

// The index factory on that record.
inline std::unique_ptr<ERSVP::Object> DecodeIndexedOne(const EmProto_EBlob& bytes)
{
    return ERSVP::Object::DecodeIndexed(bytes, WholeObjectRecord(bytes));
}

// The message decoder over the bytes.
inline std::unique_ptr<ERSVP::Message> DecodeMessage(const EmProto_EBlob& bytes, uint32_t* consumed = nullptr,
                                                     EmProto_EStringList* trace = nullptr)
{
    std::unique_ptr<ERSVP::Message> out;
    const uint32_t n = ERSVP::Message::DecodeMessage(bytes, 0, out, trace);
    if (consumed != nullptr) *consumed = n;
    return out;
}

template <class T>
T* As(const std::unique_ptr<ERSVP::Object>& object)
{
    return dynamic_cast<T*>(object.get());
}

// A decoded-object list of the objects, in order.
template <class... T>
ERSVP::ObjectList OwnedList(std::unique_ptr<T>... objects)
{
    ERSVP::ObjectList list;
    (list.push_back(std::move(objects)), ...);
    return list;
}

// One encoding of the shared corpus (tests/data/rsvp_corpus.txt).
struct CorpusEntry {
    std::string kind;  // "object" or "message"
    std::string name;
    EmProto_EBlob bytes;
};

inline std::vector<CorpusEntry> Corpus(const std::string& kind)
{
    std::vector<CorpusEntry> out;
    std::ifstream in(testsupport::SourcePath("protoemu/rsvp/codec/tests/data/rsvp_corpus.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t blank = line.find(' ');
        const size_t colon = line.find(": ");
        if (blank == std::string::npos || colon == std::string::npos || line.substr(0, blank) != kind) continue;
        out.push_back({kind, line.substr(blank + 1, colon - blank - 1), Bytes(line.substr(colon + 2))});
    }
    EXPECT_FALSE(out.empty()) << "no " << kind << " in the corpus";
    return out;
}

}  // namespace rsvptest
