/*
 * Keeps the settings of a block of IPv4 routes, hands out single routes by index and tracks the
 * block's flapping between up and down. The range's own fields hold what was asked for, while the
 * generator it owns holds a copy limited to what exists and computes the routes. The setters
 * therefore update both and apply the count last, since its cap depends on address and lengths. A
 * flap window can narrow the indexes callers see. Flap phases go through one state table:
 * StartFlapTimer begins a phase and CheckFlapTimer ends it once the timer has expired.
 */
#include "eRouteRange.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eClock.h"
#include "eWireBytes.h"

namespace {

uint32_t IPv4Number(const EmProto_EIPAddress& address)
{
    return EmProto_Wire::Load32(address.GetAddressBytes());
}

// Lengths 0 and above 32 are handled apart because the shift would be out of range for them.
// Length 24 gives 0xFFFFFF00.
uint32_t NetmaskOf(unsigned length)
{
    if (length == 0) return 0;
    if (length >= 32) return 0xFFFFFFFFu;
    return ~((1u << (32 - length)) - 1);
}

using R = EmProto_ERouteRange;
using EStateTable::Between;
using EStateTable::In;

const char* const kFlapStateNames[] = {"NotFlapping", "DownOver", "UpOver", "DownRunning", "UpRunning"};
const char* const kFlapEventNames[] = {"Start",      "Check",      "Stop",         "SetDownOver",
                                       "SetUpOver", "SetDownRunning", "SetUpRunning"};
// An event added without a name, or a name without an event, stops the build here.
static_assert(std::size(kFlapEventNames) == R::kFlapEventCount);

constexpr EStateTable::StateSet kAnyFlapState = Between(R::kNotFlapping, R::kUpRunning);
constexpr EStateTable::StateSet kRunning = In(R::kDownRunning) | In(R::kUpRunning);

// Up time first, then down time, then up time again; a running phase waits
// for its timer.
constexpr EStateTable::Row kFlapRows[] = {
    // states                                  event                   when                unless  action               next
    {In(R::kNotFlapping) | In(R::kDownOver),   R::kFlapStart,          0,                  0,      R::kFlapArmUpTime,   R::kUpRunning},
    {In(R::kUpOver),                           R::kFlapStart,          0,                  0,      R::kFlapArmDownTime, R::kDownRunning},
    {kRunning,                                 R::kFlapStart,          0,                  0,      R::kFlapNothing,     EStateTable::kUnchanged},
    {In(R::kDownRunning),                      R::kFlapCheck,          R::kFlapTimerExpired, 0,    R::kFlapPhaseOver,   R::kDownOver},
    {In(R::kUpRunning),                        R::kFlapCheck,          R::kFlapTimerExpired, 0,    R::kFlapPhaseOver,   R::kUpOver},
    {kAnyFlapState,                            R::kFlapCheck,          0,                  0,      R::kFlapNothing,     EStateTable::kUnchanged},
    {kAnyFlapState,                            R::kFlapStop,           0,                  0,      R::kFlapNothing,     R::kNotFlapping},
    {kAnyFlapState,                            R::kFlapSetDownOver,    0,                  0,      R::kFlapNothing,     R::kDownOver},
    {kAnyFlapState,                            R::kFlapSetUpOver,      0,                  0,      R::kFlapNothing,     R::kUpOver},
    {kAnyFlapState,                            R::kFlapSetDownRunning, 0,                  0,      R::kFlapNothing,     R::kDownRunning},
    {kAnyFlapState,                            R::kFlapSetUpRunning,   0,                  0,      R::kFlapNothing,     R::kUpRunning},
};

// Repeated starts and expired checks go round as NotFlapping, UpRunning, UpOver, DownRunning,
// DownOver and back to UpRunning. The table is shared by the ranges; each keeps its own state and
// timer.
const R::FlapMachine kFlapMachine(kFlapRows, kFlapStateNames, kFlapEventNames);

}  // namespace

const EmProto_ERouteRange::FlapMachine& EmProto_ERouteRange::FlapTable()
{
    return kFlapMachine;
}


EmProto_ERouteRange::EmProto_ERouteRange()
{
    Reset();
}

