// The LDP handler's configuration push: each object the daemon knows is
// checked against its parents, sent, traced, and pushes its enabled
// children, so the daemon always learns a router before its ranges and
// interfaces, an interface before its peers, an L2 interface range before
// its VC ranges. The same operations serve the start-up push, the
// configuration events and the client's enable command.
#include <cstddef>
#include <iterator>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "eConfigEvent.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "eTrace.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"

namespace {

constexpr int kTracePush = 6;

using Handler = ELDPProtocolHandler;

EmProto_EComponentId PathOf(const EVPN::ConfigL2InterfaceRange& range)
{
    std::vector<uint32_t> ids;
    range.GetIDPath(ids);
    return EmProto_EComponentId(ids);
}

EmProto_EComponentId PathOf(const EVPN::ConfigL2VCRange& range)
{
    std::vector<uint32_t> ids;
    range.GetIDPath(ids);
    return EmProto_EComponentId(ids);
}

template <class T>
EmProto_EComponentId PathOf(const T& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

const ELDPRouter* RouterOf(const EVPN::ConfigL2InterfaceRange& range) { return ELDPRouter::Of(range.GetParent()); }

bool RouterUp(const ELDPRouter* router) { return router != nullptr && router->IsEnabled(); }

// One refusal of a per-object operation, checked in row order: when it
// holds, the outcome trace gives the reason (none: no trace) and the
// operation returns the result. Holds is the row's test, bool(const T&
// object, bool enable); an operation's rows are a tuple, so that each test
// is a known function inlined where the rows are checked, for each of the
// thousands of objects of a push.
template <class Holds>
struct Refusal {
    Holds holds;
    const char* reason;
    int result;
};
template <class Holds>
Refusal(Holds, const char*, int) -> Refusal<Holds>;

// The texts and results of a per-object operation.
struct ObjectTexts {
    const char* failureWord;
    const char* successWord;  // null: no success trace
    const char* sendFailureEnable;
    const char* sendFailureDisable;
    int nullResult;         // a null object or no codec
    int sendFailureResult;  // 0: the codec's own result
};

template <class T>
bool ParentRouterDown(const T& range)
{
    return !RouterUp(range.GetParent());
}

constexpr std::tuple kAdvRefusals{
    Refusal{[](const ELDPAdvertisingFecRange& r, bool) { return ParentRouterDown(r); }, "Parent Router Is Not Enabled",
            Handler::kRefused},
    Refusal{[](const ELDPAdvertisingFecRange& r, bool on) { return on && !r.IsValid(); },
            "Fec Range Has Invalid Values", Handler::kRefused},
};
const ObjectTexts kAdvTexts = {"LDP Adv Fec Range", "Adv FEC Range", "Can't Send Enable Fec Range Msg to Daemon",
                               "Can't Send Fec Range Enable Msg to Daemon", Handler::kRefused, 0};

constexpr std::tuple kReqRefusals{
    Refusal{[](const ELDPRequestingFecRange& r, bool) { return ParentRouterDown(r); }, "Parent Router Is Not Enabled",
            Handler::kRefused},
    Refusal{[](const ELDPRequestingFecRange& r, bool on) { return on && !r.IsValid(); }, "Fec Range Has Invalid Values",
            Handler::kRefused},
};
const ObjectTexts kReqTexts = {"LDP Req Fec Range", "Req FEC Range", "Can't Send Enable Fec Range Msg to Daemon",
                               "Can't Send Fec Range Enable Msg to Daemon", Handler::kRefused, 0};

constexpr std::tuple kIncludeRefusals{
    Refusal{[](const ELDPIncludeIpFecRange& r, bool) { return ParentRouterDown(r); }, "Parent Router Is Not Enabled",
            Handler::kRefused},
    // Checked on a disable too: the daemon holds include ranges only of a
    // router that includes explicitly.
    Refusal{[](const ELDPIncludeIpFecRange& r, bool) { return !r.GetParent()->GetExplicitIncludeFlag(); },
            "Router's Explicit Include Flag is not on", Handler::kRefused},
    Refusal{[](const ELDPIncludeIpFecRange& r, bool on) { return on && !r.IsValid(); }, "Fec Range Has Invalid Values",
            Handler::kRefused},
};
const ObjectTexts kIncludeTexts = {"LDP Include IP Fec Range", nullptr, "Unable to send Enable Fec Range to Daemon",
                                   "Unable to send Disable Fec Range to Daemon", Handler::kRefused, 0};

constexpr std::tuple kPeerRefusals{
    Refusal{[](const ELDPTargetedPeer& p, bool) { return p.GetParent() == nullptr || !p.GetParent()->IsEnabled(); },
            "Parent Interface is not Enabled", Handler::kRefused},
    Refusal{[](const ELDPTargetedPeer& p, bool) { return !RouterUp(p.GetParent()->GetParent()); },
            "Parent Router is not Enabled", Handler::kRefused},
    Refusal{[](const ELDPTargetedPeer& p, bool on) { return on && !p.HasValidAddress(); },
            "Targeted Peer Has an Invalid Address", Handler::kRefused},
};
const ObjectTexts kPeerTexts = {"LDP Targeted Peer", "Targeted Peer", "Can't send Enable Targeted Peer to Daemon",
                                "Can't send Disable Targeted Peer to Daemon", Handler::kRefused, 0};

constexpr std::tuple kLeafRefusals{
    Refusal{[](const ELDPMulticastLeafRange& r, bool) { return ParentRouterDown(r); }, "Parent Router Is Not Enabled",
            Handler::kRefused},
};
const ObjectTexts kLeafTexts = {"LDP Multicast Leaf Range", "Multicast Leaf Range",
                                "Can't Send Enable Lead Range Msg to Daemon",
                                "Can't Send Multicast Leaf Disable Msg to Daemon", Handler::kRefused, 0};

constexpr std::tuple kVcRefusals{
    Refusal{[](const EVPN::ConfigL2VCRange& r, bool) { return r.GetParent() == nullptr; }, nullptr, Handler::kRefused},
    Refusal{[](const EVPN::ConfigL2VCRange& r, bool) { return !r.GetParent()->IsEnabled(); },
            "Parent L2 Interface Range is Not Enabled", Handler::kRefused},
    Refusal{[](const EVPN::ConfigL2VCRange& r, bool) { return !RouterUp(RouterOf(*r.GetParent())); },
            "Parent Router is Not Enabled", Handler::kRefused},
    Refusal{[](const EVPN::ConfigL2VCRange& r, bool) { return !RouterOf(*r.GetParent())->GetL2ParamFlag(); },
            "Parent Router L2 Param Flag is Not Enabled", Handler::kParentNotConfigured},
    Refusal{[](const EVPN::ConfigL2VCRange& r, bool on) { return on && !r.IsValid(); },
            "L2 VC Range Has Invalid Values", Handler::kRefused},
};
const ObjectTexts kVcTexts = {"LDP L2 VC Range", "L2 VC Range", "Can't Send Enable L2 VC Range to Daemon",
                              "Can't Send Disable L2 VC Range to Daemon", Handler::kRefused, 0};

constexpr std::tuple kL2Refusals{
    Refusal{[](const EVPN::ConfigL2InterfaceRange& r, bool) { return RouterOf(r) == nullptr; }, nullptr,
            Handler::kNullObject},
    Refusal{[](const EVPN::ConfigL2InterfaceRange& r, bool) { return !RouterOf(r)->IsEnabled(); },
            "Parent Router is Not Enabled", Handler::kParentNotConfigured},
    Refusal{[](const EVPN::ConfigL2InterfaceRange& r, bool) { return !RouterOf(r)->GetL2ParamFlag(); },
            "Parent Router L2 Param Flag is Not Enabled", Handler::kParentNotConfigured},
    Refusal{[](const EVPN::ConfigL2InterfaceRange& r, bool on) { return on && !r.IsValid(); },
            "L2 Interface Range Has Invalid Values", Handler::kInvalidValues},
};
const ObjectTexts kL2Texts = {"LDP L2 Interface Range", "L2 Interface Range",
                              "Can't Send Enable L2 Interface Range to Daemon",
                              "Can't send Disable L2 Interface Range to Daemon", Handler::kNullObject,
                              Handler::kSocketError};

// Whether the push trace level is on: asked of the handler, or already
// read by the walk that pushes the object.
struct TraceLevel {
    bool known = false;
    bool on = false;
};

// The walk every per-object operation shares: refusals in order, the
// message, then what follows a sent enable, then the success trace. The
// first kChecked rows are a child walk's own checks of the parents, which
// it made once for the list before the walk (they cannot change while a
// push sends), so they are not asked again of each child.
template <std::size_t kChecked = 0, class T, class Rows, class Send, class After>
int PushObject(Handler& handler, T* object, bool enable, const ObjectTexts& texts, const Rows& refusals, Send send,
               After after, TraceLevel level = {})
{
    ELDPOvOSSendRecvThread* codec = handler.GetCodec();
    if (object == nullptr || codec == nullptr) return texts.nullResult;
    // The path is made only for a line that is written; whether one is, is
    // known before the outcome, inline, so that an untraced push of
    // thousands of objects makes no call for it.
    const bool traced = level.known ? level.on : handler.IsTracing(kTracePush);
    auto outcome = [&](const char* word, const char* reason) {
        if (traced) handler.Outcome(enable, word, PathOf(*object), reason);
    };
    int refusedWith = 0;
    const auto refuses = [&](const auto& row) {
        if (!row.holds(*object, enable)) return false;
        if (row.reason != nullptr) outcome(texts.failureWord, row.reason);
        refusedWith = row.result;
        return true;
    };
    const bool refused = [&]<std::size_t... kRow>(std::index_sequence<kRow...>) {
        return ((kRow >= kChecked && refuses(std::get<kRow>(refusals))) || ...);
    }(std::make_index_sequence<std::tuple_size_v<Rows>>{});
    if (refused) return refusedWith;
    const int sent = send(*codec, *object);
    if (sent != 0) {
        outcome(texts.failureWord, enable ? texts.sendFailureEnable : texts.sendFailureDisable);
        return texts.sendFailureResult != 0 ? texts.sendFailureResult : sent;
    }
    if (enable) after(*object);
    if (traced && texts.successWord != nullptr) outcome(texts.successWord, nullptr);
    return Handler::kOkay;
}

template <std::size_t kChecked = 0, class T, class Rows, class Send>
int PushObject(Handler& handler, T* object, bool enable, const ObjectTexts& texts, const Rows& refusals, Send send,
               TraceLevel level = {})
{
    return PushObject<kChecked>(handler, object, enable, texts, refusals, send, [](T&) {}, level);
}

// Asks for an object's bytes (the first 2 KiB of a larger one) ahead of
// their use.
template <class T>
void Prefetch(const T* object)
{
    if (object == nullptr) return;
    constexpr std::size_t kLine = 64;
    constexpr std::size_t kAhead = sizeof(T) < 2048 ? sizeof(T) : 2048;
    const char* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t at = 0; at < kAhead; at += kLine) __builtin_prefetch(bytes + at);
}

// The parts of an object that lie in allocations of their own and that its
// push reads first, asked for with the object: a FEC range's prefixes, an
// interface's reference (its kind and ids). The object's own bytes are
// asked for at the same time, so these reads may wait for them; the walk
// goes on meanwhile.
inline void PrefetchParts(const void*) {}
template <class Range>
    requires requires(const Range& r) { r.GetFecRange().GetConfigRange(); }
void PrefetchParts(const Range* range)
{
    if (range != nullptr) __builtin_prefetch(range->GetFecRange().GetConfigRange());
}
inline void PrefetchParts(const ELDPInterface* iface)
{
    if (iface == nullptr) return;
    __builtin_prefetch(iface->GetInterfaceRef().GetKind().data());
    __builtin_prefetch(iface->GetInterfaceRef().GetIds().data());
}

// The enabled children of a list, in ascending local id, each enabled and
// its result traced; the results do not stop the walk. enable(child,
// level) is given the push trace level the walk read.
template <class List, class Enable>
void PushChildren(Handler& handler, List& list, const char* caller, const char* callee, Enable enable)
{
    // Most lists of a tree are empty (an interface's targeted peers): they
    // cost the push nothing.
    // The list's own count, as the walk reads it: not the virtual one.
    if (list.List::Size() == 0) return;
    // The level is read once for the walk: a push of thousands of children
    // asks it for every one.
    const bool tracing = handler.IsTracing(kTracePush);
    const TraceLevel level{true, tracing};
    const ELDPOvOSSendRecvThread::PushScope scope(handler.GetCodec());
    const auto push = [&](auto* child) {
        if (child != nullptr && child->IsEnabled()) {
            const int result = enable(child, level);
            // The path is made only for a line that is written.
            if (tracing) handler.TraceResult(caller, callee, PathOf(*child), result);
        }
    };
    // Each child is pushed one step behind the walk: when it is, its bytes
    // were asked for two steps before and the parts it keeps in
    // allocations of its own one step before, once its own bytes (which
    // name them) had come. A large tree lies far apart in memory, a push
    // reads most of each object, and one step ahead is shorter than the
    // time a read takes to come. A push changes no list it walks, so the
    // child held back is still there when it is pushed.
    std::remove_pointer_t<decltype(list.GetByID(0u))>* held = nullptr;
    list.Walk([&](auto* child, const auto* following) {
        Prefetch(following);
        PrefetchParts(child);
        if (held != nullptr) push(held);
        held = child;
    });
    if (held != nullptr) push(held);
}

template <class Visit>
void ForEachPath(const EmProto_EMultiComponentId& ids, Visit visit)
{
    for (unsigned i = 0;; ++i) {
        EmProto_EComponentId path;
        if (!ids.GetComponentId(i, path)) break;
        visit(path);
    }
}

// The kinds an enable, disable or add finds by path, in the order tried:
// the first whose look-up finds an object decides. The VC range look-up
// matches by prefix, so a path below a VC range (its VPLS MAC, MAC/VLAN or
// IP ranges, its multi-segments) selects the whole VC range.
struct KindRow {
    // Looks the path up; when found, runs the enable (flag) or the add and
    // gives its result. False when the path names no object of the kind.
    bool (*apply)(Handler& handler, ELDPServer& root, const EmProto_EComponentId& path, bool add, bool flag,
                  int& result);
    const char* addCallee;  // null: no result trace after an add
};

template <class T, class Find, class Enable, class Add>
bool ApplyKind(ELDPServer& root, const EmProto_EComponentId& path, bool add, bool flag, int& result, Find find,
               Enable enable, Add addOp)
{
    T* object = find(root, path);
    if (object == nullptr) return false;
    result = add ? addOp(object) : enable(object, flag);
    return true;
}

#define LDP_KIND_ROW(Type, Lookup, EnableOp, AddOp, Callee)                                                       \
    KindRow                                                                                                        \
    {                                                                                                              \
        [](Handler& h, ELDPServer& root, const EmProto_EComponentId& path, bool add, bool flag, int& result) {    \
            return ApplyKind<Type>(                                                                                \
                root, path, add, flag, result, [](ELDPServer& r, const EmProto_EComponentId& p) { return Lookup; }, \
                [&h](Type* o, bool f) { return h.EnableOp(o, f); }, [&h](Type* o) { return h.AddOp(o); });        \
        },                                                                                                         \
            Callee                                                                                                 \
    }

const KindRow kKindRows[] = {
    LDP_KIND_ROW(ELDPRouter, r.GetRouter(p, ELDPServer::kMatchExact), EnableRouter, AddRouter, nullptr),
    LDP_KIND_ROW(ELDPInterface, r.GetInterface(p, ELDPServer::kMatchExact), EnableInterface, AddInterface,
                 "AddInterface"),
    LDP_KIND_ROW(ELDPAdvertisingFecRange, r.GetAdvertisingFecRange(p, ELDPServer::kMatchExact),
                 EnableAdvertisingFecRange, AddAdvertisingFecRange, "AddAdvertisingFecRange"),
    LDP_KIND_ROW(ELDPRequestingFecRange, r.GetRequestingFecRange(p, ELDPServer::kMatchExact),
                 EnableRequestingFecRange, AddRequestingFecRange, "AddRequestingFecRange"),
    LDP_KIND_ROW(ELDPIncludeIpFecRange, r.GetIncludeIpFecRange(p, ELDPServer::kMatchExact), EnableIncludeIpFecRange,
                 AddIncludeIpFecRange, "AddIncludeIpFecRange"),
    LDP_KIND_ROW(ELDPTargetedPeer, r.GetTargetedPeer(p, ELDPServer::kMatchExact), EnableTargetedPeer,
                 AddTargetedPeer, "AddTargetedPeer"),
    LDP_KIND_ROW(EVPN::ConfigL2InterfaceRange, r.GetL2InterfaceRange(p, ELDPServer::kMatchExact),
                 EnableL2InterfaceRange, AddL2InterfaceRange, "AddL2InterfaceRange"),
    LDP_KIND_ROW(EVPN::ConfigL2VCRange, r.GetL2VCRange(p, ELDPServer::kMatchPrefix), EnableL2VCRange, AddL2VCRange,
                 "AddL2VCRange"),
    LDP_KIND_ROW(ELDPMulticastLeafRange, r.GetMulticastLeafRange(p, ELDPServer::kMatchExact),
                 EnableMulticastLeafRange, AddMulticastLeafRange, "AddMulticastLeafRange"),
};

#undef LDP_KIND_ROW

// A remove, by the kind the path's shape names: the disable whose result 0
// makes the path removed.
struct RemoveRow {
    int kind;
    bool (*remove)(Handler& handler, ELDPServer& root, const EmProto_EComponentId& path);
};

const RemoveRow kRemoveRows[] = {
    {ELDPServer::kKindRouter,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableRouter(r.GetRouter(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindInterface,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableInterface(r.GetInterface(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindAdvertisingFecRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableAdvertisingFecRange(r.GetAdvertisingFecRange(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindRequestingFecRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableRequestingFecRange(r.GetRequestingFecRange(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindTargetedPeer,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         ELDPTargetedPeer* peer = r.GetTargetedPeer(p, ELDPServer::kMatchExact);
         // The daemon never had a disabled peer.
         if (peer != nullptr && !peer->IsEnabled()) return true;
         return h.EnableTargetedPeer(peer, false) == 0;
     }},
    {ELDPServer::kKindL2InterfaceRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         EVPN::ConfigL2InterfaceRange* range = r.GetL2InterfaceRange(p, ELDPServer::kMatchExact);
         return range != nullptr && h.EnableL2InterfaceRange(range, false) == 0;
     }},
    {ELDPServer::kKindL2VCRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableL2VCRange(r.GetL2VCRange(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindIncludeIpFecRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableIncludeIpFecRange(r.GetIncludeIpFecRange(p, ELDPServer::kMatchExact), false) == 0;
     }},
    {ELDPServer::kKindMulticastLeafRange,
     [](Handler& h, ELDPServer& r, const EmProto_EComponentId& p) {
         return h.EnableMulticastLeafRange(r.GetMulticastLeafRange(p, ELDPServer::kMatchExact), false) == 0;
     }},
};

}  // namespace

// --- traces ----------------------------------------------------------------------------

bool ELDPProtocolHandler::IsTracing(int level) const
{
    EmProto_ETrace* trace = GetTrace();
    return trace != nullptr && trace->IsLevelEnabled(level);
}

void ELDPProtocolHandler::Outcome(bool enable, const char* word, const EmProto_EComponentId& path, const char* reason)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr || !trace->IsLevelEnabled(kTracePush)) return;
    std::string text = reason != nullptr ? "Unable " : "";
    text += enable ? "Enabling " : "Disabling ";
    text += word;
    text += ' ';
    text += path.ToString();
    if (reason != nullptr) {
        text += " because ";
        text += reason;
    }
    text += '\n';
    trace->TraceString(kTracePush, text);
}

const char* ELDPProtocolHandler::ResultMeaning(int result)
{
    switch (result) {
    case kOkay: return "Okay\n";
    case kNullObject: return "Null Ptr in called function\n";
    case kParentNotConfigured: return "Parent of Object passed into called function is not Configured in OvOS\n";
    case kObjectNotConfigured: return "Object passed into called function is not Configured in OvOS\n";
    case kInvalidValues: return "Object has Invalid Values\n";
    case kSocketError: return "Socket Errors communicating to ldpd\n";
    default: return "Unclassified Error\n";
    }
}

void ELDPProtocolHandler::TraceResult(const char* caller, const char* callee, const EmProto_EComponentId& path,
                                      int result)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr || !trace->IsLevelEnabled(kTracePush)) return;
    trace->TraceString(kTracePush, std::string("In ") + caller + ", called " + callee + " (ComponentId is " +
                                       path.ToString() + ") return value is " + std::to_string(result) + " " +
                                       ResultMeaning(result));
}

namespace {

// The per-object operations of the kinds a child walk pushes, with the
// number of leading refusal rows the walk already checked for the whole
// list (kChecked) and the trace level it read; the handler's operations
// are these with nothing checked.
template <std::size_t kChecked = 0>
int PushAdvertisingFecRange(Handler& h, ELDPAdvertisingFecRange* range, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, range, enable, kAdvTexts, kAdvRefusals,
        [enable](ELDPOvOSSendRecvThread& c, ELDPAdvertisingFecRange& r) { return c.OvOSSendAdvFecRange(r, enable); },
        level);
}

template <std::size_t kChecked = 0>
int PushRequestingFecRange(Handler& h, ELDPRequestingFecRange* range, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, range, enable, kReqTexts, kReqRefusals,
        [enable](ELDPOvOSSendRecvThread& c, ELDPRequestingFecRange& r) { return c.OvOSSendReqFecRange(r, enable); },
        level);
}

template <std::size_t kChecked = 0>
int PushIncludeIpFecRange(Handler& h, ELDPIncludeIpFecRange* range, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, range, enable, kIncludeTexts, kIncludeRefusals,
        [enable](ELDPOvOSSendRecvThread& c, ELDPIncludeIpFecRange& r) {
            return c.OvOSSendIncludeIpFecRange(r, enable);
        },
        level);
}

template <std::size_t kChecked = 0>
int PushTargetedPeer(Handler& h, ELDPTargetedPeer* peer, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, peer, enable, kPeerTexts, kPeerRefusals,
        [enable](ELDPOvOSSendRecvThread& c, ELDPTargetedPeer& p) { return c.OvOSSendTargetedPeer(p, enable); }, level);
}

