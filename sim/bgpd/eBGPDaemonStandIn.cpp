/*
 * Plays the BGP daemon's side of the link from a state given as text. ParseState fills the
 * statistics, interfaces, routes, learned records and CPF frames; Handle then reads a request
 * through Read, lets one of the report builders answer it from that state, and has Keep track what
 * the port has configured. The state should be loaded before requests arrive, since a report shows
 * what is stored at that moment. One mutex guards it all, and the helpers Handle calls rely on
 * Handle holding it.
 */
#include "eBGPDaemonStandIn.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "bgpLearnedRecords.h"
#include "ov_wire_bgp.h"
#include "ov_wire_frame.h"

namespace EmProto_Sim {

namespace {

// Report layouts the library decodes, offsets from the report's start.
constexpr std::size_t kSummaryLen = 828;
// The two addresses are 20-byte fields, ours at 0 to 19 and the peer's at 20 to 39, directly
// followed by the counters that start at 40.
constexpr std::size_t kSummaryOurIp = 0;
constexpr std::size_t kSummaryPeerIp = 20;
constexpr std::size_t kSummaryActive = 436;
// Written through the same offset-to-value map as the counters: the "peer" line of the state
// stores its number under this offset.
constexpr std::size_t kSummaryState = 444;
// The id text fills bytes 472 to 595, its closing NUL included, and the client record follows at
// 596. Changing one of these three values means changing the others.
constexpr std::size_t kSummaryStatId = 472;
constexpr std::size_t kSummaryStatIdLen = 124;
constexpr std::size_t kSummaryClient = 596;
// Install-labels request: client, value, operation, 0, 16-bit value, byte
// value, range count, 0, first and last index, then the entries.
constexpr std::size_t kLabelsFixed = OV_BGP_CLIENT_LEN + 24;
// Distance from one entry to the next. LabelStatus uses the first 8 of the 10 bytes, or the first
// 4 of the 6, and passes over the last two.
constexpr std::size_t kLabelsEntry4 = 10;
constexpr std::size_t kLabelsEntry6 = 6;
// Message header plus 4 bytes the library skips before a report's body.
constexpr std::size_t kReportSkip = 4;
// A learned-information answer's frame and message headers, client, path
// count and family record, with room for the path.
constexpr std::size_t kLearnedAnswerFixed = OV_BGP_HEADER_LEN + OV_BGP_LI_OFF_IDS + OV_BGP_LI_FAMILY_LEN + 64;

// Big-endian, and 0 for a field that is not wholly inside the buffer. Where 0 could be taken for a
// real value, the caller has to check the length itself.
uint16_t Be16(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 4 <= b.size() ? static_cast<uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2) : 0;
}

// Put16 and Put32 append to the buffer, while Set32 overwrites bytes that must already exist. A
// report is built with the first two and patched with the last.
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}

void Set32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The ids 1 and 2 give "1.2", an empty list gives "-". Keep uses this text as the key of an
// object, so its form also decides how a clear finds the objects below it.
std::string Dotted(const std::vector<uint32_t>& ids)
{
    std::string out;
    for (const uint32_t id : ids) out += (out.empty() ? "" : ".") + std::to_string(id);
    return out.empty() ? "-" : out;
}

bool ReadPath(const std::string& text, std::vector<uint32_t>& ids)
{
    ids.clear();
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '.')) {
        // Digits are checked before std::stoul, which would throw on a word. Ten digits are enough
        // for 4294967295, and the larger ten-digit numbers are refused by the range check. An
        // empty part, as in "1..2", fails too.
        if (part.empty() || part.size() > 10 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        const unsigned long id = std::stoul(part);
        if (id > 0xffffffffUL) return false;
        ids.push_back(static_cast<uint32_t>(id));
    }
    return !ids.empty();
}

// The 20-byte address field of an IPv4 or IPv6 text; empty when it is neither.
std::vector<uint8_t> AddressField(const std::string& text)
{
    std::vector<uint8_t> field(OV_BGP_ADDR_LEN, 0);
    // An IPv4 text fills the first 4 address bytes and leaves the family bytes and the other
    // address bytes at 0. IPv6 fills 16 and is told apart by its family byte, which the callers
    // read as field[1].
    if (inet_pton(AF_INET, text.c_str(), field.data() + OV_BGP_ADDR_OFF_BYTES) == 1) return field;
    if (inet_pton(AF_INET6, text.c_str(), field.data() + OV_BGP_ADDR_OFF_BYTES) == 1) {
        field[OV_BGP_ADDR_OFF_FAMILY + 1] = OV_BGP_ADDR_FAMILY_IPV6;
        return field;
    }
    return {};
}

