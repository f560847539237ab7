// Frames from the LDP daemon as the LDP codec's receive dispatcher reads
// them: the first input byte chooses the application id (mostly LDP) and
// the offset of the common header, the rest is the frame, in a buffer whose
// tail is poisoned. Text and dumps go to channels that show every level, so
// that every text is built. No input may crash, hang or read past the
// frame. The answers' payloads, tables and label batches are walked
// byte by byte where they are handed over.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "eCPFMessaging.h"

#include "eLDPOvOSSendRecvThread.h"
#include "fuzz_daemon_support.h"
#include "fuzz_support.h"
#include "ov_wire_ldp.h"

namespace {

uint32_t Touch(const void* bytes, std::size_t length)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += p[i];
    return sum;
}

// Takes the tables and batches as a CPF side would: the tables written out,
// every record, second element and opaque block read.
class LdpFuzzMessaging : public CPFMessaging {
public:
    int SendLearnedInfo(uint32_t, int, const std::vector<uint32_t>&, const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                        int) override
    {
        std::ostringstream xml;
        db.WriteXml(xml);
        last = static_cast<uint32_t>(xml.str().size());
        return 0;
    }
    int SendLearnedRecords(uint32_t, int, const std::vector<uint32_t>&, uint32_t, int fecType, int, uint32_t count,
                           const void* records, const void* second, const void* third) override
    {
        const std::size_t record = fecType == 1 ? 24 : fecType == 2 ? 20 : fecType == 3 ? 28 : fecType == 5 ? 40 : 16;
        const std::size_t element = fecType == 2 ? 32 : 16;
        uint32_t sum = Touch(records, count * record);
        if (second != nullptr) sum += Touch(second, count * element);
        if (third != nullptr) {
            const auto* blocks = static_cast<const uint8_t* const*>(third);
            for (uint32_t i = 0; i < count; ++i) sum += Touch(blocks[i], 53);
        }
        last = sum;
        return 0;
    }
    uint32_t last = 0;
};

class LdpFuzzOwner : public ELDPCodecOwner {
public:
    uint8_t GetPortNumber() const override { return 3; }
    EmProto_ETrace* GetTrace() const override { return trace; }
    const ELDPServer* GetServer() const override { return nullptr; }
    void ServeInstalledLabels(const InstallLabelsReply& head, const uint8_t* body, std::size_t length) override
    {
        // Touch every byte handed over: all must lie in the frame.
        uint32_t sum = head.handle;
        for (std::size_t i = 0; i < length; ++i) sum += body[i];
        last = sum;
    }
    void ServeLearnedLabelReply(const uint8_t* payload, std::size_t length, int32_t id, bool) override
    {
        last = Touch(payload, length) + static_cast<uint32_t>(id);
    }
    void SendNullLearnedLabelReply(int32_t id) override { last = static_cast<uint32_t>(id); }
    void ServeAtmLabelReply(const uint8_t* payload, std::size_t length, int32_t id) override
    {
        last = Touch(payload, length) + static_cast<uint32_t>(id);
    }
    void CompleteAtmLabelRequest(int32_t id) override { last = static_cast<uint32_t>(id); }
    CPFMessaging* GetCPFMessaging() const override { return messaging; }
    EmProto_ETrace* trace = nullptr;
    CPFMessaging* messaging = nullptr;
    uint32_t last = 0;
};

struct LdpHarness {
    fuzz_support::DiscardTracer tracer;
    EmProto_ETrace trace{"LDP", &tracer};
    EmProto_ETrace linkTrace{"LDPLINK", &tracer};
    LdpFuzzMessaging messaging;
    LdpFuzzOwner owner;
    fuzz_support::DiscardLink link;
    ELDPOvOSSendRecvThread codec{&owner, &link};

    LdpHarness()
    {
        trace.SetLevel(8, false);
        linkTrace.SetLevel(8, false);
        owner.trace = &trace;
        owner.messaging = &messaging;
        link.SetTrace(&linkTrace, "ldpd: ");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    static LdpHarness harness;
    const uint8_t app = (data[0] & 0x80) != 0 ? static_cast<uint8_t>(data[0] & 0x1F) : OV_APP_LDP;
    const std::size_t offset = (data[0] & 0x40) != 0 ? (data[0] & 0x0F) : OV_FRAME_HDR_LEN;
    fuzz_support::PoisonedCopy frame(data + 1, size - 1);
    harness.codec.HandleOvMsg(app, frame.data(), frame.size(), offset);
    return 0;
}
