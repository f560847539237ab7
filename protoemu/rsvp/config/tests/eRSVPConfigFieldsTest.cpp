// The field-table suite over the RSVP-TE configuration classes: defaults as
// the classes' tables give them, every row written and read back, every
// edit ID and its clamp, unknown IDs refused, copies, swaps and resets, cut
// archives. The objects are those of the golden archives with the fields no
// archive carries (the engine's and the handler's own) at their defaults.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "rsvpFieldsObjects.h"

namespace rsvpfields {

using namespace rsvptest;

// A tail range of the suite: its session type carries the tunnel IDs, so
// the ports and protocol IDs stay at their defaults.
inline ERSVPConfigDestinationRange TailRange()
{
    // DestinationRangeFields fills more than a tunnel session's archive can hold. What would be
    // lost in reading back is put back to its default here, or a range read back could not equal
    // this one.
    ERSVPConfigDestinationRange r = DestinationRangeFields();
    r.SetFirstDestinationPort(1);
    r.SetLastDestinationPort(1);
    r.SetFirstProtocolId(1);
    r.SetLastProtocolId(1);
    // The flap settings, the OAM text and the OAM value have no archive words for any session
    // type.
    r.SetFlapSettings(EmProto_EFlapInfo());
    r.SetOamText("");
    r.SetOamValue(0);
    return r;
}

inline ERSVPConfigSenderRange HeadRange()
{
    ERSVPConfigSenderRange r = SenderRangeFields();
    // These three have no archive words either, so they return to the values that the default
    // table below gives: false, empty and 0.
    r.SetReoptPending(false);
    r.SetOamText("");
    r.SetOamValue(0);
    return r;
}

inline ERSVPServer Server()
{
    ERSVPServer s = ServerFields();
    // The default is false, so true makes this row differ from a new server. It also holds the
    // service flag at true, which is why that flag can't be given another value in this object.
    s.SetNSMReportFlag(true);
    return s;
}

inline ERSVPConfigEROItem PrefixHop()
{
    // The hop type isn't touched: a new item is a prefix hop already. Prefix length 16 and the
    // loose flag both differ from their defaults 32 and false.
    ERSVPConfigEROItem item;
    item.SetPrefix(Ip("10.1.0.0"), 16);
    item.SetLoose(true);
    return item;
}

inline ERSVPConfigRROItem AddressEntry()
{
    ERSVPConfigRROItem item = RROItemFields();
    // Takes back the label that the shared object may carry. Label 0, label type 1 and no global
    // flag are the defaults, and the only values an address entry can bring back from its archive.
    item.SetLabel(0, 1);
    item.SetGlobalLabel(false);
    return item;
}

inline ERSVP::ConfigLabelTable::Entry LabelEntry()
{
    // Most members get a value other than their default, and numbers differ from one member to the
    // next, so two members swapped in reading or writing would show. The two extra source values
    // and the head range text stay at their defaults.
    ERSVP::ConfigLabelTable::Entry e;
    e.source = Ip("1.1.1.1");
    e.lspId = 10;
    e.destination = Ip("10.5.0.1");
    e.tunnelId = 20;
    e.label = 5000;
    e.state = ERSVP::ConfigLabelTable::kStateStale;
    e.active = 1;
    e.status = 3;
    e.setupTime = 12;
    e.upTimeStamp = 34;
    // The new entry has no sub-LSPs, so indexing with this key creates the one it holds. Its
    // members other than active keep their defaults.
    e.subLsps[ERSVP::ConfigLabelTable::SubLspKey(Ip("10.9.0.1"), Ip("1.1.1.1"), 3)].active = 1;
    return e;
}

}  // namespace rsvpfields

