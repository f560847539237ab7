// The text operations of the learned-information records, over the shared
// tables of eOpenFlowLearnedTexts.
#include "eOpenFlowChannelRecords.h"
#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowLearnedTexts.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowStatRecords.h"
#include "eOpenFlowTableFeatureRecords.h"

namespace OpenFlow {

namespace {

// Both literals live for the whole run, so the plain pointer stays valid; each flag getter below
// copies it into its own std::string.
constexpr const char* PresenceText(bool present) { return present ? "Present" : "Absent"; }

// FeatureBitsText writes into a string handed to it. This wrapper gives it a new empty one on each
// call, so nothing from an earlier call can show up, and the eight port feature getters can each
// stay a single expression.
std::string FeatureText(uint32_t features)
{
    std::string text;
    FeatureBitsText(features, text);
    return text;
}

}  // namespace

std::string SessionLearnedInfoRecordBase::GetReplyStatusText() const { return ReplyStatusText(replyStatus); }
// The error type has a meaning only if the reply was an error, so the result of that comparison
// goes along as the first argument. The number alone could not tell: 0 is itself a valid OpenFlow
// error type, hello failed. The version goes along because the numbering differs between protocol
// versions.
std::string SessionLearnedInfoRecordBase::GetErrorTypeText() const
{
    return SessionErrorTypeText(replyStatus == kErrorReceived, version, errorType);
}
// An error code is numbered within its type, so the same code means different things under
// different types. Both must come from the same reply.
std::string SessionLearnedInfoRecordBase::GetErrorCodeText() const
{
    return SessionErrorCodeText(replyStatus == kErrorReceived, version, errorType, errorCode);
}

std::string FlowStatLearnedInfoRecord::GetInstructionFlag1Text() const { return PresenceText(instructionFlag1); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag2Text() const { return PresenceText(instructionFlag2); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag3Text() const { return PresenceText(instructionFlag3); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag4Text() const { return PresenceText(instructionFlag4); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag5Text() const { return PresenceText(instructionFlag5); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag6Text() const { return PresenceText(instructionFlag6); }
std::string FlowStatLearnedInfoRecord::GetInstructionFlag7Text() const { return PresenceText(instructionFlag7); }

std::string QueueConfigLearnedInfoRecord::GetPropertyText() const { return QueuePropertyText(property); }

// No version is passed for the port config and state words, here or in
// OpenFlowPortsLearnedInfoRecord, so one table has to serve the ports of both protocol versions.
std::string PortFeaturesLearnedInfoRecord::GetConfigText() const { return PortConfigText(config); }
std::string PortFeaturesLearnedInfoRecord::GetStateText() const { return PortStateText(state); }
// The current, advertised, supported and peer words share one bit layout, which is why a single
// helper renders all four.
std::string PortFeaturesLearnedInfoRecord::GetCurrText() const { return FeatureText(curr); }
std::string PortFeaturesLearnedInfoRecord::GetAdvertisedText() const { return FeatureText(advertised); }
std::string PortFeaturesLearnedInfoRecord::GetSupportedText() const { return FeatureText(supported); }
std::string PortFeaturesLearnedInfoRecord::GetPeerText() const { return FeatureText(peer); }

std::string OpenFlowPortsLearnedInfoRecord::GetConfigText() const { return PortConfigText(config); }
std::string OpenFlowPortsLearnedInfoRecord::GetStateText() const { return PortStateText(state); }
std::string OpenFlowPortsLearnedInfoRecord::GetCurrentFeaturesText() const { return FeatureText(current); }
std::string OpenFlowPortsLearnedInfoRecord::GetAdvertisedFeaturesText() const { return FeatureText(advertised); }
std::string OpenFlowPortsLearnedInfoRecord::GetSupportedFeaturesText() const { return FeatureText(supported); }
std::string OpenFlowPortsLearnedInfoRecord::GetPeerFeaturesText() const { return FeatureText(peer); }

// The version is needed because OpenFlow reuses capability bits: bit 3 is spanning tree in 1.0 and
// group statistics in 1.3.
std::string OpenFlowOFChannelLearnedInfoRecord::GetCapabilitiesText() const
{
    return ChannelCapabilitiesText(capabilities, version);
}
std::string OpenFlowOFChannelLearnedInfoRecord::GetActionsText() const { return ChannelActionsText(actions); }
std::string OpenFlowOFChannelLearnedInfoRecord::GetPeerOriginText() const { return PeerOriginText(peerOrigin); }
std::string OpenFlowOFChannelLearnedInfoRecord::GetChannelStateText() const { return ChannelStateText(channelState); }
std::string OpenFlowOFChannelLearnedInfoRecord::GetRoleText() const { return RoleText(role); }
// A channel tells OpenFlow 1.0 (version 1) from every other version, the
// statistics sessions OpenFlow 1.3 (version 4) from every other.
std::string OpenFlowOFChannelLearnedInfoRecord::GetErrorTypeText() const
{
    // Tested before the type is looked at, since an errorType of 0 would otherwise read as a
    // genuine hello-failed error.
    if (errorPresent == 0) return "NA";
    return version == kOpenFlowVersion10 ? ErrorTypeText10(errorType) : ErrorTypeText13(errorType);
}
std::string OpenFlowOFChannelLearnedInfoRecord::GetErrorCodeText() const
{
    // Uses the same test as GetErrorTypeText, so type and code show "NA" together.
    if (errorPresent == 0) return "NA";
    return version == kOpenFlowVersion10 ? ErrorCodeText10(errorType, errorCode) : ErrorCodeText13(errorType, errorCode);
}

std::string MeterConfigStatsBandLearnedInfoRecord::GetTypeText() const { return MeterBandTypeText(type); }
// Only a DSCP remark band carries a precedence level. Other bands give "NA", not "0", because 0
// would look like a real level.
std::string MeterConfigStatsBandLearnedInfoRecord::GetPrecLevelText() const
{
    return type == kBandDscpRemark ? std::to_string(precLevel) : "NA";
}
// Follows the same rule for the experimenter band, with the id written in decimal.
std::string MeterConfigStatsBandLearnedInfoRecord::GetExperimenterIdText() const
{
    return type == kBandExperimenter ? std::to_string(experimenterId) : "NA";
}
// Unlike the single number in a band's type, this is a bit map in which bit n stands for band type
// n. With drop as 1 and DSCP remark as 2, a meter supporting both reports 2 + 4 = 6.
std::string MeterFeatureStatsLearnedInfoRecord::GetBandTypesText() const { return MeterBandTypesText(bandTypes); }
std::string MeterFeatureStatsLearnedInfoRecord::GetCapabilitiesText() const
{
    return MeterCapabilitiesText(capabilities);
}

std::string GroupDescLearnedInfoRecord::GetGroupTypeText() const { return GroupTypeText(groupType); }
std::string GroupFeatureStatLearnedInfoRecord::GetCapabilitiesText() const
{
    return GroupCapabilitiesText(capabilities);
}
// Also a bit map over the type numbers, whereas groupType above holds one number: 3 here means
// types 0 and 1, that is all and select.
std::string GroupFeatureStatLearnedInfoRecord::GetTypesText() const { return GroupTypesText(types); }

std::string TableFeatureStatPropertyLearnedInfoRecord::GetKindText() const { return TableFeatureKindName(kind); }
std::string TableFeatureStatPropertyLearnedInfoRecord::GetTableIdsText() const
{ return TableIdsText(tableIds); }

// The pointer refers to a property this record holds, so callers must not delete it or keep it
// beyond the record.
const TableFeatureStatPropertyLearnedInfoRecord* TableFeatureStatLearnedInfoRecord::FindProperty(uint32_t kind) const
{
    return FindLastOfKind(properties, kind);
}

// Combines two sources, the kindsPresent mask and the property found for the kind. The result of
// FindProperty is passed on unchecked, so PropertyAvailability has to deal with a kind that has no
// property.
int TableFeatureStatLearnedInfoRecord::GetAvailability(uint32_t kind) const
{
    return PropertyAvailability(kindsPresent, kind, FindProperty(kind));
}

std::string TableFeatureStatLearnedInfoRecord::GetAvailabilityText(uint32_t kind) const
{
    return AvailabilityText(GetAvailability(kind));
}

std::string TableFeatureStatLearnedInfoRecord::GetKindName(uint32_t kind) { return TableFeatureKindName(kind); }
// The kind selects what the code is a number of, so the same code can yield different names under
// different kinds.
std::string TableFeatureStatLearnedInfoRecord::GetElementName(uint32_t kind, uint16_t code)
{
    return TableFeatureElementName(kind, code);
}
std::string TableFeatureStatLearnedInfoRecord::GetInstructionName(uint16_t code) { return InstructionName(code); }
std::string TableFeatureStatLearnedInfoRecord::GetActionName(uint16_t code) { return ActionName(code); }
std::string TableFeatureStatLearnedInfoRecord::GetFieldName(uint16_t code) { return FieldName(code); }

}  // namespace OpenFlow
