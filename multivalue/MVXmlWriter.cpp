// The multivalue XML writer on a standard stream.
#include "MVXmlWriter.h"

#include <sstream>

#include "MVValueSequence.h"

namespace {

// The position in this table is the numeric value of the format, and GetFormatValue searches the
// same names when reading. Reordering either the table or the enumeration alone would change what
// stored XML means.
const char* const kFormatNames[MVValueConstants::kFormatCount] = {
    "ipv4",   "ipv6",     "decimal",  "hex",      "mac",           "macVlan",        "atm",
    "macSiteId", "macVlanSiteId", "fcid", "bool", "string",        "float",          "floatEng",
    "unknown", "hex8WithSpaces", "hex8WithColons", "macMac", "decimalFixed2", "varLenHex", "decimalSigned8",
};

}  // namespace

namespace MVXml {

// The range test lets any integer cast to the enumeration through without reading outside the
// table.
const char* GetFormatString(MVValueConstants::MultiValueFormat format)
{
    int n = static_cast<int>(format);
    if (n < 0 || n >= MVValueConstants::kFormatCount) return "unknown";
    return kFormatNames[n];
}

// The attributes have to be written before the sequence adds its own content, since the stream
// writer drops an attribute once the start tag is closed.
void WriteToXml(const MVValueSequence& sequence, MVXmlWriter& writer)
{
    writer.WriteStartElement("multiValue");
    writer.WriteAttributeString("format", GetFormatString(sequence.GetValueFormat()));
    writer.WriteAttributeInteger("length", sequence.GetValueLength());
    sequence.WriteToXml(writer);
    writer.WriteEndElement();
}

// Nothing is written between start and end, so the stream writer produces the short form, such as
// <valueFormatOptions leadingZeros="1" />.
void WriteToXml(const MVValueFormatOptions& options, MVXmlWriter& writer)
{
    writer.WriteStartElement("valueFormatOptions");
    writer.WriteAttributeInteger("leadingZeros", options.leadingZeros);
    writer.WriteEndElement();
}

// WriteString is called even for an empty text, so the stream writer then gives <value
// name="x"></value> and not the short form.
void WriteNamedValue(MVXmlWriter& writer, const char* name, const std::string& text)
{
    writer.WriteStartElement("value");
    writer.WriteAttributeString("name", name);
    writer.WriteString(text.c_str());
    writer.WriteEndElement();
}

std::string ToXmlString(const MVValueSequence& sequence)
{
    std::ostringstream out;
    MVXmlAdapters::ostreamMVXmlWriter writer(out);
    WriteToXml(sequence, writer);
    return out.str();
}

}  // namespace MVXml

namespace MVXmlAdapters {

void ostreamMVXmlWriter::WriteStartElement(const char* name)
{
    // m_openTag is 1 while a start tag still lacks its ">". A child element must first complete
    // the tag of its parent.
    if (m_openTag == 1) m_output << '>';
    m_open.push_back(name);
    m_output << '<' << name;
    m_openTag = 1;
}

// Attribute values are escaped like element text, and the quote as well, so
// that ids and format strings of any content survive the form.
void ostreamMVXmlWriter::WriteAttributeString(const char* name, const char* value)
{
    if (m_openTag != 1) return;  // no start tag to hold it: dropped rather than corrupting the text
    m_output << ' ' << name << "=\"";
    WriteEscaped(value, true);
    m_output << '"';
}

void ostreamMVXmlWriter::WriteAttributeInteger(const char* name, int value)
{
    WriteAttributeString(name, std::to_string(value).c_str());
}

void ostreamMVXmlWriter::WriteAttributeMVINDEX(const char* name, MVINDEX value)
{
    WriteAttributeString(name, std::to_string(value).c_str());
}

void ostreamMVXmlWriter::WriteElementString(const char* name, const char* text)
{
    WriteStartElement(name);
    WriteString(text);
    WriteEndElement();
}

void ostreamMVXmlWriter::WriteEndElement()
{
    // An end without a matching start is ignored, so back() and pop_back() never meet an empty
    // stack.
    if (m_open.empty()) return;
    if (m_openTag == 1)
        m_output << " />";
    else
        m_output << "</" << m_open.back() << '>';
    m_open.pop_back();
    // The parent now has content, so it must be closed with a full end tag and can take no more
    // attributes.
    m_openTag = 0;
}

// Null or empty text still completes the start tag, which also ends the time for attributes.
void ostreamMVXmlWriter::WriteString(const char* text)
{
    if (m_openTag == 1) {
        m_output << '>';
        m_openTag = 0;
    }
    WriteEscaped(text, false);
}

void ostreamMVXmlWriter::WriteMVINDEX(MVINDEX value)
{
    WriteString(std::to_string(value).c_str());
}

// Characters that need no escape are gathered into a run and written in one go; run marks the
// first one not yet written. For "a<b" the writes are "a", "&lt;" and "b".
void ostreamMVXmlWriter::WriteEscaped(const char* text, bool attribute)
{
    if (!text) return;
    const char* run = text;
    const char* p = text;
    for (; *p; ++p) {
        // Without the cast, bytes from 128 up could be negative. They pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* ref = nullptr;
        switch (c) {
        case '&': ref = "&amp;"; break;
        case '<': ref = "&lt;"; break;
        case '>': ref = "&gt;"; break;
        case '\\': ref = "&#92;"; break;
        case '"':
            if (attribute) ref = "&quot;";
            break;
        default: break;
        }
        // Control characters have no named reference and go out by number, a tab as "&#9;". A
        // quote in element text reaches this line without a reference and stays in the run.
        if (!ref && !(c >= 1 && c <= 31)) continue;
        m_output.write(run, p - run);
        if (ref)
            m_output << ref;
        else
            m_output << "&#" << static_cast<int>(c) << ';';
        run = p + 1;
    }
    // Writes what follows the last escape, or the whole text if there was none.
    m_output.write(run, p - run);
}

}  // namespace MVXmlAdapters