// Each specialisation feeds the shared suite with four things: a filled object, the printed
// defaults, the names of fields which that object leaves at their default for a reason, and the
// names of fields whose setter also touches another field or may not take the value as given.
template <>
struct ConfigFieldsCase<ERSVPServer> {
    static ERSVPServer Fields() { return rsvpfields::Server(); }
    static const char* Defaults()
    {
        // One line per row of the class's field table, in table order, so a field that is added,
        // moved or given another default needs its line changed here. Brackets hold archive words.
        // An empty list of neighbour pairs, tail ranges or head ranges prints the same seven
        // words, so a change to the list archive shows in several classes.
        return R"(nsmReportFlag = false
rateControlEnabled = false
rateControlLimit = 400
lspTimingEnabled = false
nsmServiceFlag = true
statGroupEnabled = false
enabled = false
neighborPairs = [17829889 0 17829889 0 1 4294967295 0]
interfaceTable = null
changeListener = -
hooks = -
)";
    }
    // Held at true while the NSM report flag is set.
    static std::set<std::string> Unset() { return {"nsmServiceFlag"}; }
    // Writing the report flag can move the service flag as well, so it can't be tested as a field
    // that changes alone.
    static std::set<std::string> Coupled() { return {"nsmReportFlag"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigNeighborPair> {
    static ERSVPConfigNeighborPair Fields() { return rsvptest::NeighborPairFields(); }
    static const char* Defaults()
    {
        // The interface item prints its whole nested archive, including its addresses and an empty
        // list, so a change in those classes' archives breaks this text too. The literal has to
        // stay raw: \x00 is four printed characters here, and in an ordinary literal \x000 would
        // be read as one longer escape.
        return R"(parent = null
port = null
portContext = null
statisticsOn = false
interfaceItem = [13 0 3 3 0 0 0 0 0 0 1 0 0 1 0 0 0 2 0 0 403771666 17 1 4 \x00\x00\x00\x000 0 0 0 0 0 0 3 0 0 403771666 17 1 4 \x00\x00\x00\x00403771666 17 1 4 \x00\x00\x00\x0024 17829889 0 17829889 0 1 4294967295 0 1 1 8 \x00\x00\x00\x00\x00\x00\x00\x000 0]
interfaceDescription = ""
bfdEnabled = false
keepLabelHistory = false
restartDuration = 15000
restartTime = 30000
recoveryTime = 30000
restartStartDelay = 30000
restartCycleInterval = 30000
restartCycleCount = 0
gracefulRestartFlags = 0
option19 = 0
refreshReductionEnabled = false
summaryRefreshInterval = 30000
helloCustomTLVs = [0]
option15 = 0
learnPeerRRCapable = false
interfaceHandle = 0
enabled = false
localId = 0
ourAddress = 0.0.0.0
neighborAddress = 0.0.0.0
option4 = 0
option5Address = 0.0.0.0
option5Value = 0
option6 = 0
helloInterval = 5
helloEnabled = false
helloTimeoutMultiplier = 3
labelRangeStart = 1000
labelRangeEnd = 100000
flapSettings = [1 0 1 0 0 1 0 0]
tailRanges = [17829889 0 17829889 0 1 4294967295 0]
helperMode = false
restartingMode = false
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // The local address looks up the interface that has it and takes its
    // handle; the handle is the pair's interface item's owner reference.
    static std::set<std::string> Coupled() { return {"ourAddress", "interfaceHandle"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigDestinationRange> {
    // The trimmed object rather than the shared one, since the suite reads back what it writes.
    static ERSVPConfigDestinationRange Fields() { return rsvpfields::TailRange(); }
    static const char* Defaults()
    {
        // The tail end points aren't empty by default: the list holds the one end point that the
        // constructor makes. The tunnel ID count is worked out from the first and last ID, 1 - 1 +
        // 1 = 1, and the LSP total of 0 goes with the empty list of head ranges.
        return R"(parent = null
v12Value = 0
v11Byte = 0
v11Flag = false
v11Value = 0
v11FlagA = false
v11FlagB = false
v10Value = 1
v9Value = 30
v8Text = ""
v8FlagA = false
v8FlagB = false
announceToOam = false
tailEndPoints = [17829889 1 1 1 2 3 3 0 0 0 0 0 1 1145324612 403771666 17 1 4 \x00\x00\x00\x001 17829889 1 2 4294967295 0]
p2mpRouteOptions = 239
leafRanges = [17829889 0 17829889 0 1 4294967295 0]
resvErrObjects = [0]
resvObjects = [0]
resvTearObjects = [0]
pathErrObjects = [0]
interfaceIds = {}
resvRroFromPath = true
styleFromReservation = 0
fixedLabel = 0
useFixedLabel = false
localId = 0
sessionType = 1
tailAddresses = [1145324612 403771666 17 1 4 \x00\x00\x00\x001]
firstDestinationPort = 1
lastDestinationPort = 1
firstProtocolId = 1
lastProtocolId = 1
firstTunnelId = 1
lastTunnelId = 1
eroItems = [0]
rroItems = [0]
sendEro = false
dutHopMode = 1
dutHopPrefixLength = 32
sendRro = false
role = 0
reservationStyle = 2
auxValue = 0
refreshInterval = 30000
timeoutMultiplier = 3
senderRanges = [17829889 0 17829889 0 1 4294967295 0]
senderLspTotal = 0
enabled = false
requestResvConf = false
flapSettings = [1 0 1 0 0 1 0 0]
oamText = ""
oamValue = 0
tunnelIdCount = 1
)";
    }
    // Only archives set them, and those of other session types.
    static std::set<std::string> Unset()
    {
        // The port and protocol names are tied to TailRange, which sets those four back to 1. If
        // the session type used there changes, both places have to change together.
        return {"v12Value", "v11Byte", "v11Flag", "v11Value", "v11FlagA", "v11FlagB", "v10Value", "v9Value",
                "v8Text", "v8FlagA", "v8FlagB", "firstDestinationPort", "lastDestinationPort", "firstProtocolId",
                "lastProtocolId"};
    }
    // A new type moves the addresses (edit 36); a first tunnel ID or a
    // count moves the last.
    static std::set<std::string> Coupled() { return {"sessionType", "firstTunnelId", "tunnelIdCount"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigSenderRange> {
    static ERSVPConfigSenderRange Fields() { return rsvpfields::HeadRange(); }
    static const char* Defaults()
    {
        // Three switches are on in a new head range: the automatic session name, local protection
        // and the SE style. The LSP ID count of 1 follows from first and last ID both being 1, and
        // the head end points start with one entry, as the tail end points do.
        return R"(parent = null
oamOptionA = false
oamOptionB = false
periodicReoptimisation = false
reoptPeriod = 180000
reoptLspIdBase = 30000
reoptimisation = false
headEndPoints = [17829889 1 1 1 0 2 3 3 0 0 0 0 0 1 1145324612 403771666 17 1 4 \x00\x00\x00\x001 17829889 1 2 4294967295 0]
sourceToLeafs = [17829889 0 17829889 0 1 4294967295 0]
oneToOneBackupDesired = false
facilityBackupDesired = false
pathObjects = [0]
pathTearObjects = [0]
bandwidthProtectionDesired = false
nodeProtectionDesired = false
sendFastReroute = false
frrSetupPriority = 7
frrHoldingPriority = 7
frrHopLimit = 3
frrIncludeAny = 0
frrExcludeAny = 0
frrIncludeAll = 0
frrBandwidth = 0
sendDetour = false
detourPairs = [0]
interfaceIds = {}
localId = 0
headAddresses = [1145324612 403771666 17 1 4 \x00\x00\x00\x001]
firstLspId = 1
lastLspId = 1
tokenBucketRate = 0
tokenBucketSize = 0
peakDataRate = 0
minPolicedUnit = 0
maxPacketSize = 0
adspecHopCount = 0
pathBandwidthEstimate = 0
adspecMinLatency = 0
adspecMtu = 0
adspecCtot = 0
adspecDtot = 0
adspecCsum = 0
adspecDsum = 0
refreshInterval = 30000
timeoutMultiplier = 3
enabled = false
autoSessionName = true
sessionName = ""
holdingPriority = 7
setupPriority = 7
localProtectionDesired = true
labelRecordingDesired = false
seStyleDesired = true
useResourceAffinities = false
excludeAny = 0
includeAny = 0
includeAll = 0
reoptPending = false
oamText = ""
oamValue = 0
lspIdCount = 1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // New head addresses raise the end points' counts; a first LSP ID or a
    // count moves the last.
    static std::set<std::string> Coupled() { return {"headAddresses", "firstLspId", "lspIdCount"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigTunnelLeafRange> {
    // Small enough that the shared object needs no trimming: a flag, the enabled state, an ID and
    // the addresses.
    static ERSVPConfigTunnelLeafRange Fields() { return rsvptest::LeafRangeFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
leafFlag = false
enabled = false
localId = 0
leafAddresses = [1145324612 403771666 17 1 4 \x00\x00\x00\x001]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigSourceToLeaf> {
    static ERSVPConfigSourceToLeaf Fields() { return rsvptest::SourceToLeafFields(); }
    static const char* Defaults()
    {
        // The last row isn't a separate setting but the hops of subObjects as text, so no hops and
        // an empty text belong together.
        return R"(parent = null
localId = 0
subObjects = [0]
leafAddresses = [1145324612 403771666 17 1 4 \x00\x00\x00\x001]
dutHopPrefixLength = 32
leafHopPrefixLength = 32
prependDutHop = true
dutHopType = 128
appendLeafHop = true
leafHopType = 128
sendEro = true
sendSero = false
enabled = false
subObjectsText = ""
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // The text rebuilds the hops without their AS numbers.
    static std::set<std::string> Coupled() { return {"subObjectsText"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigHeadTrafficEndPoint> {
    // The object stands alone, without a head range as its parent. The coupling named below
    // depends on that.
    static ERSVPConfigHeadTrafficEndPoint Fields() { return rsvptest::HeadEndPointFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
headFlag = false
family = 17
start = 0.0.0.0
count = 1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A family takes the start to its zero address; without a head range
    // the count stays.
    static std::set<std::string> Coupled() { return {"family", "count"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigTailTrafficEndPoint> {
    static ERSVPConfigTailTrafficEndPoint Fields() { return rsvptest::TailEndPointFields(); }
    static const char* Defaults()
    {
        return R"(parent = null
family = 17
start = 0.0.0.0
count = 1
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A new family resets the start address here as well. The count isn't named, unlike for the
    // head end point: it takes the value written to it.
    static std::set<std::string> Coupled() { return {"family"}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigTrafficEndPoint> {
    static ERSVPConfigTrafficEndPoint Fields() { return rsvptest::TrafficEndPointFields(); }
    static const char* Defaults()
    {
        // The range prints as nested archive words, the same ones as the default address ranges of
        // the tail, head and leaf classes. A change to the address range archive therefore touches
        // all of these tables.
        return R"(localId = 0
range = [1145324612 403771666 17 1 4 \x00\x00\x00\x001]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigEROItem> {
    // A prefix hop fills the address, the prefix length and the loose flag. The hop type and the
    // AS number are left to the next class, whose object is an AS hop.
    static ERSVPConfigEROItem Fields() { return rsvpfields::PrefixHop(); }
    static const char* Defaults()
    {
        return R"(hopType = 0
address = 0.0.0.0
prefixLength = 32
asNumber = 0
loose = false
)";
    }
    // A prefix hop is of the default type and carries no AS number.
    static std::set<std::string> Unset() { return {"hopType", "asNumber"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigP2MPEROSEROSubObjectList> {
    static ERSVPConfigP2MPEROSEROSubObjectList Fields()
    {
        // The counterpart of PrefixHop: an AS hop with type and AS number set and the prefix left
        // out. The two classes print the same five rows, so between them each row gets a value
        // other than its default.
        ERSVPConfigP2MPEROSEROSubObjectList item;
        item.SetHopType(ERSVPConfigHop::kHopAs);
        item.SetAsNumber(64512);
        item.SetLoose(true);
        return item;
    }
    static const char* Defaults()
    {
        return R"(hopType = 0
address = 0.0.0.0
prefixLength = 32
asNumber = 0
loose = false
)";
    }
    // An AS hop carries no prefix.
    static std::set<std::string> Unset() { return {"address", "prefixLength"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigRROItem> {
    // The address entry covers the address and the protection flags; the label rows stay at their
    // defaults, as AddressEntry explains.
    static ERSVPConfigRROItem Fields() { return rsvpfields::AddressEntry(); }
    static const char* Defaults()
    {
        return R"(bandwidthProtection = false
nodeProtection = false
entryType = 0
address = 0.0.0.0
localProtectionAvailable = false
localProtectionInUse = false
label = 0
labelCType = 1
globalLabel = false
)";
    }
    // An address entry is of the default type and carries no label.
    static std::set<std::string> Unset() { return {"entryType", "label", "labelCType", "globalLabel"}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVP::ConfigCustomTLV> {
    static ERSVP::ConfigCustomTLV Fields() { return rsvptest::CustomTLVFields(); }
    static const char* Defaults()
    {
        // The value prints as archive words even when it holds no bytes, so its line is never
        // blank after the equals sign.
        return R"(classNum = 0
cType = 0
value = [1 0]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVPConfigPLRNodeIDPair> {
    static ERSVPConfigPLRNodeIDPair Fields() { return rsvptest::PLRNodeIDPairFields(); }
    static const char* Defaults()
    {
        return R"(plrId = 0.0.0.0
avoidNodeId = 0.0.0.0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVP::ConfigLabelTable> {
    static ERSVP::ConfigLabelTable Fields()
    {
        // Filling the table moves its handle counter on. Returned as it is, the table would differ
        // from any copy read from an archive, so it makes one pass through the archive first and
        // comes out with the counter that reading gives.
        ERSVP::ConfigLabelTable t = rsvptest::LabelTableFields();
        // The next handle is the table's own: no archive carries it.
        ERSVP::ConfigLabelTable read;
        rsvptest::ReadBack(read, rsvptest::Archived(t));
        return read;
    }
    static const char* Defaults()
    {
        // The component ID prints as nothing, which leaves a space at the end of its line. That
        // space is part of the expected text: an editor that trims line ends would break the
        // comparison.
        return R"(name = ""
componentId = 
entries = [0]
nextHandle = 0
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
template <>
struct ConfigFieldsCase<ERSVP::ConfigLabelTable::Entry> {
    static ERSVP::ConfigLabelTable::Entry Fields() { return rsvpfields::LabelEntry(); }
    static const char* Defaults()
    {
        // A new entry's label is 0xFFFFFFFF rather than 0. MPLS labels have 20 bits, so no real
        // label can equal it, while 0 is a valid one.
        return R"(source = 0.0.0.0
lspId = 0
destination = 0.0.0.0
tunnelId = 0
label = 4294967295
state = 0
active = 0
status = 0
setupTime = 0
upTimeStamp = 0
subLsps = [0]
sourceExtraA = 0
sourceExtraB = 0
headRangeText = ""
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using RSVPClasses =
    testing::Types<ERSVPServer, ERSVPConfigNeighborPair, ERSVPConfigDestinationRange, ERSVPConfigSenderRange,
                   ERSVPConfigTunnelLeafRange, ERSVPConfigSourceToLeaf, ERSVPConfigHeadTrafficEndPoint,
                   ERSVPConfigTailTrafficEndPoint, ERSVPConfigTrafficEndPoint, ERSVPConfigEROItem,
                   ERSVPConfigP2MPEROSEROSubObjectList, ERSVPConfigRROItem, ERSVP::ConfigCustomTLV,
                   ERSVPConfigPLRNodeIDPair, ERSVP::ConfigLabelTable, ERSVP::ConfigLabelTable::Entry>;
// Runs every test of the suite once for each class listed above. A class needs both its
// ConfigFieldsCase and its place in the list: listed without a case it doesn't compile, while a
// case without a place in the list is silently not tested.
INSTANTIATE_TYPED_TEST_SUITE_P(RSVPFields, ConfigFieldsSuite, RSVPClasses);