// Reset comes first because Assign copies into the generator object, which must already exist.
EmProto_ERouteRange::EmProto_ERouteRange(const EmProto_ERouteRange& other)
{
    Reset();
    Assign(other);
}

EmProto_ERouteRange& EmProto_ERouteRange::operator=(const EmProto_ERouteRange& other)
{
    if (this != &other) Assign(other);
    return *this;
}

void EmProto_ERouteRange::Reset()
{
    m_firstAddress = EmProto_EIPAddress();
    m_maskStart = m_maskEnd = m_routeCount = 0;
    m_flapFromIndex = m_flapToIndex = 0;
    m_attributes.Reset();
    m_routeConfig.Reset();
    // Has to exist before RebuildGenerator runs below.
    m_generator = std::make_unique<EmProto_EIPv4RouteGenerator>();
    m_metric = 0;
    // A fixed stride of 1 maps index i to ordinal i, which is plain ascending order.
    m_routeOrder = EmProto_EIPv4RouteGenerator::kFixedStride;
    m_routeStep = 1;
    m_uniqueRoutes = m_partialFlap = m_enabled = false;
    ApplyFlap(kFlapStop);
    RebuildGenerator();
}

// Copies the generator by value, so the two ranges never share one, and with it a stride drawn by
// RandomizeStep. The flap cursor and timer are not copied; a caller that needs them moved does so
// itself, as Swap does.
void EmProto_ERouteRange::Assign(const EmProto_ERouteRange& other)
{
    if (this == &other) return;
    m_firstAddress = other.m_firstAddress;
    m_maskStart = other.m_maskStart;
    m_maskEnd = other.m_maskEnd;
    m_routeCount = other.m_routeCount;
    m_flapFromIndex = other.m_flapFromIndex;
    m_flapToIndex = other.m_flapToIndex;
    m_attributes = other.m_attributes;
    m_routeConfig = other.m_routeConfig;
    m_metric = other.m_metric;
    *m_generator = *other.m_generator;
    m_routeOrder = other.m_routeOrder;
    m_routeStep = other.m_routeStep;
    m_uniqueRoutes = other.m_uniqueRoutes;
    m_flapState = other.m_flapState;
    m_partialFlap = other.m_partialFlap;
    m_enabled = other.m_enabled;
    m_auxiliaryValue = other.m_auxiliaryValue;
    m_secondAddress = other.m_secondAddress;
}

void EmProto_ERouteRange::Swap(EmProto_ERouteRange& other)
{
    if (this == &other) return;
    EmProto_ERouteRange temp(*this);
    // Assign and the copy constructor leave out cursor and timer, so each of the three moves
    // carries them by hand.
    temp.m_flapCursor = m_flapCursor;
    temp.m_flapTimer = m_flapTimer;
    Assign(other);
    m_flapCursor = other.m_flapCursor;
    m_flapTimer = other.m_flapTimer;
    other.Assign(temp);
    other.m_flapCursor = temp.m_flapCursor;
    other.m_flapTimer = temp.m_flapTimer;
}

// Compares settings only. The enabled flag, flap state, cursor, timer, m_auxiliaryValue and
// m_secondAddress take no part, so two ranges in different flap phases can be equal.
bool EmProto_ERouteRange::operator==(const EmProto_ERouteRange& other) const
{
    return m_firstAddress == other.m_firstAddress && m_maskStart == other.m_maskStart &&
           m_maskEnd == other.m_maskEnd && m_routeCount == other.m_routeCount &&
           m_flapFromIndex == other.m_flapFromIndex && m_flapToIndex == other.m_flapToIndex &&
           m_metric == other.m_metric && m_routeOrder == other.m_routeOrder && m_routeStep == other.m_routeStep &&
           m_partialFlap == other.m_partialFlap && m_uniqueRoutes == other.m_uniqueRoutes &&
           m_attributes == other.m_attributes && m_routeConfig == other.m_routeConfig;
}