// Messages that steer the daemon rather than configure an object.
const std::set<uint16_t>& SteeringTypes()
{
    // Keep does not store these types as an object's type. Enable, disable and clear are listed
    // too, but Keep deals with them before it asks this set.
    static const std::set<uint16_t> types = {
        OV_BGP_ENABLE,        OV_BGP_DISABLE,         OV_BGP_START,           OV_BGP_STOP,
        OV_BGP_CLEAR,         OV_BGP_REGISTER_FOR_MESSAGE, OV_BGP_GET_SUMMARY_STATS, OV_BGP_GET_GLOBAL_STATS,
        OV_BGP_GET_INTERFACES, OV_BGP_GET_LEARNED_INFO, OV_BGP_CAPABILITIES,    OV_BGP_SWITCH_TO_SPMSI,
        OV_BGP_INSTALL_LABELS, OV_BGP_ROUTE_REFRESH,    OV_BGP_SET_PORT_PARAMETERS};
    return types;
}

// Messages that add to an object another message configured (its
// attributes, peers, filters): they leave the object's type as it is.
const std::set<uint16_t>& AttachedTypes()
{
    // These leave the type alone when the object is already known. For an object not seen before,
    // Keep does record the attached type as its first one.
    static const std::set<uint16_t> types = {OV_BGP_SET_COMMUNITIES,      OV_BGP_SET_XCOMMUNITIES,
                                             OV_BGP_SET_CLUSTER_LIST,     OV_BGP_SET_AS_PATH,
                                             OV_BGP_SET_PEER_ADDRESS_LIST, OV_BGP_SET_PEER_INTERFACE_LIST};
    return types;
}

}  // namespace

// Returns a string literal that stays valid, or null for a type without a row; TypeText turns null
// into a text such as "type 999".
const char* EBGPDaemonStandIn::TypeName(uint16_t type)
{
    struct Row {
        uint16_t type;
        const char* name;
    };
    static constexpr Row kNames[] = {
        {OV_BGP_SET_PEER_PAIR, "kSetPeerPair"},
        {OV_BGP_SET_ROUTE_RANGE, "kSetRouteRange"},
        {OV_BGP_SET_VPN_ROUTE_RANGE, "kSetVPNRouteRange"},
        {OV_BGP_SET_COMMUNITIES, "kSetCommunities"},
        {OV_BGP_SET_XCOMMUNITIES, "kSetXCommunities"},
        {OV_BGP_SET_CLUSTER_LIST, "kSetClusterList"},
        {OV_BGP_SET_AS_PATH, "kSetASPath"},
        {OV_BGP_ENABLE, "kEnable"},
        {OV_BGP_DISABLE, "kDisable"},
        {OV_BGP_PARTIAL_FLAP_UP, "kPartialFlapUp"},
        {OV_BGP_PARTIAL_FLAP_DOWN, "kPartialFlapDown"},
        {OV_BGP_DELETE, "kDelete"},
        {OV_BGP_START, "kStart"},
        {OV_BGP_STOP, "kStop"},
        {OV_BGP_CLEAR, "kClear"},
        {OV_BGP_REGISTER_FOR_MESSAGE, "kRegisterForMessage"},
        {OV_BGP_SET_SITE, "kSetSite"},
        {OV_BGP_GET_SUMMARY_STATS, "kGetSummaryStats"},
        {OV_BGP_GET_GLOBAL_STATS, "kGetGlobalStats"},
        {OV_BGP_REPORT_SUMMARY_STATS, "kReportSummaryStats"},
        {OV_BGP_REPORT_GLOBAL_STATS, "kReportGlobalStats"},
        {OV_BGP_REPORT_PEER_STATE_CHANGE, "kReportPeerStateChange"},
        {OV_BGP_REPORT_RECEIVED_ROUTES, "kReportReceivedRoutes"},
        {OV_BGP_SET_TRACE, "kSetTrace"},
        {OV_BGP_TRACE, "kTrace"},
        {OV_BGP_GET_INTERFACES, "kGetInterfaces"},
        {OV_BGP_REPORT_INTERFACES, "kReportInterfaces"},
        {OV_BGP_GET_LEARNED_INFO, "kGetLearnedInfo"},
        {OV_BGP_SET_MPLS_ROUTE_RANGE, "kSetMPLSRouteRange"},
        {OV_BGP_CAPABILITIES, "kCapabilities"},
        {OV_BGP_SET_PEER_ADDRESS_LIST, "kSetPeerAddressList"},
        {OV_BGP_SET_L2_SITE, "kSetL2SiteMsg"},
        {OV_BGP_SET_L2_LABEL_RANGE, "kSetL2LabelRangeMsg"},
        {OV_BGP_SET_OPAQUE_ROUTE_RANGE, "kSetOpaqueRouteRange"},
        {OV_BGP_SET_RECEIVER_SITE, "kSetReceiverSiteMsg"},
        {OV_BGP_SET_SENDER_SITE, "kSetSenderSiteMsg"},
        {OV_BGP_SWITCH_TO_SPMSI, "kSwitchToSPmsi"},
        {OV_BGP_SET_PEER_INTERFACE_LIST, "kSetPeerInterfaceList"},
        {OV_BGP_INSTALL_LABELS, "kInstallLabels"},
        {OV_BGP_LABEL_INSTALL_STATUS, "kLabelInstallStatus"},
        {OV_BGP_SET_AD_VPLS, "kSetAdVpls"},
        {OV_BGP_SET_USER_DEFINED_AFI_SAFI, "kSetUserDefinedAfiSafi"},
        {OV_BGP_SET_USER_DEFINED_AFI_SAFI_ROUTE, "kSetUserDefinedAfiSafiRoute"},
        {OV_BGP_ROUTE_REFRESH, "kRouteRefresh"},
        {OV_BGP_SET_UMH_ROUTE_RANGE, "kSetUMHRouteRange"},
        {OV_BGP_SET_PORT_PARAMETERS, "kSetPortParameters"},
        {OV_BGP_FLUSH_REMOTE_CMAC_TABLE, "kFlushRemoteCMacTable"},
        {OV_BGP_READVERTISE_CMAC, "kReadvertiseCMac"},
        {OV_BGP_ALIASING, "kAliasing"},
        {OV_BGP_ALIASING_PER_TAG, "kAliasingPerTag"},
        {OV_BGP_AD_PER_ES_ROUTE, "kAdPerEsRoute"},
        {OV_BGP_CPF_LEARNED_INFO, "kCpfLearnedInfo"},
    };
    for (const Row& row : kNames) {
        if (row.type == type) return row.name;
    }
    return nullptr;
}

