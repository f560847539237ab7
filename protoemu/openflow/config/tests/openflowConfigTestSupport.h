// What the OpenFlow configuration tests share: decimal ranges and archive
// round trips.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eMVConfigRange.h"
#include "eOpenFlowSession.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceTree.h"

namespace openflowconfigtest {

inline MVConfigRange Decimal(uint32_t start, uint32_t step, MVINDEX wrap, MVINDEX total = 1)
{
    MVConfigRange range(MVValueConstants::kDecimal, 32, wrap);
    range.SetRangeStart(MVConfigRange::MakeValue(start, 32));
    range.SetRangeStep(MVConfigRange::MakeValue(step, 32));
    range.SetTotalCount(total);
    return range;
}

inline std::string Written(const MVConfigRange& range) { return ArchiveText(range); }

// A text as an edit or an archive holds it.
inline std::string Token(const std::string& text)
{
    EmProto_EArchive ar = TestWriter();
    ar << text;
    return ar.ToText();
}

// The component part of an object's archive: enabled flag, name and ID.
inline std::string BaseText(const EmProto_eHal::ConfigComponent& c) { return ArchiveText(c); }

// A blob holding the bytes, as an archive holds it.
inline std::string BlobToken(const std::string& bytes)
{
    EmProto_EArchive ar = TestWriter();
    ar << EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
    return ar.ToText();
}

// An edit of one field id with the archive text of its value.
template <typename T>
bool Edit(T& object, uint32_t id, const std::string& bytes)
{
    const std::vector<uint32_t> path = {id};
    EmProto_EArchive ar = TestReader(bytes);
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    return done;
}

template <typename T>
T ReadBack(const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    T read;
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return read;
}

// The typed field suite's case of a class whose rows are all set through
// their setters and stand alone.
struct PlainFieldRows {
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// A session with flow match 1, controller table 1 (flow range 1, its
// instruction 1 and action 1), meter 1 (band 1) and group 1 (bucket 1 and
// its action 1).
inline OpenFlow::ConfigOpenFlowSession FullSession()
{
    using namespace OpenFlow;
    ConfigOpenFlowInstruction instruction;
    instruction.AddAction(ConfigOpenFlowInstructionAction());
    ConfigOpenFlowControllerTableFlowRange range;
    range.AddInstruction(instruction);
    ConfigOpenFlowControllerTable table;
    table.AddFlowRange(range);
    ConfigOpenFlowMeter meter;
    meter.AddBand(ConfigOpenFlowBand());
    ConfigOpenFlowBucket bucket;
    bucket.AddAction(ConfigOpenFlowInstructionAction());
    ConfigOpenFlowGroup group;
    group.AddBucket(bucket);
    ConfigOpenFlowSession session;
    session.AddControllerTable(table);
    session.AddFlowRange(ConfigOpenFlowFlowgridMatch());
    session.AddMeter(meter);
    session.AddGroup(group);
    return session;
}

// Bytes as printable text: every byte outside the printable ASCII (and
// the backslash) as \xNN, but for the line ends of a listing.
inline std::string GoldenEscaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if ((c >= 0x20 && c < 0x7F && c != '\\') || c == '\n') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

// Compares `actual` with the captured text golden/NAME, byte for byte;
// OPENFLOW_GOLDEN_CAPTURE=1 writes the file instead.
inline void ExpectGolden(const std::string& name, const std::string& actual)
{
    const std::string path = testsupport::SourcePath("protoemu/openflow/config/tests/golden/" + name);
    if (std::getenv("OPENFLOW_GOLDEN_CAPTURE") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(actual, want) << "captured in " << path;
}

// An object's archive and listing, under a heading.
template <typename T>
std::string ArchiveAndListing(const std::string& heading, const T& object)
{
    return heading + " archive " + GoldenEscaped(ArchiveText(object)) + "\n" + heading + " listing\n" +
           GoldenEscaped(T::Fields().List(object));
}

}  // namespace openflowconfigtest