// Brings the generator in line with the fields after they were written directly. Address and
// lengths go before the count, which is capped against them. The fields keep their values even
// where the generator gets a limited one; Normalize writes the limits back.
void EmProto_ERouteRange::RebuildGenerator()
{
    EmProto_EIPv4RouteGenerator& g = *m_generator;
    g.SetAddress(m_firstAddress);
    g.SetFirstLength(static_cast<int>(std::min(m_maskStart, 32u)));
    // Uses the first length set just above, so fields of 24 and 16 give the generator 24 to 24.
    g.SetLastLength(std::max(g.GetFirstLength(), static_cast<int>(std::min(m_maskEnd, 32u))));
    g.SetOrder(static_cast<unsigned>(m_routeOrder), static_cast<unsigned>(m_routeStep));
    g.SetCount(m_routeCount);
}

void EmProto_ERouteRange::SetAddress(const EmProto_EIPAddress& address)
{
    m_firstAddress = address;
    m_generator->SetAddress(address);
    m_generator->SetCount(m_routeCount);
}

// Returns true if n had to be cut to 32. A start above the present end takes the end along: 16 to
// 20 with a new start of 24 becomes 24 to 24.
bool EmProto_ERouteRange::SetMaskStart(unsigned n)
{
    m_maskStart = std::min(n, 32u);
    if (m_maskEnd < m_maskStart) SetMaskEnd(m_maskStart);
    m_generator->SetFirstLength(static_cast<int>(m_maskStart));
    m_generator->SetCount(m_routeCount);
    return n > 32;
}

// Returns true if n was adjusted. With a start of 24, asking for 16 stores 24.
bool EmProto_ERouteRange::SetMaskEnd(unsigned n)
{
    m_maskEnd = std::max(std::min(n, 32u), m_maskStart);
    m_generator->SetLastLength(static_cast<int>(m_maskEnd));
    m_generator->SetCount(m_routeCount);
    return n > 32 || n < m_maskStart;
}

// The start has to be set first, because SetMaskEnd does not go below it: going from 24 to 16 the
// other way round would leave the end at 24. Both results are taken before the test so that
// neither call is skipped.
bool EmProto_ERouteRange::SetMask(unsigned n)
{
    const bool start = SetMaskStart(n);
    const bool end = SetMaskEnd(n);
    return start || end;
}

// Remembers the number asked for and returns the number the generator can deliver, which may be
// smaller.
unsigned EmProto_ERouteRange::SetCount(unsigned n)
{
    m_routeCount = n;
    return m_generator->SetCount(n);
}

// The window includes its from index, excludes its to index and is clipped to the route count.
// From 10 to 50 over 30 routes leaves 20; a start at or past the clipped end leaves 0.
unsigned EmProto_ERouteRange::GetFlapRouteCount() const
{
    const unsigned top = std::min(m_routeCount, m_flapToIndex);
    return m_flapFromIndex < top ? top - m_flapFromIndex : 0;
}

// Works from the requested count, which can exceed the routes that exist; GetAvailableCount gives
// the limited number.
unsigned EmProto_ERouteRange::GetEffectiveCount() const
{
    return WindowApplies() ? GetFlapRouteCount() : m_routeCount;
}

unsigned EmProto_ERouteRange::GetAvailableCount() const
{
    return std::min(m_routeCount, m_generator->TotalRoutes());
}

bool EmProto_ERouteRange::GetRoute(unsigned index, EmProto_EIPAddress& address, int& prefixLength) const
{
    if (WindowApplies()) {
        if (index >= GetEffectiveCount()) return false;
        // Callers count from the start of the window, so index 0 becomes m_flapFromIndex. The
        // check above must use the index before this shift.
        index += m_flapFromIndex;
    }
    if (!m_generator->GetRoute(address, index)) return false;
    prefixLength = m_generator->GetRouteLength(index);
    return true;
}

bool EmProto_ERouteRange::GetRoute(unsigned index, EmProto_EIPMaskedAddress& out) const
{
    EmProto_EIPAddress address;
    int length = 0;
    if (!GetRoute(index, address, length)) return false;
    // Assigns only the address part of out; the prefix length is set separately below.
    out.EmProto_EIPAddress::operator=(address);
    out.SetPrefixLength(static_cast<unsigned>(length));
    return true;
}

bool EmProto_ERouteRange::GetRoute(unsigned index, EmProto_EIpRoutePrefix& out) const
{
    EmProto_EIPAddress address;
    int length = 0;
    if (!GetRoute(index, address, length)) return false;
    out.SetPrefix(static_cast<unsigned char>(length), address);
    return true;
}

