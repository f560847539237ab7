// Optional feature variables that an engine object can carry, and the
// RSVP-TE LSP time stamps kept as one of them.
#pragma once

#include <cstdint>

class NewFeatureVariableContainer {
public:
    NewFeatureVariableContainer() = default;
    NewFeatureVariableContainer(const NewFeatureVariableContainer&) = default;
    NewFeatureVariableContainer& operator=(const NewFeatureVariableContainer&) = default;
    virtual ~NewFeatureVariableContainer() = default;

    // A new container owned by the caller, with its state cleared when reset
    // is set; null for a container without state.
    virtual NewFeatureVariableContainer* Clone(bool reset) const;
};

namespace ERSVP {

// When an LSP started and when it last saw activity, in EGetTickCount
// milliseconds. Differences are taken modulo 2^32, so they stay right across
// the wrap of the tick.
class LSPTimesFeature : public NewFeatureVariableContainer {
public:
    LSPTimesFeature() = default;
    LSPTimesFeature(const LSPTimesFeature&) = default;
    LSPTimesFeature& operator=(const LSPTimesFeature&) = default;
    ~LSPTimesFeature() override = default;

    // A restarted LSP gets a reset clone (both stamps 0).
    NewFeatureVariableContainer* Clone(bool reset) const override;

    void Start();
    void Touch();
    int32_t GetDuration() const;
    int32_t GetIdleTime() const;
    int32_t GetLastTime() const { return m_last; }
    int32_t GetStartTime() const { return m_start; }

private:
    int32_t m_start = 0;
    int32_t m_last = 0;
};

}  // namespace ERSVP