template <std::size_t kChecked = 0>
int PushMulticastLeafRange(Handler& h, ELDPMulticastLeafRange* range, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, range, enable, kLeafTexts, kLeafRefusals,
        [enable](ELDPOvOSSendRecvThread& c, ELDPMulticastLeafRange& r) {
            return c.OvOSSendMulticastLeafRange(r, enable);
        },
        level);
}

template <std::size_t kChecked = 0>
int PushL2VCRange(Handler& h, EVPN::ConfigL2VCRange* range, bool enable, TraceLevel level = {})
{
    return PushObject<kChecked>(
        h, range, enable, kVcTexts, kVcRefusals,
        [enable](ELDPOvOSSendRecvThread& c, EVPN::ConfigL2VCRange& r) { return c.OvOSSendL2VCRange(r, enable); },
        level);
}

template <std::size_t kChecked = 0>
int PushL2InterfaceRange(Handler& h, EVPN::ConfigL2InterfaceRange* range, bool enable, TraceLevel level = {})
{
    // Its success trace follows the VC ranges it pushed.
    return PushObject<kChecked>(
        h, range, enable, kL2Texts, kL2Refusals,
        [enable](ELDPOvOSSendRecvThread& c, EVPN::ConfigL2InterfaceRange& r) {
            return c.OvOSSendL2InterfaceRange(r, enable);
        },
        [&h](EVPN::ConfigL2InterfaceRange& r) { h.OvOSSetL2InterfaceVCRanges(&r); }, level);
}

