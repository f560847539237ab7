/*
 * Wraps a multi-value counter (start, step, wrap count, direction) in a mesh that adds a repeat
 * count and a total count, and exposes it as one configurable range of numbers, IP or MAC
 * addresses. Setters do not alter the counter or mesh in place; they build a new one from the old
 * parameters plus the changed one and assign it to m_Range. When the sequence is not a counter
 * inside a mesh, as can happen after loading archived XML, the parameter getters return defaults
 * and the setters do nothing. Text goes in and out according to the value format of the range.
 */
#include "eMVConfigRange.h"

#include <stdexcept>

#include "MVXmlReader.h"
#include "MVXmlWriter.h"
#include "eArchive.h"

typedef MVValueConstants C;

namespace {

MVValue Ipv4Value(const EmProto_EIPAddress& address)
{
    const unsigned char* b = address.GetAddressBytes();
    return MVValue(static_cast<unsigned int>((unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) | (unsigned(b[2]) << 8) |
                                             unsigned(b[3])));
}

MVValue Ipv6Value(const EmProto_EIPAddress& address)
{
    EmProto_eHal::EmProto_Integer16Byte words;
    EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, words);
    return MVValue(ToCompositeUInt(words));
}

MVValue MacValue(const EmProto_EMACAddress& mac)
{
    // Exactly six bytes, whatever an archive held.
    EmProto_EMACAddress six;
    six = mac.GetBlob();
    return MVValue(six.GetBlob().GetData());
}

EmProto_EMACAddress MacOf(const MVValue& value)
{
    // Converts by way of text: the value is formatted as a MAC and the address is built from that
    // string.
    return EmProto_EMACAddress(value.Format(C::kMac).c_str());
}

EmProto_EIPAddress AddressOf(const MVValue& value, MVValueConstants::MultiValueFormat format)
{
    EmProto_EIPAddress address;
    address.FromString(value.Format(format));
    return address;
}

// The archived XML comes from the host: text that does not parse, or that
// names something the reader does not know, gives the invalid sequence like
// any other sequence that is not a range.
MVValueSequence ReadMultiValueXml(const std::string& xml)
{
    try {
        return MVUtils::GetMultivalueFromBlob_ovml(xml.data(), static_cast<unsigned int>(xml.size()));
    } catch (const std::exception&) {
        return MVValueSequence();
    }
}

void Empty(std::stringstream& out)
{
    // Both calls are needed: str() drops the text but leaves the error state, and clear() resets
    // the state but not the text. Neither touches formatting flags, so a std::hex set earlier
    // stays in force.
    out.str(std::string());
    out.clear();
}

}  // namespace

MVUtils::CompositeUInt<unsigned long long> ToCompositeUInt(const EmProto_eHal::EmProto_Integer16Byte& value)
{
    return MVUtils::CompositeUInt<unsigned long long>(value.High64(), value.Low64());
}

bool ParseUnsignedDecimal(const std::string& text, MVINDEX& out)
{
    std::istringstream in(text);
    MVINDEX number = 0;
    // On failure, which includes a number too large for the type, out keeps its old value. Parsing
    // stops at the first character that does not fit, so "12abc" gives 12.
    if (!(in >> number)) return false;
    out = number;
    return true;
}

MVValue MVConfigRange::MakeValue(unsigned long long number, int length)
{
    // 128-bit values need the composite integer type; other widths are passed to MVValue along
    // with their length.
    if (length == 128) return MVValue(MVUtils::CompositeUInt<unsigned long long>(number));
    return MVValue(number, length);
}

