/*
 * Records when something started and was last touched, in ticks, as a feature object that can be
 * cloned; the base class's Clone yields null.
 */
#include "eFeatureVariable.h"

#include "ePortable.h"

NewFeatureVariableContainer* NewFeatureVariableContainer::Clone(bool) const
{
    return nullptr;
}

namespace ERSVP {

NewFeatureVariableContainer* LSPTimesFeature::Clone(bool reset) const
{
    return reset ? new LSPTimesFeature() : new LSPTimesFeature(*this);
}

void LSPTimesFeature::Start()
{
    m_start = m_last = EGetTickCount();
}

void LSPTimesFeature::Touch()
{
    m_last = EGetTickCount();
}

int32_t LSPTimesFeature::GetDuration() const
{
    // Runs up to the last Touch, not to now, so it is 0 straight after Start.
    return ETickDiff(m_last, m_start);
}

int32_t LSPTimesFeature::GetIdleTime() const
{
    return ETickDiff(EGetTickCount(), m_last);
}

}  // namespace ERSVP