// The rows each child walk checks for its whole list before it walks it;
// they are skipped for a child whose parent is the list's owner, the one
// the walk checked (every child of a tree's list, but the check is cheap).
constexpr std::size_t kRouterRows = 1;         // the parent router is up
constexpr std::size_t kIncludeRouterRows = 2;  // ... and includes explicitly
constexpr std::size_t kInterfaceRows = 2;      // the parent interface and its router are up
constexpr std::size_t kL2RouterRows = 3;       // the parent router is there, up, with L2 parameters
constexpr std::size_t kL2RangeRows = 4;        // the L2 interface range is up, its router too, with L2 parameters

}  // namespace

// --- per-object operations -------------------------------------------------------------

int ELDPProtocolHandler::EnableRouter(ELDPRouter* router, bool enable)
{
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (router == nullptr || codec == nullptr) return kRefused;
    if (!enable) {
        // The daemon forgets the router's interfaces: their pending
        // learned-labels requests get the empty answer now, as none will
        // come from the daemon.
        std::vector<EmProto_DaemonKit::PendingRequest> dropped;
        ELDPRouter::InterfaceList& interfaces = router->GetInterfaces();
        for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
            const ELDPInterface* iface = interfaces.GetItem(i);
            if (iface != nullptr && iface->IsEnabled()) DropLearnedLabelRequests(PathOf(*iface), dropped);
        }
        SendNullReplies(dropped);
    }
    const int sent = router->HasRouterId() ? codec->OvOSSendRouter(*router, enable) : kRefused;
    if (sent != 0) {
        Outcome(enable, "LDP Router", PathOf(*router), "Unable to Send Enable Rtr to ldpd");
        return sent;
    }
    if (enable) {
        OvOSSetRouterIncludeIpFecRanges(router);
        OvOSSetRouterAdvFecRanges(router);
        OvOSSetRouterReqFecRanges(router);
        OvOSSetRouterL2InterfaceRanges(router);
        OvOSSetRouterMulticastLeafRanges(router);
        OvOSSetRouterInterfaces(router);
    }
    return kOkay;
}

