// Feeds arbitrary bytes to the readers of learned labels: the LDP daemon's
// learned-labels answer (at a read position the first byte chooses, in an
// archive whose spare capacity is poisoned), the collection's archive form
// and its host TLV form. No input may read past its bytes; what was read
// must archive and read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eLDPLearnedLabelFromIf.h"
#include "eLDPLearnedLabelSet.h"
#include "eTlvRecord.h"
#include "fuzz_support.h"

namespace {

void Require(bool condition)
{
    if (!condition) std::abort();
}

std::string Written(const ELDPLearnedLabelFromIf& labels)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    labels.SerializeOut(out);
    return out.ToText();
}

// Our own form reads back to the same bytes.
void RequireStable(const ELDPLearnedLabelFromIf& labels)
{
    const std::string bytes = Written(labels);
    EmProto_EArchive in = fuzz_support::Reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ELDPLearnedLabelFromIf read;
    try {
        read.SerializeIn(in);
    } catch (const EmProto_ESerializeError&) {
        std::abort();
    }
    Require(Written(read) == bytes);
}

void ReadAnswer(const uint8_t* data, size_t size)
{
    const unsigned start = size != 0 ? data[0] % 8 : 0;
    fuzz_support::TailedReader reader(data, size);
    EmProto_EArchive& ar = reader.Archive();
    for (unsigned i = 0; i < start && !ar.AtEnd(); ++i) {
        char skip;
        ar.GetRaw(&skip, 1);
    }
    const unsigned position = ar.GetReadPosition();
    ELDPLearnedLabelSet set;
    bool whole = false;
    const unsigned read = set.ReadReply(ar, &whole);
    Require(ar.GetReadPosition() == position);
    Require(read <= set.GetEntryCount() && set.GetLabels().size() <= read);
    Require(!whole || read == set.GetEntryCount());
    ELDPLearnedLabelFromIf labels;
    Require(labels.AddAll(set) == set.GetLabels().size());
    RequireStable(labels);
    EmProto_TlvBuffer tlv;
    labels.WriteTlv(tlv);
    labels.FindLongestMatch(size);
}

void ReadArchive(const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    ELDPLearnedLabelFromIf labels;
    try {
        labels.SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
    }
    RequireStable(labels);
}

void ReadTlv(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy input(data, size);
    ETlvRecordReader group(static_cast<uint32_t>(size), input.data(), nullptr, &RegisteredKeyNames());
    ELDPLearnedLabelFromIf labels;
    try {
        labels.ReadTlv(group);
    } catch (const EmProto_EConfigError&) {
    }
    RequireStable(labels);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    // The host form's names, so that records of the input can be named.
    for (const char* name : {"LDPLearnedConfigTLV", "MapItem", "LDPConfigTableEntryTLV", "ListItem", "IPv4",
                             "Martini", "Label", "LabelSpace", "FEC", "Prefix", "Description", "VCType"}) {
        int id = -1;
        RegisterKeyName(id, name);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 3;
    switch (selector) {
    case 0: ReadAnswer(data + 1, size - 1); break;
    case 1: ReadArchive(data + 1, size - 1); break;
    default: ReadTlv(data + 1, size - 1); break;
    }
    return 0;
}
