// The routers of an IS-IS server (list index 1): a link-state router list
// whose items are always IS-IS routers, and the factories that make the
// routers and the list.
#pragma once

#include <set>

#include "eISISRouter.h"
#include "eLSList.h"

class EISISRouterFactory : public EFactory<ELSRouter> {
public:
    ELSRouter* Create() override { return new EISISRouter(); }
    // Defaults, then the source's contents (only its base part when it is
    // no IS-IS router).
    ELSRouter* CreateCopy(const ELSRouter& source) override { return new EISISRouter(&source); }
    Holder CloneFactory() const override { return Holder(new EISISRouterFactory()); }
};

class EISISRouterList : public ELSProtocolList<ELSRouter, EISISRouterFactory, EISISRouterList> {
public:
    static constexpr int kVersion = 0x1101001;
    static constexpr const char* kReadFunction = "EISISRouterList::SerializeIn";

    using ELSProtocolList::ELSProtocolList;
    EISISRouterList() = default;
    EISISRouterList(const EISISRouterList& other);
    explicit EISISRouterList(const Map& routers);
    EISISRouterList& operator=(const EISISRouterList& other)
    {
        AssignList(other);
        return *this;
    }

    // Some IS-IS router of the list has exactly this system ID.
    bool HasSystemId(const EmProto_EBlob& id) const;
    // Empties the set, then adds the system ID of every IS-IS router.
    void CollectSystemIds(EISISRouter::SystemIdSet& ids) const;
};

using EISISRouterListFactory = ELSListFactory<ELSRouter, EISISRouterFactory, EISISRouterList>;
