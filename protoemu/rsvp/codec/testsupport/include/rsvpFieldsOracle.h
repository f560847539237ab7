// The field readers of a received Path or Resv beside the objects the
// message made over the same view hands out: a reader is present exactly
// when the message's getter hands out an object of the reader's kind, and
// every field a reader reads is the object's. The text names each
// disagreement; an empty text is agreement. Header only, for the codec
// tests and the view's fuzz target alike.
#pragma once

#include <string>

#include "eRSVPFlowDescriptors.h"
#include "eRSVPMessageView.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPPathMessages.h"
#include "eRSVPReceivedFields.h"
#include "eRSVPResvMessages.h"

namespace rsvptest {

namespace fieldsoracle {

// Collects the disagreements of one comparison. Check adds a line for each failure and does not
// stop, so one run can show several; the text stays empty as long as everything agrees.
struct Report {
    std::string text;
    void Check(bool same, const char* what)
    {
        if (!same) text += std::string(what) + " differs\n";
    }
};

// The IPv4 address of a host word.
inline EmProto_EIPAddress V4(uint32_t word)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
                                    static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
    EmProto_EIPAddress address;
    address.Set(bytes, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

// A failed read counts as a difference. Callers pass the reading call and the address it fills in
// the same argument list, whose evaluation order C++ leaves open; it works because `got` is a
// reference and is looked at only in here, after the read. Taken by value, it could be copied
// before it was filled.
inline bool SameAddress(bool read, const EmProto_EIPAddress& got, const EmProto_EIPAddress& want)
{
    return read && got == want;
}

inline void Session(Report& r, const ERSVP::SessionFields& f, ERSVP::ObjSession* object)
{
    // The reader covers LSP tunnel sessions only. The cast gives null both for no session and for
    // one of another kind, and in both cases the reader has to be absent.
    auto* tunnel = dynamic_cast<ERSVP::ObjLSPTunnelSession*>(object);
    r.Check(f.IsPresent() == (tunnel != nullptr), "session presence");
    // Fields are compared only when the reader has read them and there is an object to hold them
    // against. Otherwise the presence check above is the whole comparison; the helpers below
    // follow the same pattern.
    if (!f.IsRead() || tunnel == nullptr) return;
    EmProto_EIPAddress a;
    r.Check(SameAddress(f.GetEndPoint(a), a, tunnel->GetEndPoint()), "session end point");
    r.Check(f.GetTunnelId() == tunnel->GetTunnelId(), "session tunnel id");
    EmProto_EIPAddress b;
    r.Check(SameAddress(f.GetExtendedTunnelId(b), b, tunnel->GetExtendedTunnelId()), "session extended id");
    // The end point as a host word exists for IPv4 only. It is a second way to the same address,
    // so it is checked against the object as well.
    if (!f.IsIPv6()) {
        r.Check(V4(f.GetEndPointV4()) == tunnel->GetEndPoint(), "session end point word");
    }
}

inline void Hop(Report& r, const ERSVP::HopFields& f, const ERSVP::ObjNextHop* object)
{
    r.Check(f.IsPresent() == (object != nullptr), "hop presence");
    if (!f.IsRead() || object == nullptr) return;
    EmProto_EIPAddress a;
    r.Check(SameAddress(f.GetAddress(a), a, object->GetHopAddress()), "hop address");
    r.Check(f.GetHandle() == object->GetLogicalInterfaceHandle(), "hop handle");
}

inline void Time(Report& r, const ERSVP::TimeValuesFields& f, const ERSVP::ObjTimeValues* object)
{
    r.Check(f.IsPresent() == (object != nullptr), "time values presence");
    if (f.IsRead() && object != nullptr) r.Check(f.GetRefreshPeriod() == object->GetRefreshPeriod(), "refresh period");
}

// The three fields share one check, so a report names the object but not which field differed.
inline void MessageId(Report& r, const ERSVP::MessageIdFields& f, const ERSVP::ObjMessageId* object)
{
    r.Check(f.IsPresent() == (object != nullptr), "message id presence");
    if (!f.IsRead() || object == nullptr) return;
    r.Check(f.GetFlags() == object->GetFlags() && f.GetEpoch() == object->GetEpoch() &&
                f.GetMessageId() == object->GetMessageId(),
            "message id fields");
}

// Serves the sender template of a Path and the filter specs of a Resv alike. All checks report
// under the caller's `what`, so the same line can appear more than once when several fields
// differ.
inline void Sender(Report& r, const ERSVP::SenderFields& f, const ERSVP::ObjFilterSpec* object, const char* what)
{
    r.Check(f.IsPresent() == (object != nullptr), what);
    if (!f.IsRead() || object == nullptr) return;
    EmProto_EIPAddress a;
    r.Check(SameAddress(f.GetAddress(a), a, object->GetSenderAddress()), what);
    // C-Type 3 is the IPv6 flow label form, which has a flow label where the other forms are
    // compared by LSP ID.
    if (object->GetCType() == 3) {
        r.Check(f.GetFlowLabel() == object->GetFlowLabel(), what);
    } else {
        r.Check(f.GetLspId() == object->GetLspId(), what);
    }
    // The sub-group fields are read only in the P2MP forms; elsewhere there is nothing to compare.
    if (f.IsP2MP()) {
        EmProto_EIPAddress o;
        r.Check(SameAddress(f.GetSubGroupOriginator(o), o, object->GetSubGroupOriginator()), what);
        r.Check(f.GetSubGroupId() == object->GetSubGroupId(), what);
    }
}

inline void Label(Report& r, const ERSVP::LabelFields& f, const ERSVP::ObjLabel* object)
{
    r.Check(f.IsPresent() == (object != nullptr), "label presence");
    if (f.IsRead() && object != nullptr) r.Check(f.GetLabel() == object->GetLabel(), "label");
}

// The sub-objects of a route the walk covers whole, beside the decoded
// route's: as many, of the same types, IPv4 hops alike. A route with a
// sub-object of a type the route decoder does not know is left out: the
// walk steps over it by its length, the decoder drops it and reads on
// behind its header.
inline void Route(Report& r, const ERSVP::RouteFields& f, const ERSVP::ObjExplicitRoute* object, const char* what)
{
    r.Check(f.IsPresent() == (object != nullptr), what);
    // A route the walk cannot cover whole is compared by presence alone, since the walk and the
    // decoder need not stop at the same sub-object.
    if (!f.IsRead() || object == nullptr || !f.IsWellFormed()) return;
    bool known = true;
    // A first walk looks only at the types: 1 and 2 are IPv4 and IPv6 prefixes, 3 a label, 32 an
    // autonomous system number. One type outside these is enough to skip the comparison.
    f.ForEach([&known](const ERSVP::RouteFields::Subobject& sub) {
        known = known && (sub.type == 1 || sub.type == 2 || sub.type == 3 || sub.type == 32);
    });
    if (!known) return;
    unsigned n = 0;
    bool same = true;
    // The second walk pairs by position. `n` goes up for each sub-object walked, even when the
    // decoded route has already run out, so afterwards it is the number the walk found.
    f.ForEach([&](const ERSVP::RouteFields::Subobject& sub) {
        const ERSVP::RouteSubobject* hop = object->GetSubobjectAt(n++);
        if (hop == nullptr) {
            same = false;
            return;
        }
        same = same && hop->GetType() == sub.type;
        // Address and prefix are compared for IPv4 hops of the regular 8 bytes. Other sub-objects
        // are compared by type only.
        if (const auto* ip = dynamic_cast<const ERSVP::RouteSubobjectIP*>(hop); ip != nullptr && sub.length == 8 &&
                                                                                 sub.type == 1) {
            EmProto_EIPAddress address;
            uint8_t prefix = 0;
            ip->GetAddress(address, prefix);
            same = same && address == V4(sub.GetIPv4()) && prefix == sub.GetPrefixLength();
        }
    });
    // Both halves are needed. A decoded route that is too short clears `same` inside the walk; one
    // that is too long shows only in the count, as when the walk finds 2 hops and the object holds
    // 3.
    r.Check(same && n == object->GetSubobjectCount(), what);
}

inline void TokenBucket(Report& r, const ERSVP::IntServFields& f, const ERSVP::ObjFlowSpec* object, const char* what)
{
    ERSVP::IntServFields::TokenBucket bucket;
    // The check goes one way: if the reader yields a bucket, the object must carry the same one.
    // When the reader yields none, nothing is reported, even if the object has one.
    if (!f.GetTokenBucket(bucket)) return;
    const auto* cl = dynamic_cast<const ERSVP::ObjControlledLoadFlowSpec*>(object);
    r.Check(cl != nullptr, what);
    if (cl == nullptr) return;
    EIEEFloat rate;
    EIEEFloat size;
    EIEEFloat peak;
    cl->GetTokenBucketRate(rate);
    cl->GetTokenBucketSize(size);
    cl->GetPeakDataRate(peak);
    // The floats are compared by their bits. As values, a NaN would differ from itself and the two
    // zeros would pass as equal.
    r.Check(rate.ToBits() == bucket.rateBits && size.ToBits() == bucket.sizeBits && peak.ToBits() == bucket.peakBits &&
                cl->GetMinPolicedUnit() == bucket.minPolicedUnit && cl->GetMaxPacketSize() == bucket.maxPacketSize,
            what);
}

}  // namespace fieldsoracle

// The readers of a Path over `view` beside `path`, made over the same view.
inline std::string PathFieldMismatches(const ERSVP::MessageView& view, ERSVP::Path& path)
{
    using namespace fieldsoracle;
    // The view and the message have to come from the same bytes, or every difference reported
    // would be meaningless. The message is taken as non-const and its getters supply the objects
    // the readers are held against.
    Report r;
    const ERSVP::PathFields f(view);
    r.Check(f.IsValid() == path.IsValid(), "validity");
    Session(r, f.GetSession(), path.GetSession());
    Hop(r, f.GetRsvpHop(), path.GetRsvpHop());
    Time(r, f.GetTimeValues(), path.GetTimeValues());
    Route(r, f.GetExplicitRoute(), path.GetExplicitRoute(), "explicit route");
    {
        const ERSVP::LabelRequestFields lr = f.GetLabelRequest();
        ERSVP::ObjLabelRequest* object = path.GetLabelRequest();
        // The reader handles the plain label request, C-Type 1. A request of another C-Type must
        // therefore look absent to it, although the message does hand out an object.
        const bool plain = object != nullptr && object->GetCType() == 1;
        r.Check(lr.IsPresent() == plain, "label request presence");
        if (lr.IsRead() && plain) r.Check(lr.GetL3Pid() == object->GetL3PID(), "label request L3PID");
    }
    {
        const ERSVP::SessionAttributeFields sa = f.GetSessionAttribute();
        ERSVP::ObjSessionAttributeLSPTunnel* object = path.GetSessionAttribute();
        r.Check(sa.IsPresent() == (object != nullptr), "session attribute presence");
        if (sa.IsRead() && object != nullptr) {
            r.Check(sa.GetSetupPriority() == object->GetSetupPriority() &&
                        sa.GetHoldingPriority() == object->GetHoldingPriority() && sa.GetFlags() == object->GetFlags(),
                    "session attribute priorities and flags");
            r.Check(std::string(sa.GetName()) == object->GetSessionName(), "session name");
            // Affinities are compared only when the message hands out the session attribute form
            // that has them, which the cast finds out.
            if (auto* ra = dynamic_cast<ERSVP::ObjSessionAttributeLSPTunnelRA*>(object)) {
                r.Check(sa.GetExcludeAny() == ra->GetExcludeAny() && sa.GetIncludeAny() == ra->GetIncludeAny() &&
                            sa.GetIncludeAll() == ra->GetIncludeAll(),
                        "session attribute affinities");
            }
        }
    }
    MessageId(r, f.GetMessageId(), path.GetMessageId());
    {
        const ERSVP::FastRerouteFields frr = f.GetFastReroute();
        ERSVP::ObjFastReroute object;
        // Unlike the other getters this one fills a local object and answers whether the Path has
        // a FAST_REROUTE, so its answer stands in for the null test.
        const bool held = path.GetFastReroute(object);
        r.Check(frr.IsPresent() == held, "fast reroute presence");
        if (frr.IsRead() && held) {
            r.Check(frr.GetSetupPriority() == object.GetSetupPriority() &&
                        frr.GetHoldingPriority() == object.GetHoldingPriority() &&
                        frr.GetHopLimit() == object.GetHopLimit() && frr.GetFlags() == object.GetFlags() &&
                        frr.GetBandwidth() == object.GetBandwidth() && frr.GetIncludeAny() == object.GetIncludeAny() &&
                        frr.GetExcludeAny() == object.GetExcludeAny() && frr.GetIncludeAll() == object.GetIncludeAll(),
                    "fast reroute fields");
        }
    }
    // The descriptor is a reference and needs no test itself. The objects it hands out may be
    // null, which the helpers take as absent.
    ERSVP::SenderDescriptor& sender = path.GetSenderDescriptor();
    Sender(r, f.GetSenderTemplate(), sender.GetSenderTemplate(), "sender template");
    TokenBucket(r, f.GetSenderTSpec(), sender.GetSenderTSpec(), "sender tspec token bucket");
    Route(r, f.GetRecordRoute(), sender.GetRecordRoute(), "record route");
    return r.text;
}

// The readers of a Resv over `view` beside `resv`, made over the same view.
inline std::string ResvFieldMismatches(const ERSVP::MessageView& view, ERSVP::Resv& resv)
{
    using namespace fieldsoracle;
    Report r;
    const ERSVP::ResvFields f(view);
    r.Check(f.IsValid() == resv.IsValid(), "validity");
    Session(r, f.GetSession(), resv.GetSession());
    Hop(r, f.GetRsvpHop(), resv.GetRsvpHop());
    Time(r, f.GetTimeValues(), resv.GetTimeValues());
    MessageId(r, f.GetMessageId(), resv.GetMessageId());
    {
        const ERSVP::StyleFields style = f.GetStyle();
        const ERSVP::ObjStyle* object = resv.GetStyle();
        r.Check(style.IsPresent() == (object != nullptr), "style presence");
        if (style.IsRead() && object != nullptr) {
            r.Check(style.GetFlags() == object->GetFlags() && style.GetOptionVector() == object->GetOptionVector(),
                    "style fields");
        }
    }
    // The flow spec and the senders are compared for a shared-explicit descriptor only. With any
    // other, the comparison ends at the style.
    if (ERSVP::SEFlowDescriptor* se = resv.GetSEFlowDescriptor()) {
        TokenBucket(r, f.GetFlowSpec(), se->GetFlowSpec(), "flowspec token bucket");
        r.Check(f.GetSenderCount() == se->GetEntryCount(), "sender count");
        // The loop stops at the smaller count. If the reader finds 3 senders and the object 2, the
        // count line is reported and the first two are still compared, with no index past either
        // end.
        for (unsigned n = 0; n < se->GetEntryCount() && n < f.GetSenderCount(); ++n) {
            const ERSVP::ResvFields::Sender s = f.GetSender(n);
            ERSVP::FilterSpecDescriptor* entry = se->GetEntry(n);
            Sender(r, s.filterSpec, entry->GetFilterSpec(), "reserved sender");
            Label(r, s.label, entry->GetLabel());
            Route(r, s.recordRoute, entry->GetRecordRoute(), "sender record route");
        }
    }
    return r.text;
}

}  // namespace rsvptest