int ELDPProtocolHandler::EnableInterface(ELDPInterface* iface, bool enable)
{
    if (iface == nullptr) return kRefused;
    return EnableInterface(iface, enable, iface->GetInterfaceName());
}

int ELDPProtocolHandler::EnableInterface(ELDPInterface* iface, bool enable, const std::string* name)
{
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (codec == nullptr) return kRefused;
    const ELDPRouter* router = iface->GetParent();
    if (name == nullptr || name->empty() || router == nullptr) return kRefused;
    // The path is made only for a line that is written, or a disable.
    auto outcome = [&](const char* reason) {
        if (IsTracing(kTracePush)) Outcome(enable, "LDP Interface", PathOf(*iface), reason);
    };
    if (!router->IsEnabled()) {
        outcome("Interface's Parent Router is not Enabled");
        return kRefused;
    }
    // The name just resolved goes with it: the message carries it.
    const int sent = codec->OvOSSendInterface(*iface, enable, name);
    if (enable) {
        if (sent != 0) {
            outcome("Cannot Send Enable If Msg to Ldpd");
            return sent;
        }
        // Most interfaces have no targeted peers: the walk is not called for
        // them (the list's own count, as its walk reads it).
        if (iface->GetTargetedPeers().ELDPInterface::TargetedPeerList::Size() != 0) {
            OvOSSetInterfaceTargetedPeers(iface);
        }
        return kOkay;
    }
    if (sent != 0) outcome("Unable to Sending Disable Interface Msg to daemon");
    std::vector<EmProto_DaemonKit::PendingRequest> dropped;
    DropLearnedLabelRequests(PathOf(*iface), dropped);
    SendNullReplies(dropped);
    return sent;
}

