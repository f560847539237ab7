// Writing the multivalue XML form: the abstract writer every generator
// writes its own element through, and a writer onto a standard stream.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "MVValue.h"
#include "MVValueFormatOptions.h"

class MVValueSequence;

namespace MVXml {

class MVXmlWriter {
public:
    virtual void WriteStartElement(const char* name) = 0;
    virtual void WriteAttributeString(const char* name, const char* value) = 0;
    virtual void WriteAttributeInteger(const char* name, int value) = 0;
    virtual void WriteAttributeMVINDEX(const char* name, MVINDEX value) = 0;
    virtual void WriteElementString(const char* name, const char* text) = 0;
    virtual void WriteEndElement() = 0;
    virtual void WriteString(const char* text) = 0;
    virtual void WriteMVINDEX(MVINDEX value) = 0;

protected:
    ~MVXmlWriter() = default;
};

// The `multiValue` element: format, length and the generator's own element
// (nothing for the bad sequence).
void WriteToXml(const MVValueSequence& sequence, MVXmlWriter& writer);
void WriteToXml(const MVValueFormatOptions& options, MVXmlWriter& writer);

// Name of a format; "unknown" for 14 and for every number outside the table.
const char* GetFormatString(MVValueConstants::MultiValueFormat format);

// <value name="...">text</value>, the form generators use for parameters.
void WriteNamedValue(MVXmlWriter& writer, const char* name, const std::string& text);

// The whole `multiValue` element as text.
std::string ToXmlString(const MVValueSequence& sequence);

}  // namespace MVXml

namespace MVXmlAdapters {

class ostreamMVXmlWriter : public MVXml::MVXmlWriter {
public:
    explicit ostreamMVXmlWriter(std::ostream& output) : m_output(output), m_openTag(0) {}
    virtual ~ostreamMVXmlWriter() = default;

    void WriteStartElement(const char* name) override;
    void WriteAttributeString(const char* name, const char* value) override;
    void WriteAttributeInteger(const char* name, int value) override;
    void WriteAttributeMVINDEX(const char* name, MVINDEX value) override;
    void WriteElementString(const char* name, const char* text) override;
    void WriteEndElement() override;
    void WriteString(const char* text) override;
    void WriteMVINDEX(MVINDEX value) override;

private:
    void WriteEscaped(const char* text, bool attribute);

    std::ostream& m_output;
    int m_openTag;                    // 1 while the innermost start tag still lacks its ">"
    std::vector<std::string> m_open;  // names of the elements not yet closed, innermost last
};

}  // namespace MVXmlAdapters
