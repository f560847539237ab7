// Reading the multivalue XML form: the abstract element-tree reader, its
// implementation over a tree of the ovml library, the readers of the
// `multiValue` element and of every generator element, and the value text
// readers.
//
// Outside input never ends the process: a text that does not fit its format
// gives the bad value, a wrong or missing element the bad sequence. The
// reader throws MVError for an unknown array encoding ("Unknown MVArray
// encoding"), for a missing required attribute, for a malformed number in
// a numeric attribute, for an invalid array chunk and for elements nested
// deeper than its element stack; generators refusing their parameters throw
// as documented with them. Every exception derives from std::exception.
#pragma once

#include <string>
#include <vector>

#include "MVValueSequence.h"

struct ovml_content;

namespace MVXml {

class MVXmlReader {
public:
    virtual const char* GetAttribute(const char* name) = 0;
    // Every attribute of the current element in document order, in two
    // arrays that the reader allocates and DoneWithAttributes releases.
    virtual void GetAttributes(const char**& names, const char**& values, int& count) = 0;
    virtual void DoneWithAttributes(const char** names, const char** values, int count) = 0;
    virtual const char* GetTagName() = 0;
    // The current element's text, null when it has none.
    virtual const char* GetText() = 0;
    // Begins a walk over the current element's child elements; non-zero
    // when there is a first child.
    virtual int ChildrenStart() = 0;
    // Makes the next child current (the first one on the first call);
    // false when none is left, the parent being current again.
    virtual bool ChildrenNext() = 0;
    // Ends the walk; the parent is current again.
    virtual void ChildrenEnd() = 0;

protected:
    virtual ~MVXmlReader() = default;
};

typedef MVValueConstants::MultiValueFormat MultiValueFormat;

MVValueSequence ParseMultiValue(MVXmlReader& reader);
// The format whose name equals the text exactly; 14 ("unknown") otherwise.
MultiValueFormat GetFormatValue(const char* text);
// The value of a text in a format and a value length; the bad value when the
// text does not fit. A null text reads as the empty text.
MVValue ParseValue(const char* text, MultiValueFormat format, int length);

// Unsigned decimal digits, wrapping at the width of T. Any other character
// rejects the text: the result is 0 and *ok (when given) false. The empty
// text reads as 0.
template <typename T>
T ParseDecimal(const char* text, bool* ok = nullptr);
// Digits before "." times 100, plus the first two digits after it (cut, not
// rounded; further characters are ignored); rejects like ParseDecimal.
template <typename T>
T ParseDecimalFixed2(const char* text, bool* ok = nullptr);
// Signed decimal like the C library reads it: leading blanks and a sign,
// reading stops at the first non-digit; clamped to the range of int.
int ParseSignedInt(const char* text);

MVValue GetMVValueFromMacVlanSiteIdStr(const std::string& text);
MVValue GetMVValueFromMacMacStr(const std::string& text);

// The generator element the reader stands on, read with the format and the
// length of the enclosing `multiValue`.
MVValueSequence ParseGenerator(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseCounter(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseMesh(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseList(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseNest(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseArray(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseLimit(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseStrFormat(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseIdMap(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseRandom(MVXmlReader& reader, MultiValueFormat format, int length);
MVValueSequence ParseMinMax(MVXmlReader& reader, MultiValueFormat format, int length);

// One chunk of a native array ("b64wc" number codes) appended to out.
void DecodeNative32(const char* text, std::vector<unsigned int>& out);
void DecodeNative64(const char* text, std::vector<unsigned long long>& out);
void DecodeNative128(const char* text, std::vector<MVUtils::CompositeUInt<unsigned long long>>& out);

template <typename T>
MVValueSequence ParseArrayNativeEncoded(MVXmlReader& reader, MultiValueFormat format, int length, std::string id,
                                        int count);
template <>
MVValueSequence ParseArrayNativeEncoded<bool>(MVXmlReader& reader, MultiValueFormat format, int length,
                                              std::string id, int count);

}  // namespace MVXml

namespace MVXmlAdapters {

// Walks a tree of ovml content nodes that the caller owns.
class ovmlMVXmlReader : public MVXml::MVXmlReader {
public:
    // Entry 0 is the element the reader is made for; deeper elements than
    // the stack holds make ChildrenStart throw.
    static constexpr int kStackSize = 64;

    explicit ovmlMVXmlReader(const ovml_content* element);

    const char* GetAttribute(const char* name) override;
    void GetAttributes(const char**& names, const char**& values, int& count) override;
    void DoneWithAttributes(const char** names, const char** values, int count) override;
    const char* GetTagName() override;
    const char* GetText() override;
    int ChildrenStart() override;
    bool ChildrenNext() override;
    void ChildrenEnd() override;

private:
    enum { kFirstPending = 0, kNormal = 1, kNoMore = 2 };
    const ovml_content* m_stack[kStackSize];
    int m_depth;
    int m_walk;
};

}  // namespace MVXmlAdapters

namespace MVUtils {

// The multivalue of an element (the caller keeps the element); the bad
// sequence for null.
MVValueSequence GetMultivalueFromBlob_ovml(ovml_content* element);
// Parses the text and reads its last complete element; the bad sequence for
// an empty text, a parse error or a text without a complete element.
MVValueSequence GetMultivalueFromBlob_ovml(const char* text, unsigned int length);
MVValueSequence GetMultivalueFromBlob_ovml(const char* text);

}  // namespace MVUtils
