// Local objects of the link-state database and their event-service and
// control-plane/data-plane tracking.
#include <tuple>
#include <utility>

#include "eConfigFields.h"
#include "eOSPFLSDBInterface.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;

EOSPFLSDBInterface::ETrackingInfo::ETrackingInfo(const ETrackingInfo& other)
{
    if (other.es) es = std::make_unique<EESTrackingInfo>(*other.es);
    if (other.cpdp) cpdp = std::make_unique<ECPDPTrackingInfo>(*other.cpdp);
}

ELocal::ELocalUserLSA(const EOSPFLSAHeader& h) : header(std::make_unique<EOSPFLSAHeader>(h)) {}

ELocal::ELocalUserLSA(const EOSPFUserLSA& lsa, uint32_t time)
    : installTime(time), copy(std::make_unique<EOSPFUserLSA>(lsa))
{
    if (lsa.GetParentGroup() != nullptr) {
        groupId = lsa.GetParentGroup()->GetLocalId();
    }
}

ELocal::ELocalUserLSA(const ELocalUserLSA& other)
    : collectionCounter(other.collectionCounter),
      installTime(other.installTime),
      sequence(other.sequence),
      groupId(other.groupId),
      pending(other.pending),
      flush(other.flush),
      sent(other.sent),
      resent(other.resent),
      wrapping(other.wrapping)
{
    // An object made from a header stays a search key: the header alone.
    if (other.header) {
        header = std::make_unique<EOSPFLSAHeader>(*other.header);
    } else if (other.copy) {
        copy = std::make_unique<EOSPFUserLSA>(*other.copy);
    }
    if (other.tracking) tracking = std::make_unique<ETrackingInfo>(*other.tracking);
}

ELocal& ELocal::operator=(const ELocalUserLSA& other)
{
    return EmProto_eHal::CopyAndSwap(*this, other);
}

ELocal::~ELocalUserLSA() = default;

namespace {

// Every field of a local object, named once: the swap walks this list.
auto Fields(ELocal& o)
{
    return std::tie(o.collectionCounter, o.installTime, o.header, o.copy, o.sequence, o.groupId, o.pending, o.flush,
                    o.sent, o.resent, o.wrapping, o.tracking);
}

}  // namespace

void ELocal::Swap(ELocalUserLSA& o)
{
    auto theirs = Fields(o);
    Fields(*this).swap(theirs);
}

void ELocal::Clear()
{
    ELocalUserLSA empty;
    Swap(empty);
}

void ELocal::ReplaceAdvertisedCopy(const EOSPFUserLSA& lsa)
{
    Clear();
    copy = std::make_unique<EOSPFUserLSA>(lsa);
}

bool ELocal::IsActive() const
{
    return copy != nullptr && copy->IsEnabled();
}

int32_t ELocal::GetESTrackingOption(uint16_t age, int32_t& out)
{
    if (!tracking || !tracking->es) return 0;
    EESTrackingInfo& es = *tracking->es;
    if (es.sequence == 0 && es.state != EESTrackingInfo::kReadvertised) return 0;
    // The option appears once per object, on the last of its instances.
    const uint32_t n = copy ? copy->GetNumberOfLSAs() : 0;
    if (n != 0 && es.counter + 1 != n) {
        ++es.counter;
        return 0;
    }
    out = es.sequence;
    return age == EOSPFLSAHeader::kMaxAge ? ETrackingOption::kAgeOutDone : ETrackingOption::kReadvertiseDone;
}

uint32_t ELocal::GetSequence() const
{
    if (copy) return copy->GetLSA().GetHeader().lsSequenceNumber;
    if (header) return header->lsSequenceNumber;
    return sequence;
}

void ELocal::SetSequence(uint32_t n)
{
    if (copy) copy->GetLSA().GetHeader().lsSequenceNumber = n;
    if (header) header->lsSequenceNumber = n;
    sequence = n;
}

