// Reading multivalue elements into sequences, and the reader over ovml trees.
#include "MVXmlReader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "MVArray.h"
#include "MVCounter.h"
#include "MVIdMap.h"
#include "MVLimit.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVMinMaxFilter.h"
#include "MVNest.h"
#include "MVRandom.h"
#include "MVRandomNoDups.h"
#include "MVStrFormat.h"
#include "MVSubset.h"
#include "ovml.h"

namespace MVXml {

typedef MVUtils::CompositeUInt<unsigned long long> UInt128;

namespace {

// Room reserved up front for an array's announced count; a larger array
// still grows as its elements are read.
constexpr int kMaxReserved = 4096;

// A null first argument matches nothing, so a missing attribute or tag name can be passed straight
// in. The second argument must not be null.
bool Is(const char* a, const char* b)
{
    return a && std::strcmp(a, b) == 0;
}

// An element without text reads as the empty string, so the parsing calls below do not receive
// null.
const char* Text(MVXmlReader& reader)
{
    const char* t = reader.GetText();
    return t ? t : "";
}

// Reads from the element that is current, so it must be called before a walk over the children
// starts or after it has ended. The tag is tested for null because adding a null pointer to a
// std::string is undefined.
const char* Required(MVXmlReader& reader, const char* name)
{
    const char* v = reader.GetAttribute(name);
    if (!v) {
        const char* tag = reader.GetTagName();
        throw MVError(std::string("Missing attribute '") + name + "' of element '" + (tag ? tag : "") + "'");
    }
    return v;
}

// The caller supplies both the text and the attribute name, and the name serves only the message.
// That lets ParseCounter use this for an element's text as well.
MVINDEX Index(MVXmlReader& reader, const char* name, const char* text)
{
    bool ok = true;
    const MVINDEX v = ParseDecimal<MVINDEX>(text, &ok);
    if (!ok) {
        const char* tag = reader.GetTagName();
        throw MVError(std::string("Invalid number in '") + name + "' of element '" + (tag ? tag : "") + "'");
    }
    return v;
}

MVINDEX RequiredIndex(MVXmlReader& reader, const char* name)
{
    return Index(reader, name, Required(reader, name));
}

// Calls f with every child element current in turn.
template <typename F>
void ForEachChild(MVXmlReader& reader, F f)
{
    // f may start a walk of its own, as long as it finishes it, because the reader holds a single
    // walk state for the innermost level. If f throws, ChildrenEnd is skipped and the reader stays
    // on the inner level, so it must not be used further.
    reader.ChildrenStart();
    while (reader.ChildrenNext()) f();
    reader.ChildrenEnd();
}

// The first child element read as a bare generator; the bad sequence when
// there is none.
MVValueSequence FirstGenerator(MVXmlReader& reader, MultiValueFormat format, int length)
{
    MVValueSequence s;
    reader.ChildrenStart();
    if (reader.ChildrenNext()) s = ParseGenerator(reader, format, length);
    // Needed even though the walk stops after one child: it brings the reader back to the parent.
    // Further children are not read.
    reader.ChildrenEnd();
    return s;
}

MVValueSequence ParseSubset(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const MVINDEX offset = RequiredIndex(reader, "offset");
    const MVINDEX step = RequiredIndex(reader, "step");
    const MVINDEX countPerStep = RequiredIndex(reader, "countPerStep");
    return MVSubset(FirstGenerator(reader, format, length), offset, step, countPerStep);
}

MVValueSequence ParseRandomNoDups(MVXmlReader& reader, MultiValueFormat format, int length)
{
    // The seed is read as an index and then narrowed to unsigned int, so higher bits of a larger
    // number are dropped.
    const unsigned int seed = static_cast<unsigned int>(RequiredIndex(reader, "seed"));
    const MVINDEX start = RequiredIndex(reader, "start");
    const MVINDEX count = RequiredIndex(reader, "count");
    MVINDEX stride = 1;
    // An explicit stride wins, and reverseDirection is looked at only when there is none. Without
    // either the stride stays 1.
    if (const char* s = reader.GetAttribute("stride")) {
        stride = Index(reader, "stride", s);
    } else if (const char* r = reader.GetAttribute("reverseDirection")) {
        // Only the first letter counts, in either case. A stride with all 64 bits set acts as
        // minus one in unsigned arithmetic, since adding it wraps around to the number before.
        if (r[0] == 'T' || r[0] == 't') stride = ~0ull;
    }
    const char* id = reader.GetAttribute("id");
    const std::string idText = id ? id : "";
    // A value whose element is missing stays a default MVValue and is passed on like that. If a
    // name occurs twice, the later element replaces the earlier one.
    MVValue min, max, step;
    ForEachChild(reader, [&] {
        if (!Is(reader.GetTagName(), "value")) return;
        const char* name = reader.GetAttribute("name");
        if (Is(name, "minValue")) min = ParseValue(Text(reader), format, length);
        if (Is(name, "maxValue")) max = ParseValue(Text(reader), format, length);
        if (Is(name, "stepValue")) step = ParseValue(Text(reader), format, length);
    });
    return MVRandomNoDups(min, max, step, seed, start, count, stride, idText, format, length);
}

template <typename T>
MVValueSequence ReadNative(MVXmlReader& reader, MultiValueFormat format, int length, const std::string& id,
                           int count, void (*decode)(const char*, std::vector<T>&))
{
    std::vector<T> numbers;
    // The announced count is just a hint for the reservation, held between 0 and 4096, so a
    // negative or huge count cannot cause a bad or enormous allocation. The length of the array
    // comes from the numbers decoded.
    numbers.reserve(size_t(std::min(std::max(count, 0), kMaxReserved)));
    // Every child element is one chunk that appends to the same vector. Decoding starts fresh for
    // each chunk, so a number cannot run across two of them.
    ForEachChild(reader, [&] { decode(Text(reader), numbers); });
    return MVArray(format, id, numbers, length);
}

// The order of the standard base-64 alphabet. The padding sign '=' is not part of it and gives -1,
// which DecodeNative turns into an exception.
int DigitOf(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Base-64 digits most significant first; a comma or the kind's full width
// of digits ends a number, and an unfinished number at the end counts.
template <typename T>
void DecodeNative(const char* text, std::vector<T>& out, int fullWidth)
{
    if (!text) return;
    T v = T();
    int digits = 0;
    for (const char* p = text; *p; ++p) {
        // A comma ends a number even if no digit came before it, so an empty place reads as 0.
        // "BA,C" gives 1 * 64 + 0 = 64 and then 2.
        if (*p == ',') {
            out.push_back(v);
            v = T();
            digits = 0;
            continue;
        }
        const int d = DigitOf(*p);
        if (d < 0) throw MVError("Invalid character in MVArray chunk");
        // Each digit brings 6 bits and T is unsigned, so bits beyond its width fall off at the
        // top. Six digits carry 36 bits, of which a 32-bit number keeps the lower 32.
        v = (v << 6) | T(static_cast<unsigned int>(d));
        // A number of full width needs no comma after it. Writing one anyway would add an extra 0,
        // because the count of digits has already started again.
        if (++digits == fullWidth) {
            out.push_back(v);
            v = T();
            digits = 0;
        }
    }
    if (digits > 0) out.push_back(v);
}

}  // namespace

void DecodeNative32(const char* text, std::vector<unsigned int>& out)
{
    // The width is the number of 6-bit digits that cover the type: 6 for 32 bits, and 11 and 22
    // for 64 and 128 bits below. A wrong width would shift the borders of all numbers written
    // without a comma.
    DecodeNative<unsigned int>(text, out, 6);
}

void DecodeNative64(const char* text, std::vector<unsigned long long>& out)
{
    DecodeNative<unsigned long long>(text, out, 11);
}

void DecodeNative128(const char* text, std::vector<UInt128>& out)
{
    DecodeNative<UInt128>(text, out, 22);
}

// Bits travel packed in 32-bit words, lowest bit first. Unlike the numeric encodings, the count
// matters here, because the last word may be only partly used.
template <>
MVValueSequence ParseArrayNativeEncoded<bool>(MVXmlReader& reader, MultiValueFormat format, int length,
                                              std::string id, int count)
{
    std::vector<unsigned int> words;
    ForEachChild(reader, [&] { DecodeNative32(Text(reader), words); });
    // A count of 40 gives a tail of 8: the first word supplies 32 bits and the second 8. A tail of
    // 0 means that the last word is used in full, which also holds when no count was given.
    const int tail = count > 0 ? count % 32 : 0;
    std::vector<bool> bits;
    bits.reserve(size_t(std::min(std::max(count, 0), kMaxReserved)));
    for (size_t k = 0; k < words.size(); ++k) {
        // The tail shortens the last word present. The count is not compared with the number of
        // words, so the data decides how many full words are read.
        const int n = k + 1 == words.size() && tail != 0 ? tail : 32;
        for (int j = 0; j < n; ++j) bits.push_back(((words[k] >> j) & 1u) != 0);
    }
    return MVArray(format, id, bits, length);
}

MVValueSequence ParseMultiValue(MVXmlReader& reader)
{
    // A different element gives the bad sequence without an exception, while a multiValue element
    // that lacks its format or length throws from Required.
    if (!Is(reader.GetTagName(), "multiValue")) return MVValueSequence();
    const MultiValueFormat format = GetFormatValue(Required(reader, "format"));
    const int length = ParseSignedInt(Required(reader, "length"));
    // Format and length are handed down to the generators below this element. A nested multiValue
    // reads its own pair instead.
    return FirstGenerator(reader, format, length);
}

// Chooses the parser by tag name, and the parsers of composite generators call back here for their
// children, so nesting follows the element tree. An unknown tag gives the bad sequence rather than
// an exception; a new generator kind needs its line here to be read.
MVValueSequence ParseGenerator(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const char* name = reader.GetTagName();
    if (Is(name, "counter")) return ParseCounter(reader, format, length);
    if (Is(name, "mesh")) return ParseMesh(reader, format, length);
    if (Is(name, "list")) return ParseList(reader, format, length);
    if (Is(name, "nest")) return ParseNest(reader, format, length);
    if (Is(name, "array")) return ParseArray(reader, format, length);
    if (Is(name, "limit")) return ParseLimit(reader, format, length);
    if (Is(name, "subset")) return ParseSubset(reader, format, length);
    if (Is(name, "idmap")) return ParseIdMap(reader, format, length);
    if (Is(name, "strFormat")) return ParseStrFormat(reader, format, length);
    if (Is(name, "random")) return ParseRandom(reader, format, length);
    if (Is(name, "randomNoDups")) return ParseRandomNoDups(reader, format, length);
    if (Is(name, "minmax")) return ParseMinMax(reader, format, length);
    return MVValueSequence();
}

MVValueSequence ParseCounter(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const std::string id = Required(reader, "id");
    MVValue start, step;
    // Without a stepCount element the counter has one step.
    MVINDEX count = 1;
    bool increment = true;
    ForEachChild(reader, [&] {
        const char* name = reader.GetAttribute("name");
        if (Is(name, "startValue")) start = ParseValue(Text(reader), format, length);
        if (Is(name, "stepValue")) step = ParseValue(Text(reader), format, length);
        if (Is(name, "stepCount")) count = Index(reader, "stepCount", Text(reader));
        // The comparison is exact, so "true" or "1" count as false. The default of true holds only
        // when the element is missing altogether.
        if (Is(name, "increment")) increment = Is(Text(reader), "True");
    });
    return MVCounter(format, start, step, count, id, increment, length);
}

MVValueSequence ParseMesh(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const MVINDEX c = RequiredIndex(reader, "countBetweenSteps");
    const MVINDEX total = RequiredIndex(reader, "totalCount");
    return MVMesh(FirstGenerator(reader, format, length), c, total);
}

MVValueSequence ParseList(MVXmlReader& reader, MultiValueFormat format, int length)
{
    MVListBuilder builder;
    // A child with an unknown tag is not skipped: its bad sequence goes to the builder like the
    // others.
    ForEachChild(reader, [&] { builder.Add(ParseGenerator(reader, format, length)); });
    return builder.GetAsList();
}

MVValueSequence ParseNest(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const char* ids = reader.GetAttribute("idsFrom");
    // -1 stands for a missing idsFrom and is passed on to MVNest as it is.
    const int idsFrom = ids ? ParseSignedInt(ids) : -1;
    std::vector<MVValueSequence> sequences;
    ForEachChild(reader, [&] { sequences.push_back(ParseGenerator(reader, format, length)); });
    return MVNest(sequences, idsFrom);
}

MVValueSequence ParseArray(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const std::string id = Required(reader, "id");
    // The count is optional, but one that is present and malformed throws instead of falling back
    // to 0.
    int count = 0;
    if (const char* c = reader.GetAttribute("count")) {
        bool ok = true;
        count = ParseDecimal<int>(c, &ok);
        if (!ok) throw MVError("Invalid number in 'count' of element 'array'");
    }
    const char* encoding = reader.GetAttribute("encoding");
    // Without an encoding, each child element holds one value as text in the outer format. With
    // one, the children hold chunks of packed numbers and the text format is not used for reading
    // them.
    if (!encoding) {
        std::vector<MVValue> values;
        values.reserve(size_t(std::min(std::max(count, 0), kMaxReserved)));
        ForEachChild(reader, [&] { values.push_back(ParseValue(Text(reader), format, length)); });
        return MVArray(format, id, values, length);
    }
    if (Is(encoding, "n32b64wc")) return ReadNative<unsigned int>(reader, format, length, id, count, DecodeNative32);
    if (Is(encoding, "n64b64wc"))
        return ReadNative<unsigned long long>(reader, format, length, id, count, DecodeNative64);
    if (Is(encoding, "n128b64wc")) return ReadNative<UInt128>(reader, format, length, id, count, DecodeNative128);
    if (Is(encoding, "bool32b64wc")) return ParseArrayNativeEncoded<bool>(reader, format, length, id, count);
    // An unknown encoding must not be ignored: the chunks cannot be read without knowing their
    // layout, and an empty array would hide the loss.
    throw MVError("Unknown MVArray encoding");
}

MVValueSequence ParseLimit(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const MVINDEX start = RequiredIndex(reader, "start");
    const MVINDEX count = RequiredIndex(reader, "count");
    return MVLimit(FirstGenerator(reader, format, length), start, count);
}

MVValueSequence ParseStrFormat(MVXmlReader& reader, MultiValueFormat format, int length)
{
    // This attribute is the pattern of the string and has nothing to do with the format parameter,
    // which describes the resulting value.
    const std::string pattern = Required(reader, "format");
    MVValue value;
    std::vector<MVValueFormatOptions> options;
    std::vector<MVValueSequence> sequences;
    // Options and sequences go into two separate lists, each in document order. How the two kinds
    // are mixed among the children does not matter, but the order within a kind does.
    ForEachChild(reader, [&] {
        const char* tag = reader.GetTagName();
        if (Is(tag, "value")) {
            value = ParseValue(Text(reader), format, length);
        } else if (Is(tag, "valueFormatOptions")) {
            MVValueFormatOptions o;
            o.leadingZeros = ParseSignedInt(reader.GetAttribute("leadingZeros"));
            options.push_back(o);
        } else if (Is(tag, "multiValue")) {
            sequences.push_back(ParseMultiValue(reader));
        }
    });
    return MVStrFormat(pattern, options, sequences, value, length, format);
}

MVValueSequence ParseIdMap(MVXmlReader& reader, MultiValueFormat format, int length)
{
    MVValueSequence values, ids;
    ForEachChild(reader, [&] {
        const char* tag = reader.GetTagName();
        // The values and ids elements are wrappers, so the generator is one level further down,
        // which is why FirstGenerator and not ParseGenerator is called. If a wrapper is missing,
        // MVIdMap receives the bad sequence for it.
        if (Is(tag, "values")) values = FirstGenerator(reader, format, length);
        if (Is(tag, "ids")) ids = FirstGenerator(reader, format, length);
    });
    return MVIdMap(values, ids);
}

MVValueSequence ParseRandom(MVXmlReader& reader, MultiValueFormat format, int length)
{
    const std::string id = Required(reader, "id");
    const unsigned int seed = static_cast<unsigned int>(RequiredIndex(reader, "seed"));
    MVValue fixedBits, mask;
    // The nested multiValue is optional; without it the bad sequence goes to MVRandom.
    MVValueSequence inner;
    ForEachChild(reader, [&] {
        const char* tag = reader.GetTagName();
        if (Is(tag, "value")) {
            const char* name = reader.GetAttribute("name");
            if (Is(name, "fixedBits")) fixedBits = ParseValue(Text(reader), format, length);
            if (Is(name, "mask")) mask = ParseValue(Text(reader), format, length);
        } else if (Is(tag, "multiValue")) {
            inner = ParseMultiValue(reader);
        }
    });
    return MVRandom(fixedBits, mask, seed, id, inner, format, length);
}

MVValueSequence ParseMinMax(MVXmlReader& reader, MultiValueFormat format, int length)
{
    // Just the text "1" switches rollover on. A missing attribute is null, which Is treats as no
    // match, so it means false.
    const bool rollover = Is(reader.GetAttribute("rollover"), "1");
    MVValue min, max;
    MVValueSequence inner;
    ForEachChild(reader, [&] {
        const char* tag = reader.GetTagName();
        if (Is(tag, "value")) {
            const char* name = reader.GetAttribute("name");
            if (Is(name, "minValue")) min = ParseValue(Text(reader), format, length);
            if (Is(name, "maxValue")) max = ParseValue(Text(reader), format, length);
        } else if (Is(tag, "multiValue")) {
            inner = ParseMultiValue(reader);
        }
    });
    return MVMinMaxFilter(inner, min, max, rollover);
}

}  // namespace MVXml

namespace MVXmlAdapters {

namespace {

// Steps over text and other nodes between elements, such as the whitespace of indented XML. It
// starts with the given node itself and accepts null, so it works on an empty content list.
const ovml_content* FirstElement(const ovml_content* node)
{
    while (node && ovml_cont_type(node) != OVML_ELEMENT) node = ovml_cont_next(node);
    return node;
}

}  // namespace

// Keeps a plain pointer into the tree and copies nothing, so the tree must outlive the reader and
// the names and texts obtained through it.
ovmlMVXmlReader::ovmlMVXmlReader(const ovml_content* element) : m_stack{}, m_depth(0), m_walk(kNormal)
{
    m_stack[0] = element;
}

const char* ovmlMVXmlReader::GetAttribute(const char* name)
{
    for (const ovml_attribute* a = ovml_elem_attributes(m_stack[m_depth]); a; a = ovml_attr_next(a))
        if (std::strcmp(ovml_attr_name(a), name) == 0) return ovml_attr_value(a);
    return nullptr;
}

// Walks the attributes twice, first to size the arrays and then to fill them at matching
// positions. The caller must return both arrays through DoneWithAttributes.
void ovmlMVXmlReader::GetAttributes(const char**& names, const char**& values, int& count)
{
    count = 0;
    for (const ovml_attribute* a = ovml_elem_attributes(m_stack[m_depth]); a; a = ovml_attr_next(a)) ++count;
    names = new const char*[size_t(count)];
    values = new const char*[size_t(count)];
    int i = 0;
    for (const ovml_attribute* a = ovml_elem_attributes(m_stack[m_depth]); a; a = ovml_attr_next(a), ++i) {
        names[i] = ovml_attr_name(a);
        values[i] = ovml_attr_value(a);
    }
}

void ovmlMVXmlReader::DoneWithAttributes(const char** names, const char** values, int)
{
    // Just the two arrays are released; the strings in them belong to the tree.
    delete[] names;
    delete[] values;
}

const char* ovmlMVXmlReader::GetTagName()
{
    return ovml_elem_name(m_stack[m_depth]);
}

const char* ovmlMVXmlReader::GetText()
{
    const ovml_content* c = ovml_elem_contents(m_stack[m_depth]);
    // Looks at the first content node alone. If an element or another node comes first, the result
    // is null even when text follows.
    if (c && ovml_cont_type(c) == OVML_TEXT) return ovml_text(c);
    return nullptr;
}

// Steps down to the first child, which becomes the current element at once. The kFirstPending
// state makes the first ChildrenNext report that child instead of moving past it.
int ovmlMVXmlReader::ChildrenStart()
{
    const ovml_content* child = FirstElement(ovml_elem_contents(m_stack[m_depth]));
    if (!child) {
        // The depth stays where it was, and kNoMore tells ChildrenEnd that there is no level to
        // leave.
        m_walk = kNoMore;
        return 0;
    }
    // Tested before the increment, so the deepest index used is kStackSize - 1 and input nested
    // any deeper ends in an exception instead of a write past the stack.
    if (m_depth + 1 >= kStackSize) throw MVError("Multivalue XML nested too deeply");
    m_stack[++m_depth] = child;
    m_walk = kFirstPending;
    return m_depth;
}

// With two children the calls go as follows: the first returns true on the child already in place,
// the second moves to its sibling, and the third finds none, steps back to the parent and returns
// false.
bool ovmlMVXmlReader::ChildrenNext()
{
    if (m_walk == kFirstPending) {
        m_walk = kNormal;
        return true;
    }
    if (m_walk == kNoMore) return false;
    const ovml_content* next = FirstElement(ovml_cont_next(m_stack[m_depth]));
    if (next) {
        m_stack[m_depth] = next;
        return true;
    }
    // Steps back to the parent right here, so attributes read after the last child already come
    // from the parent. kNoMore records this, and ChildrenEnd will not step back a second time.
    --m_depth;
    m_walk = kNoMore;
    return false;
}

void ovmlMVXmlReader::ChildrenEnd()
{
    // The walk was stopped early, as FirstGenerator does, so the child level still has to be left.
    if (m_walk != kNoMore) --m_depth;
    // A nested walk has to end in kNormal, because the state is shared by all levels: the outer
    // ChildrenNext would otherwise take kNoMore for its own end and drop the remaining siblings.
    m_walk = kNormal;
}

}  // namespace MVXmlAdapters

namespace MVUtils {

namespace {

struct ParserFree {
    void operator()(ovml_parser* p) const { ovml_free_parser(p); }
};
struct ElementFree {
    void operator()(ovml_content* e) const { ovml_free_element(e); }
};

}  // namespace

// The element stays the property of the caller and is not freed here; it has to remain valid only
// during this call, as the reader does not outlive it.
MVValueSequence GetMultivalueFromBlob_ovml(ovml_content* element)
{
    if (!element || ovml_cont_type(element) != OVML_ELEMENT) return MVValueSequence();
    MVXmlAdapters::ovmlMVXmlReader reader(element);
    return MVXml::ParseMultiValue(reader);
}

MVValueSequence GetMultivalueFromBlob_ovml(const char* text, unsigned int length)
{
    if (!text || length == 0) return MVValueSequence();
    std::unique_ptr<ovml_parser, ParserFree> parser(ovml_new_parser());
    if (!parser) return MVValueSequence();
    // Declared after the parser and so destroyed before it, on every way out, including an
    // exception from the parse at the end.
    std::unique_ptr<ovml_content, ElementFree> last;
    const char* p = text;
    const char* const end = text + length;
    // A byte 0xFF ends the text.
    while (p < end && static_cast<unsigned char>(*p) != 0xFF) {
        const char* before = p;
        ovml_content* element = nullptr;
        // The parser moves p forward and is told how many bytes remain, so the text needs no
        // terminating zero.
        const int status = ovml_parse_element_bounded(parser.get(), &p, static_cast<long>(end - p), &element);
        // An error discards everything, including elements already read from earlier in the text.
        if (status == OVML_PARSE_ERROR) return MVValueSequence();
        // Each new result frees the one before it, so when the text holds several elements in a
        // row the last one is used.
        if (status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) last.reset(element);
        // If the parser took no input, another round would see the same bytes again, so this keeps
        // the loop from running forever.
        if (p == before) break;
    }
    if (!last) return MVValueSequence();
    return GetMultivalueFromBlob_ovml(last.get());
}

MVValueSequence GetMultivalueFromBlob_ovml(const char* text)
{
    if (!text) return MVValueSequence();
    // This form needs a zero-terminated text, because its length is measured here.
    return GetMultivalueFromBlob_ovml(text, static_cast<unsigned int>(std::strlen(text)));
}

}  // namespace MVUtils