// Only prefixes of exactly the start length can match. The upper bound is the route at the last
// available index.
bool EmProto_ERouteRange::Contains(const EmProto_EIPMaskedAddress& prefix) const
{
    if (prefix.GetPrefixLength() != m_maskStart) return false;
    const unsigned available = GetAvailableCount();
    if (available == 0) return false;
    EmProto_EIPAddress last;
    if (!m_generator->GetRoute(last, available - 1)) return false;
    const uint32_t value = IPv4Number(prefix);
    return value >= (IPv4Number(m_firstAddress) & NetmaskOf(m_maskStart)) && value <= IPv4Number(last);
}

bool EmProto_ERouteRange::IsFirstAddressWithin(uint32_t low, uint32_t high, uint32_t mask,
                                               unsigned prefixLength) const
{
    if (prefixLength != m_maskStart) return false;
    const uint32_t first = IPv4Number(m_firstAddress) & mask;
    return (low & mask) <= first && first <= (high & mask);
}

void EmProto_ERouteRange::MaskFromPrefixLength(int length, EmProto_EBlob& out)
{
    // A negative length must be caught before the cast, or it would turn into a huge number and
    // give a full mask. Length 20 gives the bytes 255, 255, 240, 0.
    const uint32_t mask = length <= 0 ? 0 : NetmaskOf(static_cast<unsigned>(std::min(length, 32)));
    const unsigned char bytes[4] = {static_cast<unsigned char>(mask >> 24), static_cast<unsigned char>(mask >> 16),
                                    static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>(mask)};
    out.Assign(bytes, 4);
}

bool EmProto_ERouteRange::Normalize()
{
    bool changed = false;
    const unsigned first = static_cast<unsigned>(m_generator->GetFirstLength());
    const unsigned last = static_cast<unsigned>(m_generator->GetLastLength());
    if (first < m_maskStart) {
        m_maskStart = first;
        changed = true;
    }
    if (last < m_maskEnd) {
        m_maskEnd = last;
        changed = true;
    }
    const unsigned total = m_generator->TotalRoutes();
    if (total < m_routeCount) {
        m_routeCount = total;
        changed = true;
    }
    if (m_routeStep <= 0) {
        m_routeStep = 1;
        // The generator holds its own copy of the step, which has to follow.
        m_generator->SetOrder(static_cast<unsigned>(m_routeOrder), 1);
        changed = true;
    }
    return changed;
}

void EmProto_ERouteRange::SetRouteOrder(int order, int step)
{
    // A stride of 0 would map each index to ordinal 0 and repeat one route. Other orders keep the
    // step as given.
    if (order == EmProto_EIPv4RouteGenerator::kFixedStride && step <= 0) step = 1;
    m_routeOrder = order;
    m_routeStep = step;
    m_generator->SetOrder(static_cast<unsigned>(order), static_cast<unsigned>(step));
}

void EmProto_ERouteRange::GetRouteOrder(int& order, int& step) const
{
    order = m_routeOrder;
    step = m_routeStep;
}

// The drawn stride stays in the generator. m_routeStep keeps its value, so GetRouteOrder,
// comparison and the archive do not see the draw.
void EmProto_ERouteRange::RandomizeStep()
{
    m_generator->RandomizeStep();
}

void EmProto_ERouteRange::AdvanceToBlock(unsigned n)
{
    if (!m_uniqueRoutes) return;
    const unsigned block = GetEffectiveCount();
    // The product can pass 32 bits; the test below makes sure that first + 1 still fits.
    const uint64_t first = uint64_t{n} * block;
    if (first < 0xFFFFFFFFull) {
        // The generator refuses indexes at or above its count, so the count is raised for the
        // lookup and set back to the block size at the end.
        SetCount(static_cast<unsigned>(first + 1));
        EmProto_EIPAddress address;
        if (m_generator->GetRoute(address, static_cast<unsigned>(first))) SetAddress(address);
    }
    SetCount(block);
}

void EmProto_ERouteRange::SetFlapFromIndex(unsigned n)
{
    m_flapFromIndex = n;
    // Keeps from at or below to by moving the other bound. A window of 5 to 10 given a from of 20
    // becomes 20 to 20, which holds no routes.
    if (m_flapToIndex < n) m_flapToIndex = n;
}