int ELDPProtocolHandler::EnableAdvertisingFecRange(ELDPAdvertisingFecRange* range, bool enable)
{
    return PushAdvertisingFecRange(*this, range, enable);
}

int ELDPProtocolHandler::EnableRequestingFecRange(ELDPRequestingFecRange* range, bool enable)
{
    return PushRequestingFecRange(*this, range, enable);
}

int ELDPProtocolHandler::EnableIncludeIpFecRange(ELDPIncludeIpFecRange* range, bool enable)
{
    return PushIncludeIpFecRange(*this, range, enable);
}

int ELDPProtocolHandler::EnableTargetedPeer(ELDPTargetedPeer* peer, bool enable)
{
    return PushTargetedPeer(*this, peer, enable);
}

int ELDPProtocolHandler::EnableMulticastLeafRange(ELDPMulticastLeafRange* range, bool enable)
{
    return PushMulticastLeafRange(*this, range, enable);
}

int ELDPProtocolHandler::EnableL2VCRange(EVPN::ConfigL2VCRange* range, bool enable)
{
    return PushL2VCRange(*this, range, enable);
}

int ELDPProtocolHandler::EnableL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range, bool enable)
{
    return PushL2InterfaceRange(*this, range, enable);
}

int ELDPProtocolHandler::SetRouterL2Parameters(ELDPRouter* router, bool flag)
{
    ELDPOvOSSendRecvThread* codec = m_codec.Get();
    if (router == nullptr || codec == nullptr) return kRefused;
    const EmProto_EComponentId path = PathOf(*router);
    if (!router->IsEnabled()) {
        Outcome(flag, "LDP Router L2 Parameters", path, "Router is Not Enabled");
        return kRefused;
    }
    const int sent = codec->OvOSSendRouterL2Params(*router);
    // Turned on, the router's L2 interface ranges follow their parameters.
    if (flag) OvOSSetRouterL2InterfaceRanges(router);
    if (sent == 0) Outcome(flag, "L2 Parameters", path, nullptr);
    return sent;
}