// The length argument matters only for decimal and hex ranges; the other handled formats set their
// own. Decimal and hex ranges start at 1 with step 0, so they stay constant until a step is set.
// An unhandled format returns early and leaves m_Range as default-constructed.
MVConfigRange::MVConfigRange(MultiValueFormat format, int length, MVINDEX count)
{
    MVValue start;
    MVValue step;
    int rangeLength = length;
    switch (format) {
    case C::kIpv4:
        start = step = MVValue(0u);
        rangeLength = 32;
        break;
    case C::kIpv6:
        start = step = MVValue(MVUtils::CompositeUInt<unsigned long long>());
        rangeLength = 128;
        break;
    case C::kDecimal:
    case C::kHex:
        // Decimal accepts 32 or 64 bits; hex also accepts 48. Anything else throws before the
        // range is built.
        if (format == C::kDecimal ? (length != 32 && length != 64) : (length != 32 && length != 48 && length != 64)) {
            throw std::invalid_argument(format == C::kDecimal ? kDecimalLengthError : kHexLengthError);
        }
        // A 32-bit range keeps only the low half of the count: 0x100000005 becomes 5.
        if (length == 32) count &= 0xFFFFFFFFull;
        start = MakeValue(1, length);
        step = MakeValue(0, length);
        break;
    case C::kMac: {
        const unsigned char zero[6] = {};
        start = step = MVValue(zero);
        rangeLength = 48;
        break;
    }
    case C::kString:
        start = step = MVValue::CreateStringValue(std::string());
        rangeLength = 32;
        break;
    default: return;
    }
    // A wrap count of 0 has no values to wrap over (a count whose low 32
    // bits are all zero comes here for 32-bit ranges).
    if (count == 0) count = 1;
    // The new range counts upwards, gives each value once before stepping and has a total count of
    // 1.
    m_Range = MVMesh(MVCounter(format, start, step, count, std::string(), true, rangeLength), 1, 1);
}

// Null when the sequence is not a mesh. The result describes the current m_Range, so fetch it
// again after a setter has assigned a new one.
const MVInternals::MVMeshStorage* MVConfigRange::Mesh() const
{
    return dynamic_cast<const MVInternals::MVMeshStorage*>(m_Range.GetStorage());
}

const MVInternals::MVCounterStorage* MVConfigRange::Counter() const
{
    const MVInternals::MVMeshStorage* mesh = Mesh();
    // Null both when there is no mesh and when the mesh wraps something other than a counter. The
    // other methods use this as their test for a real range, and a non-null result also means that
    // Mesh() is non-null.
    return mesh ? dynamic_cast<const MVInternals::MVCounterStorage*>(mesh->GetInner().GetStorage()) : nullptr;
}

// Makes a new counter from the four given parameters and takes everything else from the current
// range: value format and length from the old counter, repeat and total from the old mesh. Callers
// therefore pass the current value of each parameter they do not mean to change.
void MVConfigRange::Rebuild(const MVValue& start, const MVValue& step, MVINDEX wrap, bool increment)
{
    const MVInternals::MVMeshStorage* mesh = Mesh();
    const MVInternals::MVCounterStorage* counter = Counter();
    if (counter == nullptr) return;
    const MVCounter inner(counter->GetValueFormat(), start, step, wrap, std::string(), increment,
                          counter->GetValueLength());
    m_Range = MVMesh(inner, mesh->GetCountBetweenSteps(), mesh->GetTotalCount());
}

void MVConfigRange::SerializeOut(EmProto_EArchive& ar) const
{
    std::ostringstream xml;
    MVXmlAdapters::ostreamMVXmlWriter writer(xml);
    MVXml::WriteToXml(m_Range, writer);
    ar << kVersion;
    // The sequence travels as one XML string after the version number, and SerializeIn reads the
    // two in that order.
    ar << xml.str();
}

void MVConfigRange::SerializeIn(EmProto_EArchive& ar)
{
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("MVConfigRange::SerializeIn");
    }
    std::string xml;
    ar >> xml;
    m_Range = MVMesh(ReadMultiValueXml(xml));
}

// ---- parameters -------------------------------------------------------------

MVValue MVConfigRange::GetRangeStart() const
{
    const MVInternals::MVCounterStorage* counter = Counter();
    return counter ? counter->GetStart() : MVValue();
}

MVValue MVConfigRange::GetRangeStep() const
{
    const MVInternals::MVCounterStorage* counter = Counter();
    return counter ? counter->GetStep() : MVValue();
}

void MVConfigRange::RequireFormat(MultiValueFormat format, const char* requirement) const
{
    // The typed accessors call this first, so asking for a MAC from an IPv4 range throws instead
    // of converting the value. The requirement text becomes the exception message.
    if (m_Range.GetValueFormat() != format) throw std::logic_error(requirement);
}