const EOSPFLSAHeader* ELocal::GetHeader() const
{
    if (header) return header.get();
    if (copy) return &copy->GetLSA().GetHeader();
    return nullptr;
}

EOSPFLSABase* ELocal::GetLSA() const
{
    return copy ? &copy->GetLSA() : nullptr;
}

uint8_t ELocal::GetLSType() const
{
    if (copy) return copy->GetLSA().GetLSType();
    if (header) return header->lsType;
    return 0;
}

void ELocal::SetActive(bool state, const EOSPFUserLSA* lsa)
{
    if (IsActive() == state) return;
    const uint32_t n = GetSequence();
    if (copy) {
        if (lsa != nullptr) {
            if (lsa->GetLSType() == copy->GetLSType()) {
                *copy = *lsa;
            } else {
                copy = std::make_unique<EOSPFUserLSA>(*lsa);
            }
        }
        copy->SetEnabled(state);
    }
    SetSequence(n + 1);
    if (state) {
        flush = false;
        pending = true;
        collectionCounter = 0;
    } else {
        flush = true;
        pending = false;
    }
}

void ELocal::MarkPending()
{
    pending = true;
    collectionCounter = 0;
}

void ELocal::MarkFlush()
{
    flush = true;
    pending = true;
    collectionCounter = 0;
    sent = resent = false;
}

void ELocal::SetCPDPTracking(bool on)
{
    if (!tracking) tracking = std::make_unique<ETrackingInfo>();
    if (on) {
        if (!tracking->cpdp) tracking->cpdp = std::make_unique<ECPDPTrackingInfo>();
        tracking->cpdp->Reset(true);
    } else {
        tracking->cpdp.reset();
    }
}

void ELocal::SetTrackingName(const std::string& name)
{
    if (tracking && tracking->cpdp) tracking->cpdp->name = name;
}

void ELocal::SetESState(int32_t state)
{
    if (state == 0 && !tracking) return;
    if (!tracking) tracking = std::make_unique<ETrackingInfo>();
    if (state != 0) {
        if (!tracking->es) tracking->es = std::make_unique<EESTrackingInfo>();
        tracking->es->state = state;
    } else {
        tracking->es.reset();
    }
}

void ELocal::SetESSequence(int32_t n)
{
    if (!tracking) tracking = std::make_unique<ETrackingInfo>();
    if (!tracking->es) tracking->es = std::make_unique<EESTrackingInfo>();
    tracking->es->sequence = n;
}

void ELocal::SetReadvertiseTarget(const EmProto_EBlob& start, int32_t count)
{
    if (tracking && tracking->es) {
        tracking->es->readvertiseStart = start;
        tracking->es->readvertiseCount = count;
    }
}

void ELocal::ConsumeTrackingOption(const ETrackingOption& option)
{
    if (!tracking) return;
    if (option.kind == ETrackingOption::kCPDP) {
        if (tracking->cpdp) {
            switch (option.type) {
            case ETrackingOption::kEnableEnd:
            case ETrackingOption::kDisableEnd:
            case ETrackingOption::kEnableStartEnd:
            case ETrackingOption::kDisableStartEnd:
                SetCPDPTracking(false);
                break;
            case ETrackingOption::kEnableStart:
            case ETrackingOption::kDisableStart:
                tracking->cpdp->startReported = true;
                ++tracking->cpdp->counter;
                break;
            default:
                break;
            }
        }
    } else if (tracking->es) {
        if (option.type != ETrackingOption::kReadvertiseDone && option.type != ETrackingOption::kAgeOutDone) {
            ++tracking->es->counter;
        } else {
            const int32_t state = tracking->es->state;
            if (state == EESTrackingInfo::kReadvertised) {
                // The readvertised instances have left: the object advertises
                // the whole target again.
                ApplyReadvertisement();
            }
            if (tracking->es->blocking) {
                SetESState(0);
            } else {
                SetESState(0);
                SetESState(state);
            }
        }
    }
    if (tracking && !tracking->es && !tracking->cpdp) {
        tracking.reset();
    }
}