std::string EBGPDaemonStandIn::TypeText(uint16_t type)
{
    const char* name = TypeName(type);
    return name != nullptr ? std::string(name) : "type " + std::to_string(type);
}

const std::vector<EBGPDaemonStandIn::SummaryField>& EBGPDaemonStandIn::SummaryFields()
{
    // The names are the words a "stat" line of the state may use, and the numbers are offsets from
    // the report's start. A name that is not listed makes its line fail.
    static const std::vector<SummaryField> fields = {
        {"ourAS", 40},           {"peerAS", 44},           {"peerHoldTimer", 88},     {"ourHoldTimer", 92},
        {"messagesSent", 96},    {"messagesReceived", 100}, {"updatesSent", 104},     {"updatesReceived", 108},
        {"routesAdvertised", 112}, {"routesWithdrawn", 116}, {"routesAdvertisedReceived", 120},
        {"routesWithdrawnReceived", 124}, {"opensSent", 136}, {"opensReceived", 140}, {"keepalivesSent", 144},
        {"keepalivesReceived", 148}, {"notificationsSent", 152}, {"notificationsReceived", 156},
        {"startsOccured", 440}};
    return fields;
}

const std::vector<std::string>& EBGPDaemonStandIn::PeerStateNames()
{
    // The position in this list is the value sent in the report, from 0 for Idle to 6 for
    // Established, so the order must not change.
    static const std::vector<std::string> names = {"Idle",           "Connect",     "Active",     "OpenSent",
                                                   "HalfOpenConfirm", "OpenConfirm", "Established"};
    return names;
}