// --- add and disable -------------------------------------------------------------------

namespace {

template <class T, class Enable>
int AddObject(Handler& handler, T* object, bool needsCodec, Enable enable)
{
    if (handler.GetLDPServer() == nullptr || object == nullptr) return Handler::kNullObject;
    if (needsCodec && handler.GetCodec() == nullptr) return Handler::kNullObject;
    if (!object->IsEnabled()) return Handler::kOkay;
    return enable(object);
}

}  // namespace

int ELDPProtocolHandler::AddRouter(ELDPRouter* router)
{
    return AddObject(*this, router, true, [this](ELDPRouter* r) { return EnableRouter(r, true); });
}

int ELDPProtocolHandler::AddInterface(ELDPInterface* iface)
{
    return AddObject(*this, iface, false, [this](ELDPInterface* i) { return EnableInterface(i, true); });
}

int ELDPProtocolHandler::AddAdvertisingFecRange(ELDPAdvertisingFecRange* range)
{
    return AddObject(*this, range, false,
                     [this](ELDPAdvertisingFecRange* r) { return EnableAdvertisingFecRange(r, true); });
}

int ELDPProtocolHandler::AddRequestingFecRange(ELDPRequestingFecRange* range)
{
    return AddObject(*this, range, false,
                     [this](ELDPRequestingFecRange* r) { return EnableRequestingFecRange(r, true); });
}

