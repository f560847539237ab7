// What a protocol's multicast objects (IGMPv3, MLD) share on top of their
// MCGM bases: the base's archive as one block of the derived class's own,
// the base's edits under a first field ID of 0, the derived class's rows
// taken from an object of its own class only; the hosts' two query fields
// and the routers' interval limits, which both protocols have with values of
// their own.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eMCGMHost.h"
#include "eMCGMRouter.h"

namespace EMCGMFamily {

// The base class's whole archive form (its own version word and fields),
// where the derived class's rows put it.
template <class Base, class Self>
void ReadBase(Self& self, EmProto_EArchive& ar)
{
    self.Base::SerializeIn(ar);
}
template <class Base, class Self>
void WriteBase(const Self& self, EmProto_EArchive& ar)
{
    self.Base::SerializeOut(ar);
}

// A first field ID of 0 selects the base with the rest of the path; any
// other is the derived class's own (its unknown IDs are the serialise
// error "Unknown ID"); an empty path is not handled.
template <class Base, class Self>
bool Edit(Self& self, EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == 0) return self.Base::ProcessEdit(std::next(first), last, ar);
    return Self::Fields().Edit(self, first, last, ar);
}

// The derived class's own rows from `other` when it is of the derived class
// too; `otherwise()` when it is of another protocol.
template <class Self, class Base, class Otherwise>
void CopyOwn(Self& self, const Base& other, Otherwise otherwise)
{
    if (const auto* same = dynamic_cast<const Self*>(&other)) {
        Self::Fields().Assign(self, *same);
    } else {
        otherwise();
    }
}

}  // namespace EMCGMFamily

// A protocol's class Self on the MCGM class Base: archived and edited
// through Self's rows (Self::Fields), the base as one of them.
template <class Base, class Self>
class EMCGMDerived : public Base {
public:
    using Base::Base;
    EMCGMDerived() = default;
    // The base part of any object of the base class.
    explicit EMCGMDerived(const Base& other) : Base(other) {}

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EMCGMFamily::Edit<Base>(static_cast<Self&>(*this), first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const override
    {
        Self::Fields().Write(static_cast<const Self&>(*this), ar);
    }
    // The versions Self's class row accepts; any other is the serialise
    // error.
    void SerializeIn(EmProto_EArchive& ar) override { Self::Fields().Read(static_cast<Self&>(*this), ar); }
};

// A host of a protocol whose hosts answer queries of their own: whether
// they do (RespToQueries) and how long they wait at most (MaxResponseTime,
// field 2). Neither goes to a daemon. A new host has version kHostVersion;
// one made from another protocol's host takes these two at their defaults
// and the version kVersionFromOther.
template <class Self, uint32_t kHostVersion, uint32_t kVersionFromOther>
class EMCGMQueryHost : public EMCGMDerived<EMCGMHost, Self> {
public:
    using Derived = EMCGMDerived<EMCGMHost, Self>;
    enum Field : uint32_t { kFieldMaxResponseTime = 2 };
    static constexpr uint32_t kDefaultMaxResponseTime = 100;

    explicit EMCGMQueryHost(std::unique_ptr<EMCGMHost::GroupRangeListFactory> groupRanges)
        : Derived(std::move(groupRanges))
    {
        this->SetVersion(kHostVersion);
    }
    EMCGMQueryHost(const EMCGMQueryHost& other) = default;

    void SetVersion(uint32_t version) override { EMCGMHost::SetVersion(version); }

    bool GetRespToQueries() const { return m_respToQueries; }
    void SetRespToQueries(bool on) { m_respToQueries = on; }
    uint32_t GetMaxResponseTime() const { return m_maxResponseTime; }
    void SetMaxResponseTime(uint32_t value) { m_maxResponseTime = value; }

protected:
    // For Self's constructor from any host, once Self's own members exist:
    // the base part, and the protocol's rows from a host of its own protocol
    // (else the version kVersionFromOther).
    void TakeHost(const EMCGMHost& other)
    {
        this->AssignHost(other);
        EMCGMFamily::CopyOwn(static_cast<Self&>(*this), other, [this] { this->SetVersion(kVersionFromOther); });
    }
    // The base part; the protocol's rows from a host of its own protocol,
    // else the two query fields at their defaults (the version is the
    // base's).
    void AssignQueryHost(const EMCGMHost& other)
    {
        if (&other == this) return;
        this->AssignHost(other);
        EMCGMFamily::CopyOwn(static_cast<Self&>(*this), other, [this] {
            m_respToQueries = true;
            m_maxResponseTime = kDefaultMaxResponseTime;
        });
    }

    bool m_respToQueries = true;
    uint32_t m_maxResponseTime = kDefaultMaxResponseTime;
};

// A router whose two response intervals its protocol limits to what its
// maximum response code can carry: Self::kQueryResponseRule and
// Self::kLastMemberQueryRule. Archives store them as they were written.
template <class Self>
class EMCGMLimitedRouter : public EMCGMDerived<EMCGMRouter, Self> {
public:
    using EMCGMDerived<EMCGMRouter, Self>::EMCGMDerived;

    uint32_t SetQueryResponseInterval(uint32_t ms) override
    {
        return EMCGMRouter::SetQueryResponseInterval(Self::kQueryResponseRule(ms));
    }
    uint32_t SetLastMemberQueryInterval(uint32_t ms) override
    {
        return EMCGMRouter::SetLastMemberQueryInterval(Self::kLastMemberQueryRule(ms));
    }
};
