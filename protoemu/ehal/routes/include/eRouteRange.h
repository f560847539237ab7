// EmProto_ERouteRange: the route range of the older configuration trees: a
// block of IPv4 routes (first address, prefix lengths, count) that carries
// BGP path attributes and route settings, and can flap all its routes or a
// window of them on two timers. Several protocols read it from their old
// archive versions.
#pragma once

#include "eTimerList.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "eBGPAttributeList.h"
#include "eBGPRouteConfig.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eIpRoutePrefix.h"
#include "eRouteGenerator.h"
#include "eStateTable.h"

class EmProto_EArchive;

class EmProto_ERouteRange {
public:
    static constexpr int kVersion = 0x30111119;
    static constexpr int kVersionNoEnabled = 0x30111118;
    static constexpr int kVersionFlapWord = 0x30111117;
    static constexpr int kVersionFlapIndexes = 0x30111116;
    static constexpr int kVersionFlapTo = 0x30111115;
    static constexpr int kVersionUnique = 0x30111114;
    static constexpr int kVersionOrder = 0x30111113;
    static constexpr int kVersionMetric = 0x30111112;
    static constexpr int kVersionFirst = 0x30111111;

    // The flap machine: a phase of up time and one of down time on the flap
    // timer, one transition table of the state-table library. A phase runs
    // from StartFlapTimer until CheckFlapTimer sees the timer run out; the
    // resets of the range stop flapping, and SetFlapState puts the range in
    // a state from outside. Every event has a row in every state.
    enum FlapState : int { kNotFlapping = 0, kDownOver = 1, kUpOver = 2, kDownRunning = 3, kUpRunning = 4 };
    enum FlapEvent : int {
        kFlapStart,           // StartFlapTimer
        kFlapCheck,           // CheckFlapTimer
        kFlapStop,            // a reset of the range, SetFlapState(kNotFlapping)
        kFlapSetDownOver,     // SetFlapState of the other four states
        kFlapSetUpOver,
        kFlapSetDownRunning,
        kFlapSetUpRunning,
        kFlapEventCount
    };
    enum FlapAction : int {
        kFlapNothing,
        kFlapArmUpTime,    // the timer runs the up time (0 s when flapping is off)
        kFlapArmDownTime,  // the timer runs the down time (0 s when flapping is off)
        kFlapPhaseOver     // the phase's time ran out: the next pass starts at route 0
    };
    // What decides a row: the timer of the running phase has run out.
    static constexpr EStateTable::Facts kFlapTimerExpired = 1;
    using FlapMachine = EStateTable::Table<FlapState, FlapEvent, FlapAction>;
    using FlapStateCell = EStateTable::State<FlapState>;
    static const FlapMachine& FlapTable();

    // The flap timer: a deadline in whole seconds on the clock seam, locked
    // so that the owner's threads may arm and test it.
    using FlapTimer = EmProto_ELockedTimer;

    EmProto_ERouteRange();
    EmProto_ERouteRange(const EmProto_ERouteRange& other);
    EmProto_ERouteRange& operator=(const EmProto_ERouteRange& other);
    virtual ~EmProto_ERouteRange() = default;

    void Reset();
    void Assign(const EmProto_ERouteRange& other);
    void Swap(EmProto_ERouteRange& other);
    // Enabled, the flap state and the timer take no part.
    bool operator==(const EmProto_ERouteRange& other) const;
    bool operator!=(const EmProto_ERouteRange& other) const { return !(*this == other); }