EBGPDaemonStandIn::Bytes EBGPDaemonStandIn::Frame(uint8_t port, uint16_t type, const Bytes& body)
{
    // One length, counted without the frame header, goes into both the frame header and the
    // message header. Read demands the same equality of incoming messages. The body must be small
    // enough for the 16 bits.
    const std::size_t length = OV_BGP_HEADER_LEN - OV_FRAME_HDR_LEN + body.size();
    Bytes frame = {OV_APP_BGP, port, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    Put16(frame, type);
    Put16(frame, static_cast<uint16_t>(length));
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

// Reads one entry per line: a verb and its words, with '#' starting a comment. A line that fits no
// form stops the reading with an error, but the lines before it have already taken effect.
// Repeated "stat" and "address" lines overwrite, while interfaces, routes, learned records and CPF
// frames add up.
bool EBGPDaemonStandIn::ParseState(const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb, a, b, c, rest;
        // Blank lines and lines holding just a comment end here, still counted in the line number.
        if (!(words >> verb)) continue;
        words >> a >> b >> c;
        const bool more = static_cast<bool>(words >> rest);
        unsigned port = 0;
        // The checks run from left to right: std::stoul sees nothing but one to three digits, and
        // `port` is set as part of the last condition. 255 passes, 256 leaves portOk false.
        const bool portOk = !a.empty() && a.size() <= 3 && a.find_first_not_of("0123456789") == std::string::npos &&
                            (port = static_cast<unsigned>(std::stoul(a))) <= 0xff;
        std::lock_guard<std::mutex> guard(m_lock);
        bool ok = false;
        // "stat 1 ourAS 65001" stores 65001 under offset 40 for port 1. The limit of ten digits
        // keeps std::stoull from overflowing before the value is compared with 32 bits.
        if (verb == "stat" && portOk && !more && !c.empty() && c.size() <= 10 &&
            c.find_first_not_of("0123456789") == std::string::npos && std::stoull(c) <= 0xffffffffULL) {
            for (const SummaryField& f : SummaryFields()) {
                if (b != f.name) continue;
                m_summary[static_cast<uint8_t>(port)].counters[f.offset] = static_cast<uint32_t>(std::stoull(c));
                ok = true;
            }
        } else if (verb == "address" && portOk && !more && (b == "our" || b == "peer")) {
            Bytes field = AddressField(c);
            if (!field.empty()) {
                Summary& s = m_summary[static_cast<uint8_t>(port)];
                (b == "our" ? s.our : s.peer) = field;
                ok = true;
            }
        } else if (verb == "peer" && portOk && !b.empty() && c.empty()) {
            const auto& names = PeerStateNames();
            for (std::size_t i = 0; i < names.size(); ++i) {
                // Accepts the name or its number, so "peer 1 Established" and "peer 1 6" store the
                // same value.
                if (b != names[i] && b != std::to_string(i)) continue;
                m_summary[static_cast<uint8_t>(port)].counters[kSummaryState] = static_cast<uint32_t>(i);
                ok = true;
            }
        } else if (verb == "interface" && b.empty()) {
            Bytes field = AddressField(a);
            if (!field.empty()) {
                m_interfaces.push_back(field);
                ok = true;
            }
        } else if (verb == "route" && c.empty()) {
            Ids path;
            const std::size_t slash = b.find('/');
            if (ReadPath(a, path) && slash != std::string::npos) {
                Bytes field = AddressField(b.substr(0, slash));
                const std::string bits = b.substr(slash + 1);
                // For an address that could not be read the field is empty, so its family byte
                // must not be touched. The limit is then 32, and the next condition refuses the
                // line.
                const unsigned limit = !field.empty() && field[1] == OV_BGP_ADDR_FAMILY_IPV6 ? 128 : 32;
                if (!field.empty() && !bits.empty() && bits.size() <= 3 &&
                    bits.find_first_not_of("0123456789") == std::string::npos && std::stoul(bits) <= limit) {
                    const auto length = static_cast<uint16_t>(std::stoul(bits));
                    const auto first = field.begin() + OV_BGP_ADDR_OFF_BYTES;
                    // Keeps the bytes the prefix length covers, rounded up: a /20 keeps 3 bytes, a
                    // /24 also 3, and a /0 none.
                    m_routes[path].emplace_back(Bytes(first, first + (length + 7) / 8), length);
                    ok = true;
                }
            }
        } else if (verb == "learned" && !c.empty() && rest.empty()) {
            // A unicast route the daemon learned for PATH: PREFIX/LENGTH
            // and its next hop, of one family.
            Ids path;
            const std::size_t slash = b.find('/');
            Bytes prefix = AddressField(slash != std::string::npos ? b.substr(0, slash) : "");
            Bytes hop = AddressField(c);
            const std::string bits = slash != std::string::npos ? b.substr(slash + 1) : "";
            // Prefix and next hop must be of the same family, because the record's address sizes
            // and the key it is stored under are both chosen from the prefix.
            if (ReadPath(a, path) && !prefix.empty() && !hop.empty() && prefix[1] == hop[1] && !bits.empty() &&
                bits.size() <= 3 && bits.find_first_not_of("0123456789") == std::string::npos) {
                const bool v6 = prefix[1] == OV_BGP_ADDR_FAMILY_IPV6;
                const auto length = static_cast<uint32_t>(std::stoul(bits));
                if (length <= (v6 ? 128u : 32u)) {
                    bgplearned_records::UnicastRoute route;
                    const auto first = prefix.begin() + OV_BGP_ADDR_OFF_BYTES;
                    route.prefix.assign(first, first + (length + 7) / 8);
                    route.prefixBits = length;
                    const auto nh = hop.begin() + OV_BGP_ADDR_OFF_BYTES;
                    // Unlike the prefix, the next hop is kept at full width, 16 bytes or 4.
                    route.nextHop.assign(nh, nh + (v6 ? 16 : 4));
                    route.localPref = 100;
                    // Encoded once here, so a later request has just to join the bytes. The second
                    // part of the key is the AFI, 1 for IPv4 and 2 for IPv6, which LearnedReports
                    // looks up.
                    m_learned[{path, v6 ? 2 : 1}].push_back(bgplearned_records::UnicastRecord(route));
                    ok = true;
                }
            }
        } else if (verb == "cpf") {
            Ids path;
            // The hex digits may be split by spaces: the words read so far are joined here and the
            // rest of the line follows, so "cpf 1.1 00 2f" gives the two bytes 00 and 2f.
            std::string hex = b + c + rest;
            for (std::string more2; words >> more2;) hex += more2;
            // An odd number of digits is refused since two make a byte. The size limit leaves room
            // for the header, so the finished frame stays within OV_BGP_MAX_LEN.
            if (ReadPath(a, path) && hex.size() % 2 == 0 &&
                hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos &&
                hex.size() / 2 <= OV_BGP_MAX_LEN - OV_BGP_HEADER_LEN) {
                Bytes body;
                for (std::size_t i = 0; i < hex.size(); i += 2) {
                    body.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
                }
                // Several lines with the same path make several frames, sent in the order of the
                // lines.
                m_cpf[path].push_back(std::move(body));
                ok = true;
            }
        }
        if (!ok) {
            // Line numbers start at 1. The text shown is what is left after the comment was cut
            // off.
            error = "line " + std::to_string(number) + ": " + line;
            return false;
        }
    }
    return true;
}

// Reads the whole file before parsing, so an unreadable file changes nothing in the state and is
// reported by its path instead of a line number.
bool EBGPDaemonStandIn::LoadState(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseState(text.str(), error);
}

// The body (the link's bytes after the frame header): type, length equal to
// the body's size, then the id list, which every message the library sends
// carries.
bool EBGPDaemonStandIn::Read(const Bytes& body, Message& out)
{
    constexpr std::size_t kIds = OV_BGP_OFF_IDS - OV_FRAME_HDR_LEN;
    // The size is tested first because Be16 returns 0 for missing bytes. The stated length must
    // then match the body exactly; a longer or shorter one makes the message malformed.
    if (body.size() < kIds || Be16(body, OV_BGP_OFF_LENGTH - OV_FRAME_HDR_LEN) != body.size()) return false;
    const uint32_t count = Be32(body, OV_BGP_OFF_ID_COUNT - OV_FRAME_HDR_LEN);
    // Compares by division, so a huge count cannot overflow a product and slip through. Past this
    // check the id loop stays inside the body, and `payload` is at most the body's size.
    if (count > (body.size() - kIds) / OV_BGP_ID_LEN) return false;
    out.type = Be16(body, OV_BGP_OFF_TYPE - OV_FRAME_HDR_LEN);
    out.ids.clear();
    for (uint32_t i = 0; i < count; ++i) out.ids.push_back(Be32(body, kIds + OV_BGP_ID_LEN * i));
    out.payload = kIds + OV_BGP_ID_LEN * count;
    return true;
}

// Summary request payload: the statistic's id text with its NUL, then the
// asking client's record, both returned in the report.
EBGPDaemonStandIn::Bytes EBGPDaemonStandIn::SummaryReport(uint8_t port, const Bytes& body, const Message& m) const
{
    const auto text = body.begin() + static_cast<std::ptrdiff_t>(m.payload);
    const auto nul = std::find(text, body.end(), 0);
    // An empty result means the request was too short: no NUL in the text, or less than a client
    // record behind it. Handle sends nothing then and marks the line "short".
    if (nul == body.end() || body.end() - (nul + 1) < static_cast<std::ptrdiff_t>(OV_BGP_CLIENT_LEN)) return {};
    // Starts as zeros, so a port without any state still gets a full report with its counters at
    // 0. The pointer taken next stays valid because the record is not resized afterwards.
    Bytes record(kReportSkip + kSummaryLen, 0);
    uint8_t* r = record.data() + kReportSkip;
    const auto found = m_summary.find(port);
    if (found != m_summary.end()) {
        if (!found->second.our.empty()) std::copy(found->second.our.begin(), found->second.our.end(), r + kSummaryOurIp);
        if (!found->second.peer.empty()) {
            std::copy(found->second.peer.begin(), found->second.peer.end(), r + kSummaryPeerIp);
        }
        // Runs before the fixed fields are written, so the active flag, the id text and the client
        // record below have the last word.
        for (const auto& [offset, value] : found->second.counters) Set32(record, kReportSkip + offset, value);
    }
    Set32(record, kReportSkip + kSummaryActive, 1);
    // At most 123 characters are copied, which leaves the final byte of the 124 as the closing
    // NUL.
    const std::size_t idLength = std::min<std::size_t>(static_cast<std::size_t>(nul - text), kSummaryStatIdLen - 1);
    std::copy(text, text + static_cast<std::ptrdiff_t>(idLength), r + kSummaryStatId);
    std::copy(nul + 1, nul + 1 + OV_BGP_CLIENT_LEN, r + kSummaryClient);
    return record;
}

EBGPDaemonStandIn::Bytes EBGPDaemonStandIn::InterfacesReport() const
{
    // Four skipped bytes, a 32-bit count, then the 20-byte addresses: two interfaces make 48
    // bytes. With none listed the report is still sent, with a count of 0.
    Bytes body(kReportSkip, 0);
    Put32(body, static_cast<uint32_t>(m_interfaces.size()));
    for (const Bytes& address : m_interfaces) body.insert(body.end(), address.begin(), address.end());
    return body;
}

// A learned-routes request (client record, AFI, SAFI, value) answered with
// the CPF frames the state lists for its object, else one route report of
// its plain prefixes; the report stops short of the 16-bit length.
std::vector<EBGPDaemonStandIn::Bytes> EBGPDaemonStandIn::LearnedReports(uint8_t port, const Bytes& body,
                                                                       const Message& m) const
{
    // The subtraction cannot wrap, since Read leaves `payload` no larger than the body.
    if (body.size() - m.payload < OV_BGP_LEARNED_LEN) return {};
    const auto cpf = m_cpf.find(m.ids);
    // Frames listed for the path win over everything else, whatever the link's mode and the family
    // asked for.
    if (cpf != m_cpf.end()) {
        std::vector<Bytes> out;
        for (const Bytes& frame : cpf->second) out.push_back(Frame(port, OV_BGP_CPF_LEARNED_INFO, frame));
        return out;
    }
    const auto client = body.begin() + static_cast<std::ptrdiff_t>(m.payload + OV_BGP_LEARNED_OFF_CLIENT);
    uint16_t afi = Be16(body, m.payload + OV_BGP_LEARNED_OFF_AFI);
    uint16_t safi = Be16(body, m.payload + OV_BGP_LEARNED_OFF_SAFI);
    // On an ordinary link the learned records are left out on purpose of the lookup, so the
    // request falls through to the plain prefix report at the end.
    auto learned = m_mode == LinkMode::kOrdinary ? m_learned.end() : m_learned.find({m.ids, afi});
    if (afi == 0 && safi == 0 && m_mode != LinkMode::kOrdinary) {
        // A request of every family: the first family learned for the path.
        for (const uint16_t family : {1, 2}) {
            // Tries IPv4 before IPv6. When one is found, the answer names that family and SAFI 1
            // instead of the zeros of the request. When neither is, both stay 0 for the check
            // below.
            learned = m_learned.find({m.ids, family});
            if (learned == m_learned.end()) continue;
            afi = family;
            safi = 1;
            break;
        }
    }
    if (m_mode == LinkMode::kCpf && (learned == m_learned.end() || safi != 1)) {
        // A CPF port reads no route report: nothing learned is an answer
        // without records (IPv4 unicast for a request of every family).
        if (afi == 0 && safi == 0) {
            afi = 1;
            safi = 1;
        }
        return {Frame(port, OV_BGP_REPORT_RECEIVED_ROUTES,
                      bgplearned_records::LearnedAnswerFor(Bytes(client, client + OV_BGP_CLIENT_LEN), afi, safi, 0, 0,
                                                           {}, m.ids))};
    }
    if (learned != m_learned.end() && safi == 1) {
        // The learned-information answer of a CPF port: its unicast records.
        Bytes routes;
        uint32_t count = 0;
        for (const Bytes& record : learned->second) {
            // Stops at the first record that would push the frame over the limit. `count` grows
            // along with the bytes, so the answer states the number of records it really holds.
            if (routes.size() + record.size() + kLearnedAnswerFixed > OV_BGP_MAX_LEN) break;
            routes.insert(routes.end(), record.begin(), record.end());
            ++count;
        }
        return {Frame(port, OV_BGP_REPORT_RECEIVED_ROUTES,
                      bgplearned_records::LearnedAnswerFor(Bytes(client, client + OV_BGP_CLIENT_LEN), afi, safi, 0,
                                                           count, routes, m.ids))};
    }
    Bytes report(kReportSkip, 0);
    report.insert(report.end(), client, client + OV_BGP_CLIENT_LEN);
    Put32(report, static_cast<uint32_t>(m.ids.size()));
    for (const uint32_t id : m.ids) Put32(report, id);
    Put16(report, Be16(body, m.payload + OV_BGP_LEARNED_OFF_AFI));
    Put16(report, Be16(body, m.payload + OV_BGP_LEARNED_OFF_SAFI));
    Put32(report, 0);  // flags: route kind 0, prefixes alone
    // The number of prefixes is not known until the loop has stopped, so a 0 holds its place and
    // Set32 writes the final count over it.
    const std::size_t countAt = report.size();
    Put32(report, 0);
    uint32_t count = 0;
    const auto routes = m_routes.find(m.ids);
    if (routes != m_routes.end()) {
        for (const auto& [prefix, length] : routes->second) {
            // The 2 is the length field in front of a prefix. Leaving the loop early shortens the
            // report but keeps its count right.
            if (report.size() + 2 + prefix.size() + OV_BGP_HEADER_LEN > OV_BGP_MAX_LEN) break;
            // The length is in bits and the bytes behind it are those ParseState kept: a /20 is
            // written as 00 14 and three bytes.
            Put16(report, length);
            report.insert(report.end(), prefix.begin(), prefix.end());
            ++count;
        }
    }
    Set32(report, countAt, count);
    return {Frame(port, OV_BGP_REPORT_RECEIVED_ROUTES, report)};
}

// The install status of a traffic-label request: its client, ids, value,
// operation and values back, and its entries as installed. The request
// does not name its family; entries read as IPv4 (10 bytes) when its index
// range of them fits the message so, else as IPv6 (6 bytes).
EBGPDaemonStandIn::Bytes EBGPDaemonStandIn::LabelStatus(const Bytes& body, const Message& m) const
{
    const std::size_t p = m.payload;
    if (body.size() - p < kLabelsFixed) return {};
    const uint16_t first = Be16(body, p + kLabelsFixed - 4);
    const uint16_t last = Be16(body, p + kLabelsFixed - 2);
    // Both ends belong to the range, so 0 to 2 means three entries. A last index below the first
    // gives none instead of wrapping to a huge number.
    const std::size_t entries = last >= first ? static_cast<std::size_t>(last - first) + 1 : 0;
    const std::size_t room = body.size() - p - kLabelsFixed;
    // Three entries need 30 bytes as IPv4. With 18 bytes left they are taken as IPv6, 6 bytes
    // each. With no entries the test holds and the status says IPv4.
    const bool v4 = entries * kLabelsEntry4 <= room;
    // Cuts the count down to what the message really carries: a range of five with 18 bytes of
    // entries keeps three, which keeps the loop below inside the body.
    const std::size_t kept = std::min(entries, room / (v4 ? kLabelsEntry4 : kLabelsEntry6));
    Bytes status(body.begin() + static_cast<std::ptrdiff_t>(p),
                 body.begin() + static_cast<std::ptrdiff_t>(p + OV_BGP_CLIENT_LEN));
    Put32(status, static_cast<uint32_t>(m.ids.size()));
    for (const uint32_t id : m.ids) Put32(status, id);
    Put32(status, Be32(body, p + OV_BGP_CLIENT_LEN));       // value
    Put16(status, v4 ? 1 : 2);                               // family
    Put16(status, Be16(body, p + OV_BGP_CLIENT_LEN + 4));   // operation
    Put16(status, Be16(body, p + OV_BGP_CLIENT_LEN + 8));   // 16-bit value
    Put16(status, static_cast<uint16_t>(kept));
    Put16(status, Be16(body, p + OV_BGP_CLIENT_LEN + 10));  // byte value
    Put16(status, 0);
    Put32(status, 0);  // installed
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t at = p + kLabelsFixed + i * (v4 ? kLabelsEntry4 : kLabelsEntry6);
        // IPv4 entries begin with four more bytes than IPv6 ones, copied here; the two 16-bit
        // values after them are handled alike for both.
        if (v4) Put32(status, Be32(body, at));
        const std::size_t rest = v4 ? at + 4 : at;
        Put16(status, Be16(body, rest));
        Put16(status, Be16(body, rest + 2));
    }
    return status;
}