int ELDPProtocolHandler::AddIncludeIpFecRange(ELDPIncludeIpFecRange* range)
{
    return AddObject(*this, range, false,
                     [this](ELDPIncludeIpFecRange* r) { return EnableIncludeIpFecRange(r, true); });
}

int ELDPProtocolHandler::AddTargetedPeer(ELDPTargetedPeer* peer)
{
    return AddObject(*this, peer, true, [this](ELDPTargetedPeer* p) { return EnableTargetedPeer(p, true); });
}

int ELDPProtocolHandler::AddL2InterfaceRange(EVPN::ConfigL2InterfaceRange* range)
{
    return AddObject(*this, range, true,
                     [this](EVPN::ConfigL2InterfaceRange* r) { return EnableL2InterfaceRange(r, true); });
}

int ELDPProtocolHandler::AddL2VCRange(EVPN::ConfigL2VCRange* range)
{
    return AddObject(*this, range, false, [this](EVPN::ConfigL2VCRange* r) { return EnableL2VCRange(r, true); });
}

int ELDPProtocolHandler::AddMulticastLeafRange(ELDPMulticastLeafRange* range)
{
    return AddObject(*this, range, false,
                     [this](ELDPMulticastLeafRange* r) { return EnableMulticastLeafRange(r, true); });
}

// --- child pushes ----------------------------------------------------------------------

