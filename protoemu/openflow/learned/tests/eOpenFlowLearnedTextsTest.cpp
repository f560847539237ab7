// The display texts of the learned-information records, one table of the
// texts the records must give for chosen values: the three joining styles,
// value lists with their fallbacks, the error tables of both versions, the
// channel capabilities by version, the table-feature names and
// availability.
#include <gtest/gtest.h>

#include <functional>

#include "eOpenFlowChannelRecords.h"
#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowLearnedTexts.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowTableFeatureRecords.h"

using namespace OpenFlow;

namespace learned_texts_test {

// One row of the table: a label for the failure message, a call that produces the text, and the
// exact text wanted. The comparison is on whole strings, so trailing spaces and separators count.
struct TextCase {
    const char* what;
    // The row holds a callable and not a finished string, so a record is built and its getter runs
    // only when the test loop reaches that row. The lambdas capture nothing, so rows share no
    // state and their order does not matter.
    std::function<std::string()> got;
    std::string want;
};

// Builds a port from the three words the port getters decode. A row passes 0 for the words it does
// not look at.
OpenFlowPortsLearnedInfoRecord Port(uint32_t config, uint32_t state, uint32_t features)
{
    OpenFlowPortsLearnedInfoRecord p;
    // Config is decoded bit by bit: 0x11 is 0x10 + 0x01 and gives two texts joined by a bar. 0x80
    // has no text, so it adds nothing and the result is empty, just as for 0.
    p.config = config;
    // Unlike config, state is expected to match as one whole value. 0x200 alone has a text, but
    // 257 (0x101) and 0x301 combine several bits and must give "Unknown State", not a joined list.
    p.state = state;
    // All four feature sets get the same word, so a row may read any one of their getters. With
    // 0x0A00 the bits 0x200 and 0x800 give "Auto-negotiation |Asymmetric pause ".
    p.current = p.advertised = p.supported = p.peer = features;
    return p;
}

// Builds a channel that holds an error, or one whose error fields are filled but marked absent. In
// the rows, version 4 selects the OpenFlow 1.3 texts and version 1 the 1.0 texts.
OpenFlowOFChannelLearnedInfoRecord Channel(uint8_t version, uint16_t errorPresent, uint16_t type, uint16_t code)
{
    OpenFlowOFChannelLearnedInfoRecord c;
    c.version = version;
    // Decides whether type and code count at all. With 0 here both error getters must answer "NA",
    // even though the rows still pass type 12, which has a text in 1.3.
    c.errorPresent = errorPresent;
    c.errorType = type;
    // A code has meaning only together with its type and version, so the rows name pairs: (2, 11)
    // is looked up in the 1.3 texts and (3, 5) in the 1.0 texts.
    c.errorCode = code;
    return c;
}

// Makes a default record, lets the setter change it in place and returns it. Record must be named
// by the caller, while Set is deduced from the lambda; its auto& parameter then becomes a
// reference to that record type.
template <class Record, class Set>
Record With(Set set)
{
    // Fields the setter leaves alone keep their default values, and several rows depend on that.
    // Changing a default in a record can therefore break rows that never mention the field.
    Record r;
    set(r);
    return r;
}

// A table with a match property: with content, empty, or none.
TableFeatureStatLearnedInfoRecord TableWithMatch(int content)
{
    // The sign of content picks the case: negative for no match property, 0 for a property marked
    // empty, positive for one with content.
    TableFeatureStatLearnedInfoRecord t;
    // Leaves both the kind mask and the property list without a match entry, which must read as
    // "Not Available" and not as "Empty".
    if (content < 0) return t;
    auto p = std::make_unique<TableFeatureStatPropertyLearnedInfoRecord>();
    // The same kind value that the three availability rows pass to GetAvailabilityText; the two
    // must stay equal or the lookup would miss this property.
    p->kind = 0x0100;
    p->empty = content == 0;
    // The mask and the list must agree, so the bit is set along with the property. This has to
    // come before the move below, because p is null afterwards.
    t.kindsPresent |= p->kind;
    t.properties.push_back(std::move(p));
    return t;
}

// The first text of a bar-joined list, with its separator. Each text in this style ends in a space
// and the bar stands only between texts, so a list reads "A |B " and keeps the space at its end.
const char* const kBar0 = "Port is administratively down |";
const std::vector<TextCase>& Cases()
{
    // Built once, on the first call. The wanted fallbacks differ by getter and must not be
    // unified: "<Unknown>", "Unknown", "NA" and the empty string all occur. For example, 1.0 code
    // (1, 9) gives "<Unknown>", while 1.3 code (0, 2) gives an empty string.
    static const std::vector<TextCase> cases = {
        {"port config 0x11", [] { return Port(0x11, 0, 0).GetConfigText(); },
         "Port is administratively down |Do not include this port when flooding "},
        {"port config 0x21", [] { return Port(0x21, 0, 0).GetConfigText(); },
         std::string(kBar0) + "Drop packets forwarded to port "},
        {"port config 0", [] { return Port(0, 0, 0).GetConfigText(); }, ""},
        {"port config 0x80", [] { return Port(0x80, 0, 0).GetConfigText(); }, ""},
        {"port state 257", [] { return Port(0, 257, 0).GetStateText(); }, "Unknown State"},
        {"port state 0x301", [] { return Port(0, 0x301, 0).GetStateText(); }, "Unknown State"},
        {"port state 0x200", [] { return Port(0, 0x200, 0).GetStateText(); }, "Learning and relaying frames"},
        {"port description state 257",
         [] { return With<PortFeaturesLearnedInfoRecord>([](auto& r) { r.state = 257; }).GetStateText(); },
         "Unknown State"},
        {"features 0x0A00", [] { return Port(0, 0, 0x0A00).GetPeerFeaturesText(); },
         "Auto-negotiation |Asymmetric pause "},
        {"port description features 0x0A00",
         [] { return With<PortFeaturesLearnedInfoRecord>([](auto& r) { r.supported = 0x0A00; }).GetSupportedText(); },
         "Auto-negotiation |Asymmetric pause "},
        {"role 0", [] { return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) { r.role = 0; }).GetRoleText(); },
         "Equal"},
        {"role -1", [] { return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) { r.role = -1; }).GetRoleText(); },
         "<Unknown>"},
        {"role 4", [] { return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) { r.role = 4; }).GetRoleText(); },
         "<Unknown>"},
        {"default role", [] { return OpenFlowOFChannelLearnedInfoRecord().GetRoleText(); }, "Master"},
        {"default peer origin", [] { return OpenFlowOFChannelLearnedInfoRecord().GetPeerOriginText(); }, "Learned"},
        {"channel state 3",
         [] { return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) { r.channelState = 3; }).GetChannelStateText(); },
         "Feature Reply Received"},
        {"channel actions 0x9",
         [] { return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) { r.actions = 9; }).GetActionsText(); },
         "Output to switch port |Strip the 802.1q header "},
        {"no channel error type", [] { return Channel(4, 0, 12, 0).GetErrorTypeText(); }, "NA"},
        {"no channel error code", [] { return Channel(4, 0, 12, 0).GetErrorCodeText(); }, "NA"},
        {"channel error type 12, 1.3", [] { return Channel(4, 1, 12, 0).GetErrorTypeText(); }, "Error in meter"},
        {"channel error type 12, 1.0", [] { return Channel(1, 1, 12, 0).GetErrorTypeText(); }, "<Unknown>"},
        {"channel error code (2, 11), 1.3", [] { return Channel(4, 1, 2, 11).GetErrorCodeText(); },
         "Action order is unsupported for the action list in an Apply-Actions instruction"},
        {"channel error code (3, 5), 1.0", [] { return Channel(1, 1, 3, 5).GetErrorCodeText(); },
         "Unsupported action list - cannot process in the order specified"},
        {"1.0 code (1, 9)", [] { return ErrorCodeText10(1, 9); }, "<Unknown>"},
        {"1.0 code (6, 0)", [] { return ErrorCodeText10(6, 0); }, "<Unknown>"},
        {"1.3 type 15", [] { return ErrorTypeText13(15); }, "<Unknown>"},
        {"1.3 type 0xFFFF", [] { return ErrorTypeText13(0xFFFF); }, "Experimenter error messages"},
        {"1.3 code (0, 2)", [] { return ErrorCodeText13(0, 2); }, ""},
        {"1.3 code (14, 0)", [] { return ErrorCodeText13(14, 0); }, "Unknown"},
        {"1.3 code (15, 0)", [] { return ErrorCodeText13(15, 0); }, ""},
        {"1.3 code (0xFFFF, 3)", [] { return ErrorCodeText13(0xFFFF, 3); }, "Unknown3"},
        {"1.3 code (1, 13)", [] { return ErrorCodeText13(1, 13); },
         "ofp_multipart_request overflowed the assigned buffer"},
        {"1.3 code (12, 11)", [] { return ErrorCodeText13(12, 11); },
         "The maximum number of properties for a meter has been exceeded"},
        {"reply status 6",
         [] { return With<SessionLearnedInfoRecordBase>([](auto& r) { r.replyStatus = 6; }).GetReplyStatusText(); },
         "<Unknown>"},
        {"reply status 4",
         [] { return With<SessionLearnedInfoRecordBase>([](auto& r) { r.replyStatus = 4; }).GetReplyStatusText(); },
         "Capability Mis-match"},
        {"session error without an error",
         [] {
             // The type is set but the reply status stays at its default, so neither getter may
             // use it. Joining the two results lets one row check both: "NA" + "NA" is "NANA".
             return With<SessionLearnedInfoRecordBase>([](auto& r) { r.errorType = 3; }).GetErrorTypeText() +
                    With<SessionLearnedInfoRecordBase>([](auto& r) { r.errorType = 3; }).GetErrorCodeText();
         },
         "NANA"},
        {"session error 1.3",
         [] {
             return With<SessionLearnedInfoRecordBase>([](auto& r) {
                        // Marks the reply as one that carries an error. Without it the getter
                        // would answer "NA", as in the row above.
                        r.replyStatus = 2;
                        r.version = 4;
                        r.errorType = 3;
                        r.errorCode = 2;
                    })
                 .GetErrorCodeText();
         },
         "Invalid Table-ID specified"},
        {"session error 1.0",
         [] {
             // The version is left at its default, which must select the 1.0 texts. Type 3 shows
             // the difference: it is the flow entry error in 1.0 but "Error in instruction list"
             // in 1.3.
             return With<SessionLearnedInfoRecordBase>([](auto& r) {
                        r.replyStatus = 2;
                        r.errorType = 3;
                    })
                 .GetErrorTypeText();
         },
         "Problem modifying flow entry"},
        {"meter capabilities 0x0C",
         [] { return With<MeterFeatureStatsLearnedInfoRecord>([](auto& r) { r.capabilities = 0x0C; }).GetCapabilitiesText(); },
         "Burst Size,Collect Statistics"},
        {"meter band types 0x6",
         [] { return With<MeterFeatureStatsLearnedInfoRecord>([](auto& r) { r.bandTypes = 6; }).GetBandTypesText(); },
         "Drop Packet,Remark DSCP"},
        {"band type 0xFFFF",
         [] { return With<MeterConfigStatsBandLearnedInfoRecord>([](auto& r) { r.type = 0xFFFF; }).GetTypeText(); },
         "Experimenter"},
        {"band precedence of a drop band", [] { return MeterConfigStatsBandLearnedInfoRecord().GetPrecLevelText(); },
         "NA"},
        {"band precedence of a remark band",
         [] {
             return With<MeterConfigStatsBandLearnedInfoRecord>([](auto& r) {
                        // The precedence level applies to a remark band only. The default band in
                        // the row before is a drop band and gives "NA", whereas type 2 prints the
                        // number itself.
                        r.type = 2;
                        r.precLevel = 3;
                    })
                 .GetPrecLevelText();
         },
         "3"},
        // 15 is the code of an experimenter match field, not of a band.
        {"experimenter id of a band of type 15",
         [] {
             return With<MeterConfigStatsBandLearnedInfoRecord>([](auto& r) {
                        r.type = 15;
                        // A nonzero id, so that a getter printing the field without checking the
                        // band type would return "7" and fail the row.
                        r.experimenterId = 7;
                    })
                 .GetExperimenterIdText();
         },
         "NA"},
        {"group types 0x0A",
         [] { return With<GroupFeatureStatLearnedInfoRecord>([](auto& r) { r.types = 0x0A; }).GetTypesText(); },
         "Select Group,Fast Failover Group"},
        {"group capabilities 0x5",
         [] { return With<GroupFeatureStatLearnedInfoRecord>([](auto& r) { r.capabilities = 5; }).GetCapabilitiesText(); },
         "Support Weight,Support Chaining"},
        {"group type 4",
         [] { return With<GroupDescLearnedInfoRecord>([](auto& r) { r.groupType = 4; }).GetGroupTypeText(); }, ""},
        {"channel capabilities 0x108, 1.3",
         [] {
             return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) {
                        // 0x108 is 0x100 + 0x008. In 1.3 both bits have a text, so two entries are
                        // joined.
                        r.capabilities = 0x108;
                        r.version = 4;
                    })
                 .GetCapabilitiesText();
         },
         "Group statistics |Switch will block looping ports "},
        {"channel capabilities 0x108, 1.0",
         [] {
             return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) {
                        // The same bits as in the 1.3 row, read by the 1.0 meaning: 0x008 is now
                        // spanning tree, and 0x100 has no text and is skipped without leaving a
                        // bar.
                        r.capabilities = 0x108;
                        r.version = 1;
                    })
                 .GetCapabilitiesText();
         },
         "802.1d spanning tree "},
        {"channel capabilities 0x49 (order 0, 6, then 3)",
         [] {
             return With<OpenFlowOFChannelLearnedInfoRecord>([](auto& r) {
                        // 0x49 is 0x40 + 0x08 + 0x01. Queue statistics (0x40) must come before
                        // group statistics (0x08), so the output follows a fixed order of its own
                        // and not ascending bits.
                        r.capabilities = 0x49;
                        r.version = 4;
                    })
                 .GetCapabilitiesText();
         },
         "Flow statistics |Queue statistics |Group statistics "},
        {"queue property 2", [] { return With<QueueConfigLearnedInfoRecord>([](auto& r) { r.property = 2; }).GetPropertyText(); },
         "Max Rate"},
        {"queue property 3", [] { return With<QueueConfigLearnedInfoRecord>([](auto& r) { r.property = 3; }).GetPropertyText(); },
         "<Unknown>"},
        {"instruction flags", [] {
             // Only flag 7 is set, so flag 1 shows the default. Reading both from one record
             // proves that each getter looks at its own flag.
             auto f = With<FlowStatLearnedInfoRecord>([](auto& r) { r.instructionFlag7 = true; });
             return f.GetInstructionFlag1Text() + "/" + f.GetInstructionFlag7Text();
         },
         "Absent/Present"},
        {"action 13", [] { return TableFeatureStatLearnedInfoRecord::GetActionName(13); }, "Unknown"},
        {"action 25", [] { return TableFeatureStatLearnedInfoRecord::GetActionName(25); }, "Set Field"},
        {"field 0xFFFF", [] { return TableFeatureStatLearnedInfoRecord::GetFieldName(0xFFFF); }, "Experimenter"},
        {"element of kind 8", [] { return TableFeatureStatLearnedInfoRecord::GetElementName(8, 1); }, "Unknown"},
        {"element of kind 1", [] { return TableFeatureStatLearnedInfoRecord::GetElementName(1, 1); }, "Go To Table"},
        {"element of kind 4096", [] { return TableFeatureStatLearnedInfoRecord::GetElementName(4096, 11); },
         "IPv4 source"},
        {"kind 2048", [] { return TableFeatureStatLearnedInfoRecord::GetKindName(2048); }, "Apply Set-Field Miss"},
        {"kind 3", [] { return TableFeatureStatLearnedInfoRecord::GetKindName(3); }, "Unknown"},
        {"table ids", [] {
             // This style joins with a bare comma, with no spaces and nothing after the last id.
             // Id 0 is a real table and must be printed.
             return With<TableFeatureStatPropertyLearnedInfoRecord>([](auto& r) { r.tableIds = {0, 1, 254}; })
                 .GetTableIdsText();
         },
         "0,1,254"},
        {"match available", [] { return TableWithMatch(1).GetAvailabilityText(0x0100); }, "Available"},
        {"match empty", [] { return TableWithMatch(0).GetAvailabilityText(0x0100); }, "Empty"},
        {"match not available", [] { return TableWithMatch(-1).GetAvailabilityText(0x0100); }, "Not Available"},
    };
    // The reference stays valid after the call because the table is static.
    return cases;
}

}  // namespace learned_texts_test