// Keeps one text per object and port, a type and a state. An enable that comes first leaves "-
// on", and a later kSetPeerPair makes that "kSetPeerPair on". Called by Handle with the lock held.
void EBGPDaemonStandIn::Keep(uint8_t port, const Message& m)
{
    auto& objects = m_configured[port];
    if (m.type == OV_BGP_CLEAR) {
        // A clear removes the object and everything under it; an empty
        // path clears the port.
        for (auto o = objects.begin(); o != objects.end();) {
            // The dot added to the path keeps neighbours apart: clearing 1.1 removes 1.1 and 1.1.2
            // but leaves 1.10 in place.
            const bool under = m.ids.empty() || o->first == Dotted(m.ids) || o->first.rfind(Dotted(m.ids) + ".", 0) == 0;
            // Erasing invalidates the current iterator, so the loop goes on from the one erase
            // returns.
            o = under ? objects.erase(o) : std::next(o);
        }
        return;
    }
    // Without ids there is no object to file the message under, so it shows up in the record
    // alone.
    if (m.ids.empty()) return;
    const std::string object = Dotted(m.ids);
    if (m.type == OV_BGP_ENABLE || m.type == OV_BGP_DISABLE) {
        const auto found = objects.find(object);
        // Cuts off the last word, the old state, and keeps the type: "kSetPeerPair set" becomes
        // "kSetPeerPair on" when enabled.
        const std::string type = found != objects.end() ? found->second.substr(0, found->second.rfind(' ')) : "-";
        objects[object] = type + (m.type == OV_BGP_ENABLE ? " on" : " off");
    } else if (SteeringTypes().count(m.type) == 0) {
        const auto found = objects.find(object);
        // A community list sent for a known route range, for example, leaves the range's entry as
        // it was.
        if (found != objects.end() && AttachedTypes().count(m.type) != 0) return;
        const std::string state = found != objects.end() ? found->second.substr(found->second.find(' ')) : " set";
        objects[object] = TypeText(m.type) + state;
    }
}