void EmProto_ERouteRange::SetFlapToIndex(unsigned n)
{
    m_flapToIndex = n;
    if (m_flapFromIndex > n) m_flapFromIndex = n;
}

// Apart from Assign, changes to the flap state go through here. The timer is asked only when the
// table wants the expiry fact.
EmProto_ERouteRange::FlapMachine::StepType EmProto_ERouteRange::ApplyFlap(FlapEvent event)
{
    return kFlapMachine.Apply(m_flapState, event, [this](EStateTable::Facts wanted) {
        return (wanted & kFlapTimerExpired) != 0 && m_flapTimer.IsExpired() ? kFlapTimerExpired : 0;
    });
}

void EmProto_ERouteRange::SetFlapState(FlapState state)
{
    // Indexed by state number, so the entries must keep the order of the states. Setting a state
    // this way does not arm the timer.
    static constexpr FlapEvent kTo[] = {kFlapStop, kFlapSetDownOver, kFlapSetUpOver, kFlapSetDownRunning,
                                        kFlapSetUpRunning};
    // A number outside the states names no event: no row takes it.
    ApplyFlap(state >= kNotFlapping && state <= kUpRunning ? kTo[state] : kFlapEventCount);
}

// Begins the next phase and arms the timer with that phase's length, or with 0 if flapping is
// disabled in the configuration. If a phase is already running the table answers kFlapNothing, so
// calling again does not restart the timer.
void EmProto_ERouteRange::StartFlapTimer()
{
    const EmProto_EFlapInfo& flap = m_routeConfig.GetFlapInfo();
    switch (ApplyFlap(kFlapStart).Action()) {
    case kFlapArmUpTime:
        m_flapTimer.Arm(static_cast<int>(flap.IsEnabled() ? flap.GetUpTime() : 0));
        break;
    case kFlapArmDownTime:
        m_flapTimer.Arm(static_cast<int>(flap.IsEnabled() ? flap.GetDownTime() : 0));
        break;
    default:
        break;
    }
}

// Returns true once per phase: the expired check moves the state from running to over, and later
// checks return false until another phase runs.
bool EmProto_ERouteRange::CheckFlapTimer()
{
    if (ApplyFlap(kFlapCheck).Action() != kFlapPhaseOver) return false;
    m_flapCursor = 0;
    return true;
}

void EmProto_ERouteRange::SetAttributes(const EBGPAttributeList& list)
{
    if (&list != &m_attributes) m_attributes = list;
}

// Leaves one attribute, an enabled AS path, and ends any flapping.
void EmProto_ERouteRange::ResetAttributesToDefaults()
{
    m_attributes.Reset();
    EBGPAttribute asPath;
    asPath.SetTypeCode(EBGPAttribute::kAsPath);
    asPath.SetEnabled(true);
    m_attributes.AddAttribute(asPath);
    ApplyFlap(kFlapStop);
}

// The local preference is added in either case; only its enabled flag differs. It has to follow
// the reset, which clears the list.
void EmProto_ERouteRange::ApplyPeerDefaults(bool localPrefEnabled, uint32_t prependMode)
{
    ResetAttributesToDefaults();
    EBGPAttribute localPref;
    localPref.SetLocalPref(0);
    localPref.SetEnabled(localPrefEnabled);
    m_attributes.AddAttribute(localPref);
    ApplyFlap(kFlapStop);
    m_routeConfig.SetPrependAsMode(prependMode);
}

// Inside one AS the path is not prepended and the local preference is carried; the external form
// below does the reverse on both.
void EmProto_ERouteRange::ApplyInternalPeerDefaults()
{
    ApplyPeerDefaults(true, EBGPRouteConfig::kPrependNone);
}

void EmProto_ERouteRange::ApplyExternalPeerDefaults()
{
    ApplyPeerDefaults(false, EBGPRouteConfig::kPrependSequence);
}