// The message is built from the enumerator name by stringizing, so kind must be written exactly as
// in MVValueConstants.
#define EMPROTO_REQUIRE_FORMAT(kind) \
    RequireFormat(C::kind, "m_Range.GetValueFormat() == MVValueConstants::" #kind)

EmProto_EMACAddress MVConfigRange::GetRangeStartAsMac() const
{
    EMPROTO_REQUIRE_FORMAT(kMac);
    return MacOf(GetRangeStart());
}

EmProto_EMACAddress MVConfigRange::GetRangeStepAsMac() const
{
    EMPROTO_REQUIRE_FORMAT(kMac);
    return MacOf(GetRangeStep());
}

EmProto_EMACAddress MVConfigRange::GetValueAsMac(MVINDEX index) const
{
    EMPROTO_REQUIRE_FORMAT(kMac);
    return MacOf(GetValue(index));
}

#undef EMPROTO_REQUIRE_FORMAT
// Takes the message text separately because it is spelled kIPv4 or kIPv6, while the enumerators
// are kIpv4 and kIpv6.
#define EMPROTO_REQUIRE_IP(kind, text) RequireFormat(C::kind, "m_Range.GetValueFormat() == MVValueConstants::" text)

EmProto_EIPAddress MVConfigRange::GetRangeStartAsIpv4() const
{
    EMPROTO_REQUIRE_IP(kIpv4, "kIPv4");
    return AddressOf(GetRangeStart(), C::kIpv4);
}

EmProto_EIPAddress MVConfigRange::GetRangeStepAsIpv4() const
{
    EMPROTO_REQUIRE_IP(kIpv4, "kIPv4");
    return AddressOf(GetRangeStep(), C::kIpv4);
}

EmProto_EIPAddress MVConfigRange::GetValueAsIpv4(MVINDEX index) const
{
    EMPROTO_REQUIRE_IP(kIpv4, "kIPv4");
    return AddressOf(GetValue(index), C::kIpv4);
}

EmProto_EIPAddress MVConfigRange::GetRangeStartAsIpv6() const
{
    EMPROTO_REQUIRE_IP(kIpv6, "kIPv6");
    return AddressOf(GetRangeStart(), C::kIpv6);
}

EmProto_EIPAddress MVConfigRange::GetRangeStepAsIpv6() const
{
    EMPROTO_REQUIRE_IP(kIpv6, "kIPv6");
    return AddressOf(GetRangeStep(), C::kIpv6);
}

EmProto_EIPAddress MVConfigRange::GetValueAsIpv6(MVINDEX index) const
{
    EMPROTO_REQUIRE_IP(kIpv6, "kIPv6");
    return AddressOf(GetValue(index), C::kIpv6);
}

#undef EMPROTO_REQUIRE_IP

void MVConfigRange::SetRangeStart(const MVValue& start)
{
    if (const MVInternals::MVCounterStorage* c = Counter())
        Rebuild(start, c->GetStep(), c->GetCount(), c->IsIncrement());
}

void MVConfigRange::SetRangeStep(const MVValue& step)
{
    if (const MVInternals::MVCounterStorage* c = Counter())
        Rebuild(c->GetStart(), step, c->GetCount(), c->IsIncrement());
}

MVINDEX MVConfigRange::GetRangeRepeat() const
{
    // Zero stands for "no counter". SetRangeRepeat refuses 0, so it cannot store a repeat that
    // looks like this.
    return Counter() ? Mesh()->GetCountBetweenSteps() : 0;
}

void MVConfigRange::SetRangeRepeat(MVINDEX repeat)
{
    if (repeat == 0 || Counter() == nullptr) return;
    // Reuses the inner counter as it is, since repeat and total belong to the mesh; no Rebuild is
    // needed.
    m_Range = MVMesh(Mesh()->GetInner(), repeat, Mesh()->GetTotalCount());
}

MVINDEX MVConfigRange::GetRangeWrap() const
{
    const MVInternals::MVCounterStorage* c = Counter();
    if (c == nullptr) return 0;
    // Only 32-bit decimal ranges report the low half of the count, so a wrap of 0x100000005 set
    // through SetRangeWrap reads back as 5. A 32-bit hex range reports the full count.
    if (c->GetValueFormat() == C::kDecimal && c->GetValueLength() == 32) return c->GetCount() & 0xFFFFFFFFull;
    return c->GetCount();
}

void MVConfigRange::SetRangeWrap(MVINDEX wrap)
{
    // A wrap of 0 is ignored and the previous count stays, matching the constructor, which never
    // builds a counter with 0.
    if (wrap == 0) return;
    if (const MVInternals::MVCounterStorage* c = Counter()) Rebuild(c->GetStart(), c->GetStep(), wrap, c->IsIncrement());
}

bool MVConfigRange::GetRangeIncrementType() const
{
    const MVInternals::MVCounterStorage* c = Counter();
    return c ? c->IsIncrement() : true;
}

void MVConfigRange::SetRangeIncrementType(bool increment)
{
    if (const MVInternals::MVCounterStorage* c = Counter()) Rebuild(c->GetStart(), c->GetStep(), c->GetCount(), increment);
}

MVINDEX MVConfigRange::GetTotalCount() const
{
    return Counter() ? Mesh()->GetTotalCount() : 0;
}

void MVConfigRange::SetTotalCount(MVINDEX total)
{
    if (Counter() == nullptr) return;
    m_Range = MVMesh(Mesh()->GetInner(), Mesh()->GetCountBetweenSteps(), total);
}

// ---- checks -----------------------------------------------------------------

bool MVConfigRange::ValidateMinMax(const MVValue& min, const MVValue& max) const
{
    // Compares just two values with the limits: the first, and the one at the last index before
    // the sequence starts over. Values between them are not looked at. Limits given in the wrong
    // order fail at once.
    if (!min.LessThanOrEqual(max)) return false;
    const MVINDEX wrap = GetRangeWrap();
    const MVINDEX total = GetTotalCount();
    const MVINDEX repeat = GetRangeRepeat();
    const MVValue first = GetRangeStart();
    // If the total does not exceed the wrap count, the last value is simply the final one: total 5
    // with wrap 10 gives index 4.
    MVINDEX lastIndex = total - 1;
    if (total > wrap) {
        // With repeats, one full cycle takes repeat * wrap indices. Repeat 3, wrap 10 and total
        // 100 give index 29; with total 20 the cycle is never completed, so index 19 stays.
        if (repeat > 1 && repeat * wrap < total) {
            lastIndex = repeat * wrap - 1;
        } else if (repeat <= 1) {
            // Without repeats the cycle is as long as the wrap count: wrap 10 and total 100 give
            // index 9.
            lastIndex = wrap - 1;
        }
    }
    const MVValue last = GetValue(lastIndex);
    return min.LessThanOrEqual(first) && min.LessThanOrEqual(last) && first.LessThanOrEqual(max) &&
           last.LessThanOrEqual(max);
}

bool MVConfigRange::ValidateMinMax(int format, const MVValue& min, const MVValue& max, bool skip) const
{
    // Only decimal ranges are checked here; for other formats, or when skip is set, the answer is
    // true without comparing anything.
    if (skip || format != C::kDecimal) return true;
    return ValidateMinMax(min, max);
}

bool MVConfigRange::ValidateMinMax(MVINDEX min, MVINDEX max) const
{
    const int length = GetValueLength();
    // Both limits are built with the value length of the range, so they are compared at the same
    // width as its values.
    return ValidateMinMax(MakeValue(min, length), MakeValue(max, length));
}

// ---- text -------------------------------------------------------------------

void MVConfigRange::WriteHex(const MVValue& value, std::stringstream& out, int length)
{
    // The length is checked before the stream is emptied, so a throw leaves the earlier text in
    // place. A 128-bit value is refused here.
    if (length != 32 && length != 48 && length != 64) throw std::invalid_argument(kHexLengthError);
    Empty(out);
    // No prefix and no padding: 255 is written as "FF" at each accepted length.
    out << std::hex << std::uppercase << std::noshowbase;
    if (length == 32) {
        out << value.GetAsUint32();
    } else {
        out << value.GetAsUint64();
    }
}

// Appends to the stream, except for hex: WriteHex empties it first, so text written before the
// call is lost in that format.
void MVConfigRange::WriteInFormat(const MVValue& value, std::stringstream& out) const
{
    switch (GetValueFormat()) {
    case C::kIpv4: out << AddressOf(value, C::kIpv4).ToString(); break;
    case C::kIpv6: out << AddressOf(value, C::kIpv6).ToString(); break;
    case C::kDecimal:
        // Set explicitly because a reused stream may still be in hex mode after WriteHex.
        out << std::dec;
        if (GetValueLength() == 64) {
            out << value.GetAsUint64();
        } else {
            out << value.GetAsUint32();
        }
        break;
    case C::kHex: WriteHex(value, out, GetValueLength()); break;
    case C::kMac: out << MacOf(value).ToString(); break;
    default: throw std::runtime_error(kFormatNotImplemented);
    }
}

void MVConfigRange::WriteValue(MVINDEX index, std::stringstream& out) const
{
    Empty(out);
    WriteInFormat(GetValue(index), out);
}

std::string MVConfigRange::GetValueAsHexString(MVINDEX index) const
{
    std::stringstream out;
    WriteValueHex(index, out);
    return out.str();
}

// Mode 1 writes start and step in hex; any other mode uses the range's own format. The parts are
// joined by commas without spaces, as in "startValue = 5,stepValue = 1,repeatCount = 1,wrapCount =
// 10,incrementMode = increment".
void MVConfigRange::ToString(std::string& out, int prefixLength, int mode, bool withPrefix) const
{
    std::stringstream start;
    std::stringstream step;
    if (mode == 1) {
        WriteRangeStartHex(start);
        WriteRangeStepHex(step);
    } else {
        WriteRangeStart(start);
        WriteRangeStep(step);
    }
    std::string startText = start.str();
    // The prefix length is added to the start value alone, and only for IPv4. It comes from the
    // caller, as the range does not store one.
    if (withPrefix && GetValueFormat() == C::kIpv4) {
        startText += '/';
        startText += std::to_string(prefixLength);
    }
    out = "startValue = " + startText + "," + "stepValue = " + step.str() + "," +
          "repeatCount = " + std::to_string(GetRangeRepeat()) + "," + "wrapCount = " + std::to_string(GetRangeWrap()) +
          "," + "incrementMode = " + (GetRangeIncrementType() ? "increment" : "decrement");
}

// Returns false and leaves out unchanged when the text does not parse. A format without a parser,
// such as kString, throws instead, so the two string setters can throw too.
bool MVConfigRange::ParseInFormat(const std::string& text, MVValue& out) const
{
    switch (GetValueFormat()) {
    case C::kIpv4:
    case C::kIpv6: {
        EmProto_EIPAddress address;
        if (!address.FromString(text)) return false;
        out = GetValueFormat() == C::kIpv4 ? Ipv4Value(address) : Ipv6Value(address);
        return true;
    }
    case C::kDecimal: {
        MVINDEX number = 0;
        if (!ParseUnsignedDecimal(text, number)) return false;
        out = MakeValue(number, GetValueLength());
        return true;
    }
    case C::kHex: {
        std::istringstream in(text);
        unsigned long long number = 0;
        // Takes digits with or without a 0x prefix and stops at the first character that is not a
        // hex digit: "FFzz" gives 255.
        if (!(in >> std::hex >> number)) return false;
        out = MakeValue(number, GetValueLength());
        return true;
    }
    case C::kMac: {
        EmProto_EMACAddress mac;
        if (!mac.FromString(text.c_str())) return false;
        out = MacValue(mac);
        return true;
    }
    default: throw std::runtime_error(kFormatNotImplemented);
    }
}

void MVConfigRange::SetRangeStartFromString(const std::string& text)
{
    MVValue value;
    // Text that does not parse leaves the range as it was, and the caller gets no sign of it. The
    // hex setters below report this through their result.
    if (ParseInFormat(text, value)) SetRangeStart(value);
}

void MVConfigRange::SetRangeStepFromString(const std::string& text)
{
    MVValue value;
    if (ParseInFormat(text, value)) SetRangeStep(value);
}

// Reads the text as one hex number whatever the format of the range, and gives it the range's
// value length. The number must fit in 64 bits, even for a 128-bit range. True means that the text
// was parsed; without a counter, SetRangeStart still changes nothing.
bool MVConfigRange::SetRangeStartFromHex(const std::string& text)
{
    std::istringstream in(text);
    unsigned long long number = 0;
    if (!(in >> std::hex >> number)) return false;
    SetRangeStart(MakeValue(number, GetValueLength()));
    return true;
}

// Follows the same rules as SetRangeStartFromHex, so the text "10" sets a step of 16.
bool MVConfigRange::SetRangeStepFromHex(const std::string& text)
{
    std::istringstream in(text);
    unsigned long long number = 0;
    if (!(in >> std::hex >> number)) return false;
    SetRangeStep(MakeValue(number, GetValueLength()));
    return true;
}