// Control frames change the mode or drop a port's objects and get no answer from here. BGP
// messages are read, answered if they ask for something known, then kept and noted. The order of
// the returned frames is the order they are to be sent in.
std::vector<EBGPDaemonStandIn::Bytes> EBGPDaemonStandIn::Handle(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "bgpd port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        // A detach ends what the port configured; the link echoes it.
        if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) m_configured.erase(frame.port);
        if (frame.Code() == OV_MSG_ATTACH) m_mode = frame.Option() == 1 ? LinkMode::kCpf : LinkMode::kOrdinary;
        Note(port + " control " + std::to_string(frame.Code()) + " " + std::to_string(frame.Option()));
        return {};
    }
    if (frame.app != OV_APP_BGP) {
        Note(port + " app " + std::to_string(frame.app) + " ignored");
        return {};
    }
    Message m;
    if (!Read(frame.body, m)) {
        // Shows up to 16 bytes as two digits each, 32 characters and the NUL, which fit in the 40.
        // An empty body leaves the text empty.
        char hex[40] = "";
        for (std::size_t i = 0; i < frame.body.size() && i < 16; ++i) {
            std::snprintf(hex + 2 * i, 3, "%02x", frame.body[i]);
        }
        Note(port + " malformed " + hex);
        return {};
    }
    // The frame header is added back in, so the recorded length is that of the frame on the link
    // and not of the body read here.
    std::string line = port + " " + TypeText(m.type) + " ids " + Dotted(m.ids) + " length " +
                       std::to_string(frame.body.size() + OV_FRAME_HDR_LEN);
    std::vector<Bytes> out;
    switch (m.type) {
    case OV_BGP_GET_SUMMARY_STATS:
        if (Bytes r = SummaryReport(frame.port, frame.body, m); !r.empty()) {
            out.push_back(Frame(frame.port, OV_BGP_REPORT_SUMMARY_STATS, r));
        }
        break;
    case OV_BGP_GET_INTERFACES:
        out.push_back(Frame(frame.port, OV_BGP_REPORT_INTERFACES, InterfacesReport()));
        break;
    case OV_BGP_GET_LEARNED_INFO:
        out = LearnedReports(frame.port, frame.body, m);
        break;
    case OV_BGP_INSTALL_LABELS:
        if (Bytes r = LabelStatus(frame.body, m); !r.empty()) {
            out.push_back(Frame(frame.port, OV_BGP_LABEL_INSTALL_STATUS, r));
        }
        break;
    // Other messages, the global statistics request among them, get no answer and are just kept
    // and noted.
    default:
        break;
    }
    // The interfaces request is not in this list because its report is built whatever the request
    // holds, so it cannot come out empty.
    const bool asks = m.type == OV_BGP_GET_SUMMARY_STATS || m.type == OV_BGP_GET_LEARNED_INFO ||
                      m.type == OV_BGP_INSTALL_LABELS;
    if (asks && out.empty()) line += " short";
    // The type is read back from the finished frames, so the record names what is really sent, one
    // entry per frame.
    for (const Bytes& answer : out) line += " answered " + TypeText(Be16(answer, OV_BGP_OFF_TYPE));
    // Runs after the answer is built and for well-formed messages alone; a malformed one has
    // already returned.
    Keep(frame.port, m);
    Note(line);
    return out;
}

// One line per object, such as "1.1 kSetPeerPair on". Looks the port up with find, so asking about
// a port that sent nothing adds no entry and returns an empty list.
std::vector<std::string> EBGPDaemonStandIn::Configured(uint8_t port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    const auto found = m_configured.find(port);
    if (found == m_configured.end()) return out;
    for (const auto& [object, state] : found->second) out.push_back(object + " " + state);
    return out;
}

// Returns a copy and leaves the record in place, so it can be polled; TakeRecord empties it in the
// same locked step.
std::vector<std::string> EBGPDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EBGPDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

void EBGPDaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

bool InstallBgpdScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::string& state)
{
    // The path is quoted because it becomes part of a shell command, where a space would otherwise
    // split it in two. Without a state file the option is left out altogether.
    const std::string options = state.empty() ? "" : " --state " + ShellQuoted(state);
    return InstallStandInScripts(root, name, binary, port, options, "bgpd");
}

}  // namespace EmProto_Sim