// Applies one edited field to several ranges. The first path element is the field number, and
// longer paths reach into the route configuration. Null ranges are skipped. Returns false for an
// empty path or an unknown field, before anything is read from the archive.
bool EmProto_ERouteRange::ApplyFieldEdit(const std::vector<EmProto_ERouteRange*>& ranges,
                                         const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    const uint32_t field = path.front();
    // Without this test, 0 and 8 would fall into the default branches below and overwrite the
    // attributes with an empty list.
    if (field == 0 || field == 8 || field > 11) return false;

    bool changed = false;
    if (field == 10 && path.size() > 1) {
        std::vector<EBGPRouteConfig*> configs;
        // Null ranges are passed on as null, so the positions of the two lists agree.
        for (EmProto_ERouteRange* range : ranges) configs.push_back(range ? &range->m_routeConfig : nullptr);
        changed = EBGPRouteConfig::ApplyFieldEdit(configs, std::vector<uint32_t>(path.begin() + 1, path.end()), ar);
    } else {
        EmProto_EIPAddress address;
        unsigned number = 0;
        EBGPRouteConfig config;
        EBGPAttributeList attributes;
        // The value is read once, ahead of the loop, because each read moves the archive on; all
        // ranges then get the same value.
        switch (field) {
        case 1: ar >> address; break;
        case 10: ar >> config; break;
        case 11: ar >> attributes; break;
        default: number = ar.GetUnsigned(); break;
        }
        for (EmProto_ERouteRange* range : ranges) {
            if (!range) continue;
            switch (field) {
            case 1: range->SetAddress(address); break;
            case 2: range->SetMaskStart(number); break;
            case 3: range->SetMaskEnd(number); break;
            case 4: range->SetMask(number); break;
            case 5: range->SetCount(number); break;
            case 6: range->SetFlapFromIndex(number); break;
            case 7: range->SetFlapToIndex(number); break;
            case 9: range->SetMetric(number); break;
            case 10: range->m_routeConfig = config; break;
            // Only field 11 gets here, as the other numbers have a case or were refused above.
            default: range->m_attributes = attributes; break;
            }
            changed = true;
        }
    }
    if (changed) {
        for (EmProto_ERouteRange* range : ranges) {
            // Caps the requested count again by the range's present address and lengths; for
            // setters that already did so the result is the same.
            if (range) range->m_generator->SetCount(range->m_routeCount);
        }
    }
    return changed;
}

// The order must match what SerializeIn reads for kVersion. Flap state, cursor and timer are not
// written, nor are m_auxiliaryValue and m_secondAddress.
void EmProto_ERouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_enabled << m_partialFlap << m_flapFromIndex << m_flapToIndex << m_uniqueRoutes
       << m_routeOrder << m_routeStep << m_metric << m_firstAddress << m_maskStart << m_maskEnd << m_routeCount
       << m_attributes << m_routeConfig;
}

// Each test below stands for a field that archives hold from that version on. Apart from
// m_enabled, a field missing from an older archive keeps the value the range had before.
void EmProto_ERouteRange::SerializeIn(EmProto_EArchive& ar)
{
    const int version = static_cast<int>(ar.GetUnsigned());
    if (version < kVersionFirst || version > kVersion) EMPROTO_SERIALIZE_ERROR("EmProto_ERouteRange::SerializeIn");
    // Versions before the flag was archived were always enabled.
    m_enabled = true;
    // Tests kVersion itself, so raising it for a new field means giving this flag its own constant
    // first; otherwise archives of the present version would skip it and misread what follows.
    if (version >= kVersion) ar >> m_enabled;
    if (version >= kVersionFlapWord) ar >> m_partialFlap;
    if (version >= kVersionFlapIndexes) ar >> m_flapFromIndex;
    if (version >= kVersionFlapTo) ar >> m_flapToIndex;
    if (version >= kVersionUnique) ar >> m_uniqueRoutes;
    if (version >= kVersionOrder) ar >> m_routeOrder >> m_routeStep;
    if (version >= kVersionMetric) ar >> m_metric;
    ar >> m_firstAddress >> m_maskStart >> m_maskEnd >> m_routeCount >> m_attributes >> m_routeConfig;
    // The fields were read past the setters, so the generator still holds the old address,
    // lengths, order and count.
    RebuildGenerator();
    // The archive holds no flap phase, so a range that was flapping before the read stops.
    ApplyFlap(kFlapStop);
}