// Each walk is compiled with all it calls in this file folded into it: a
// push walks thousands of children through these, and the compiler would
// otherwise leave some of the per-child steps as calls of their own.

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterIncludeIpFecRanges(ELDPRouter* router)
{
    if (!RouterUp(router) || !router->GetExplicitIncludeFlag()) return 0;
    PushChildren(*this, router->GetIncludeIpFecRanges(), "PH::OvOSSetRouterIncludeIpFecRanges",
                 "EnableIncludeIpFecRange", [this, router](ELDPIncludeIpFecRange* r, TraceLevel l) {
                     return r->GetParent() == router ? PushIncludeIpFecRange<kIncludeRouterRows>(*this, r, true, l)
                                                     : PushIncludeIpFecRange(*this, r, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterAdvFecRanges(ELDPRouter* router)
{
    if (!RouterUp(router)) return 0;
    PushChildren(*this, router->GetAdvertisingFecRanges(), "PH::OvOSSetRouterAdvFecRanges",
                 "EnableAdvertisingFecRange",
                 [this, router](ELDPAdvertisingFecRange* r, TraceLevel l) {
                     return r->GetParent() == router ? PushAdvertisingFecRange<kRouterRows>(*this, r, true, l)
                                                     : PushAdvertisingFecRange(*this, r, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterReqFecRanges(ELDPRouter* router)
{
    if (!RouterUp(router)) return 0;
    PushChildren(*this, router->GetRequestingFecRanges(), "PH::OvOSSetRouterReqFecRanges",
                 "EnableRequestingFecRange",
                 [this, router](ELDPRequestingFecRange* r, TraceLevel l) {
                     return r->GetParent() == router ? PushRequestingFecRange<kRouterRows>(*this, r, true, l)
                                                     : PushRequestingFecRange(*this, r, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterL2InterfaceRanges(ELDPRouter* router)
{
    if (!RouterUp(router) || !router->GetL2ParamFlag()) return 0;
    PushChildren(*this, router->GetL2InterfaceRanges(), "PH::OvOSSetRouterL2InterfaceRanges", "EnableL2InterfaceRange",
                 [this, router](EVPN::ConfigL2InterfaceRange* r, TraceLevel l) {
                     return r->GetParent() == router ? PushL2InterfaceRange<kL2RouterRows>(*this, r, true, l)
                                                     : PushL2InterfaceRange(*this, r, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterMulticastLeafRanges(ELDPRouter* router)
{
    if (!RouterUp(router)) return 0;
    PushChildren(*this, router->GetMulticastLeafRanges(), "PH::OvOSSetRouterMulticastLeafRanges",
                 "EnableMulticastLeafRange",
                 [this, router](ELDPMulticastLeafRange* r, TraceLevel l) {
                     return r->GetParent() == router ? PushMulticastLeafRange<kRouterRows>(*this, r, true, l)
                                                     : PushMulticastLeafRange(*this, r, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetRouterInterfaces(ELDPRouter* router)
{
    if (!RouterUp(router)) return 0;
    // The router's interfaces share its root's table: a walk asks it only
    // for an item other than the one before.
    ELDPInterface::NameCache names;
    PushChildren(*this, router->GetInterfaces(), "PH::OvOSSetRouterInterfaces", "EnableInterface",
                 [this, &names](ELDPInterface* i, TraceLevel) {
                     return EnableInterface(i, true, i->GetInterfaceName(names));
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetInterfaceTargetedPeers(ELDPInterface* iface)
{
    if (iface == nullptr || !iface->IsEnabled() || !RouterUp(iface->GetParent())) return 0;
    PushChildren(*this, iface->GetTargetedPeers(), "PH::OvOSSetInterfaceTargetedPeers", "EnableTargetedPeer",
                 [this, iface](ELDPTargetedPeer* p, TraceLevel l) {
                     return p->GetParent() == iface ? PushTargetedPeer<kInterfaceRows>(*this, p, true, l)
                                                    : PushTargetedPeer(*this, p, true, l);
                 });
    return 0;
}

[[gnu::flatten]] int ELDPProtocolHandler::OvOSSetL2InterfaceVCRanges(EVPN::ConfigL2InterfaceRange* range)
{
    if (range == nullptr || !range->IsEnabled()) return 0;
    const ELDPRouter* router = RouterOf(*range);
    if (!RouterUp(router) || !router->GetL2ParamFlag()) return 0;
    PushChildren(*this, range->GetVCRanges(), "PH::OvOSSetL2InterfaceVCRanges", "EnableL2VCRange",
                 [this, range](EVPN::ConfigL2VCRange* r, TraceLevel l) {
                     return r->GetParent() == range ? PushL2VCRange<kL2RangeRows>(*this, r, true, l)
                                                    : PushL2VCRange(*this, r, true, l);
                 });
    return 0;
}

// --- configuration events --------------------------------------------------------------

int ELDPProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    switch (event.GetCommandType()) {
    case 2: break;
    case 3: EnableComponents(ids, true); break;
    case 4: EnableComponents(ids, false); break;
    case 5: AddComponents(ids); break;
    case 6: RemoveComponents(ids); break;
    case 7: ModifyComponents(ids, event); break;
    default: return 0;
    }
    return 1;
}

void ELDPProtocolHandler::EnableComponents(const EmProto_EMultiComponentId& ids, bool enable)
{
    ELDPServer* root = GetLDPServer();
    if (root == nullptr) return;
    ForEachPath(ids, [&](const EmProto_EComponentId& path) {
        int result = 0;
        for (const KindRow& row : kKindRows) {
            if (row.apply(*this, *root, path, false, enable, result)) break;
        }
    });
}

void ELDPProtocolHandler::AddComponents(const EmProto_EMultiComponentId& ids)
{
    ELDPServer* root = GetLDPServer();
    if (root == nullptr) return;
    ForEachPath(ids, [&](const EmProto_EComponentId& path) {
        int result = 0;
        for (const KindRow& row : kKindRows) {
            if (!row.apply(*this, *root, path, true, true, result)) continue;
            if (row.addCallee != nullptr) TraceResult("AddComponents", row.addCallee, path, result);
            break;
        }
    });
}

void ELDPProtocolHandler::RemoveComponents(const EmProto_EMultiComponentId& ids)
{
    ELDPServer* root = GetLDPServer();
    if (root == nullptr) return;
    ForEachPath(ids, [&](const EmProto_EComponentId& path) {
        const int kind = ELDPServer::GetObjectKind(path);
        bool removed = false;
        for (const RemoveRow& row : kRemoveRows) {
            if (row.kind == kind) {
                removed = row.remove(*this, *root, path);
                break;
            }
        }
        EmProto_ETrace* trace = GetTrace();
        if (trace != nullptr && trace->IsLevelEnabled(kTracePush)) {
            trace->TraceString(kTracePush, path.ToString() + (removed ? " is Removed\n" : " failed to be Removed\n"));
        }
    });
}

void ELDPProtocolHandler::ModifyComponents(const EmProto_EMultiComponentId& ids,
                                           const EmProto_eHal::EmProto_ConfigEvent& event)
{
    ELDPServer* root = GetLDPServer();
    if (root == nullptr) return;
    // Only the L2 parameter flag alone has a message of its own; other
    // edits reach the daemon with the object's next enable.
    if (event.GetComponentId().AsVector() != std::vector<uint32_t>{ELDPRouter::kFieldL2ParamFlag}) return;
    ForEachPath(ids, [&](const EmProto_EComponentId& path) {
        if (ELDPRouter* router = root->GetRouter(path, ELDPServer::kMatchExact)) {
            SetRouterL2Parameters(router, router->GetL2ParamFlag());
        }
    });
}

void ELDPProtocolHandler::DropLearnedLabelRequests(const EmProto_EComponentId& path,
                                                   std::vector<EmProto_DaemonKit::PendingRequest>& dropped)
{
    for (auto& [id, request] : m_learnedLabels.CloseFor(path)) {
        dropped.push_back(std::move(request));
        if (EmProto_ETrace* trace = GetTrace(); trace != nullptr && trace->IsLevelEnabled(kTracePush)) {
            trace->TraceString(kTracePush, " Deleted ClientId from both maps " + std::to_string(id) + " \n");
        }
    }
}