TEST(OpenFlowLearnedTexts, RecordsGiveTheirTexts)
{
    // EXPECT_EQ does not stop the loop, so one run reports every row that differs, each with its
    // label.
    for (const auto& c : learned_texts_test::Cases()) EXPECT_EQ(c.got(), c.want) << c.what;
}

TEST(OpenFlowLearnedTexts, TheErrorTypesOfBothVersionsAreNumberedAsOpenFlowDoes)
{
    // OpenFlow 1.3 renumbers the error types after BAD_ACTION; 1.0 has six.
    const char* const types13[] = {"Hello protocol failed",          "Request was not understood",
                                   "Error in action description",    "Error in instruction list",
                                   "Error in match",                 "Problem modifying flow entry",
                                   "Problem modifying group entry",  "Port mod request failed",
                                   "Table mod request failed",       "Queue operation failed",
                                   "Switch config request failed",   "Controller Role request failed",
                                   "Error in meter",                 "Setting table features failed",
                                   "Experimenter error messages"};
    // The array index is the type number, so the order of the texts above is itself what is
    // checked; inserting or swapping an entry shifts the numbers. Type 0xFFFF lies outside this
    // range and has its own row in the table.
    for (uint16_t t = 0; t < std::size(types13); ++t) EXPECT_EQ(ErrorTypeText13(t), types13[t]) << t;
    // The same text belongs to type 5 in 1.3, so using the wrong version's table fails here.
    EXPECT_EQ(ErrorTypeText10(3), "Problem modifying flow entry");
    EXPECT_EQ(ErrorTypeText10(5), "Queue operation failed");
    // The first number past the 1.0 types, which run from 0 to 5.
    EXPECT_EQ(ErrorTypeText10(6), "<Unknown>");
    // A type 0 to 14 has a text for code 0; the codes past each list have none.
    for (uint16_t t = 0; t < 15; ++t) EXPECT_NE(ErrorCodeText13(t, 0), "") << t;
    // Code 13 of this type has a text in the table of cases, so 14 tests the exact end of the
    // list.
    EXPECT_EQ(ErrorCodeText13(1, 14), "");
    EXPECT_EQ(ErrorCodeText13(2, 16), "");
}
