// A router of one layer-2 emulation mode for the tests of the layer-2 own
// LSPs: system id 11:22:33:44:55:66 unless given, TE router id 10.1.2.3,
// the handler's layer-2 NLPID 0xC0, its level-1 database made on demand
// with a recording trace, and the own CLVs of a type as bytes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eISISSpbInstanceRecord.h"
#include "isisEngineTestSupport.h"

namespace isisengine_test {

inline EmProto_EBlob Layer2Blob(std::initializer_list<unsigned char> bytes)
{
    EmProto_EBlob b;
    const std::vector<unsigned char> v(bytes);
    b.Assign(v.data(), static_cast<int>(v.size()));
    return b;
}

struct Layer2Lab {
    IsisPort port;
    TestHandler handler;
    RecordingTracer trace;
    EISISRouter* router = nullptr;
    std::unique_ptr<Harness> lsdb;

    explicit Layer2Lab(uint8_t mode, const std::vector<unsigned char>& systemId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66})
    {
        port.Server().SetEmulationMode(mode);
        handler.SetPort(port.port);
        handler.settings = EISISGlobalSettings::FromServer(port.Server());
        handler.settings.layer2Nlpid = 0xC0;
        router = &port.AddRouter(systemId);
        router->SetTeRouterId(Layer2Blob({10, 1, 2, 3}));
    }
    Harness& Make()
    {
        lsdb = std::make_unique<Harness>(handler, port, &trace);
        return *lsdb;
    }
    std::vector<const EISISClvField*> OwnOf(uint32_t type, bool mgroup = false) const
    {
        std::vector<const EISISClvField*> out;
        for (const EIsisOwnLsp* f : mgroup ? lsdb->ownFragments.ownMgroupPdus : lsdb->ownFragments.ownLsps) {
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (clv->GetType() == type) out.push_back(clv.Get());
            }
        }
        return out;
    }
    std::vector<std::string> Own(uint32_t type, bool mgroup = false) const
    {
        std::vector<std::string> out;
        for (const EISISClvField* clv : OwnOf(type, mgroup)) out.push_back(IsisTest::EncodeHex(*clv));
        return out;
    }
    std::vector<uint32_t> OwnLengths(uint32_t type, bool mgroup = false) const
    {
        std::vector<uint32_t> out;
        for (const EISISClvField* clv : OwnOf(type, mgroup)) out.push_back(clv->GetLength());
        return out;
    }
};

// The database's SPB instance, made empty (topology 0) when the router's
// configuration made none.
inline SpbInstanceRecord& EnsureSpbInstance(EISISLinkStateDB& db)
{
    if (db.spbInstance == nullptr) {
        db.spbInstance = new SpbInstanceRecord(0, EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(), EmProto_EBlob(),
                                               EISISSPBBaseVIDRangeList());
    }
    return *db.spbInstance;
}

}  // namespace isisengine_test