    // Routes.
    EmProto_EIPAddress GetAddress() const { return m_firstAddress; }
    void SetAddress(const EmProto_EIPAddress& address);
    unsigned GetMaskStart() const { return m_maskStart; }
    unsigned GetMaskEnd() const { return m_maskEnd; }
    // The setters clamp to 32 and keep maskEnd at or above maskStart; true
    // when they had to.
    bool SetMaskStart(unsigned n);
    bool SetMaskEnd(unsigned n);
    bool SetMask(unsigned n);
    bool SetMasks(unsigned n) { return SetMask(n); }
    unsigned GetCount() const { return m_routeCount; }
    // Stores n; returns the count the generator keeps (at most what the
    // address and prefix lengths allow).
    unsigned SetCount(unsigned n);
    unsigned GetEffectiveCount() const;
    unsigned GetFlapRouteCount() const;
    unsigned GetAvailableCount() const;
    bool GetRoute(unsigned index, EmProto_EIPAddress& address, int& prefixLength) const;
    bool GetRoute(unsigned index, EmProto_EIPMaskedAddress& out) const;
    bool GetRoute(unsigned index, EmProto_EIpRoutePrefix& out) const;
    bool Contains(const EmProto_EIPMaskedAddress& prefix) const;
    bool IsFirstAddressWithin(uint32_t low, uint32_t high, uint32_t mask, unsigned prefixLength) const;
    static void MaskFromPrefixLength(int length, EmProto_EBlob& out);
    bool Normalize();
    void SetRouteOrder(int order, int step);
    void GetRouteOrder(int& order, int& step) const;
    void RandomizeStep();
    void SetUniqueRoutes(bool unique) { m_uniqueRoutes = unique; }
    bool IsUniqueRoutes() const { return m_uniqueRoutes; }
    void AdvanceToBlock(unsigned n);
    unsigned GetMetric() const { return m_metric; }
    void SetMetric(unsigned metric) { m_metric = metric; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const EmProto_EIPv4RouteGenerator& GetGenerator() const { return *m_generator; }

    // Partial flap and flapping.
    void SetFlapFromIndex(unsigned n);
    void SetFlapToIndex(unsigned n);
    void SetWindowLower(unsigned n) { SetFlapFromIndex(n); }
    void SetWindowUpper(unsigned n) { SetFlapToIndex(n); }
    unsigned GetFlapFromIndex() const { return m_flapFromIndex; }
    unsigned GetFlapToIndex() const { return m_flapToIndex; }
    void SetPartialFlap(bool partial) { m_partialFlap = partial; }
    bool IsPartialFlap() const { return m_partialFlap; }
    int GetFlapState() const { return m_flapState; }
    void SetFlapState(FlapState state);
    void ResetFlapCursor() { m_flapCursor = 0; }
    unsigned NextFlapIndex() { return m_flapCursor++; }
    bool IsFlapPassDone() const { return m_flapCursor >= GetEffectiveCount(); }
    void StartFlapTimer();
    // True when the running up or down time had expired (the state moves on).
    bool CheckFlapTimer();
    const FlapTimer& GetFlapTimer() const { return m_flapTimer; }
    EmProto_EFlapInfo GetFlapInfo() const { return m_routeConfig.GetFlapInfo(); }
    void SetFlapInfo(const EmProto_EFlapInfo& info) { m_routeConfig.SetFlapInfo(info); }

    // Attributes and route settings.
    EBGPAttributeList& GetAttributes() { return m_attributes; }
    const EBGPAttributeList& GetAttributes() const { return m_attributes; }
    void SetAttributes(const EBGPAttributeList& list);
    EBGPRouteConfig& GetRouteConfig() { return m_routeConfig; }
    const EBGPRouteConfig& GetRouteConfig() const { return m_routeConfig; }
    void SetRouteConfig(const EBGPRouteConfig& config) { m_routeConfig = config; }
    EBGPAttributeList::Iterator AttributesBegin() { return m_attributes.Begin(); }
    EBGPAttributeList::Iterator AttributesEnd() { return m_attributes.End(); }
    bool AddAttribute(const EBGPAttribute& attribute) { return m_attributes.AddAttribute(attribute); }
    uint32_t AddAttributeGetID(const EBGPAttribute& attribute) { return m_attributes.AddAttributeGetID(attribute); }
    bool GetAttribute(uint8_t code, EBGPAttribute& out) const { return m_attributes.GetAttribute(code, out); }
    bool RemoveAttribute(const EBGPAttribute& attribute) { return m_attributes.RemoveAttribute(attribute); }
    bool RemoveAttributeOfType(uint8_t code) { return m_attributes.RemoveAttributeOfType(code); }
    bool EraseAttribute(uint32_t id) { return m_attributes.EraseAttribute(id); }
    bool ModifyAttribute(uint32_t id, const EBGPAttribute& a) { return m_attributes.ModifyAttribute(id, a); }
    unsigned GetAttributeCount() const { return m_attributes.GetAttributeCount(); }
    bool HasAttribute(const EBGPAttribute& attribute) const { return m_attributes.HasAttribute(attribute); }
    bool HasAttributeOfType(uint8_t code) const { return m_attributes.HasAttributeOfType(code); }
    bool IsAttributeOfTypeEnabled(uint8_t code) const { return m_attributes.IsAttributeOfTypeEnabled(code); }
    void ResetAttributesToDefaults();
    void ApplyInternalPeerDefaults();
    void ApplyExternalPeerDefaults();

    // A value kept for the owner, with no effect here; not archived.
    void SetAuxiliaryValue(unsigned value) { m_auxiliaryValue = value; }
    unsigned GetAuxiliaryValue() const { return m_auxiliaryValue; }
    void SetSecondAddress(const EmProto_EIPAddress& address) { m_secondAddress = address; }
    const EmProto_EIPAddress& GetSecondAddress() const { return m_secondAddress; }

    // Reads one value for the field named by the first ID of the path and
    // applies it to every range of the list; true when one was changed.
    static bool ApplyFieldEdit(const std::vector<EmProto_ERouteRange*>& ranges, const std::vector<uint32_t>& path,
                               EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

protected:
    void ApplyPeerDefaults(bool localPrefEnabled, uint32_t prependMode);

private:
    // Rebuilds the generator from address, lengths, order, step and count.
    void RebuildGenerator();
    // The flap machine's applier: the only writer of m_flapState.
    FlapMachine::StepType ApplyFlap(FlapEvent event);
    bool WindowApplies() const { return m_partialFlap && m_flapState != kNotFlapping; }

    EBGPAttributeList m_attributes;
    EBGPRouteConfig m_routeConfig;
    EmProto_EIPAddress m_firstAddress;
    unsigned m_maskStart = 0;
    unsigned m_maskEnd = 0;
    unsigned m_routeCount = 0;
    unsigned m_flapFromIndex = 0;  // first route of the partial flap
    unsigned m_flapToIndex = 0;    // end of the partial flap (exclusive)
    int m_routeOrder = EmProto_EIPv4RouteGenerator::kFixedStride;
    int m_routeStep = 1;
    std::unique_ptr<EmProto_EIPv4RouteGenerator> m_generator;
    FlapTimer m_flapTimer;
    FlapStateCell m_flapState;
    unsigned m_flapCursor = 0;
    unsigned m_metric = 0;
    bool m_partialFlap = false;
    bool m_uniqueRoutes = false;
    bool m_enabled = false;
    unsigned m_auxiliaryValue = 0;
    EmProto_EIPAddress m_secondAddress;
};
