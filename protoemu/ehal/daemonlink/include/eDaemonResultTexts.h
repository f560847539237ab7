// The texts of the result codes a daemon-backed handler writes after a
// code ("<label> Returned <code> (<text>)"): the same in every protocol but
// for the protocol's name in five of them; a protocol may have more codes
// after the common ones. A protocol keeps one as a function-local static.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "eDaemonTrace.h"

namespace EmProto_DaemonKit {

class DaemonResultTexts {
public:
    // `protocol` as the texts name it ("BFD"); `more` for codes 17 on.
    explicit DaemonResultTexts(const std::string& protocol, std::initializer_list<const char*> more = {})
    {
        const std::string msg = "PH<->Daemon " + protocol + " Msg ";
        m_strings = {"Success",
                     "Failed Null Ptr Check",
                     "Incorrect " + msg + "Length",
                     "Unknown " + msg + "Code",
                     "Unknown " + msg + "Sub Code",
                     "Unknown " + msg + "Return Code",
                     "Unknown Interface",
                     "Unknown GW for Interface",
                     "Ancestor Config Item(s) not Enabled",
                     "Config Item not Enabled",
                     "Config Item Has Invalid Parameter Values",
                     "Failed PH<->Daemon Communication",
                     "Unclassified Error",
                     "Unknown PH<->Daemon Ov Msg Code",
                     "Incorrect PH<->Daemon Ov Msg Length",
                     "Unknown " + msg + "Option Code",
                     "Unknown Stat Id"};
        m_strings.insert(m_strings.end(), more.begin(), more.end());
        for (const std::string& text : m_strings) m_texts.push_back(text.c_str());
        m_codes.texts = m_texts;
    }
    DaemonResultTexts(const DaemonResultTexts&) = delete;
    DaemonResultTexts& operator=(const DaemonResultTexts&) = delete;

    // "Unclassified Error" for a code outside the table.
    const char* Text(int code) const { return m_codes.Text(code); }
    const EmProto_DaemonTrace::CodeTexts& Codes() const { return m_codes; }

private:
    std::vector<std::string> m_strings;
    std::vector<const char*> m_texts;
    EmProto_DaemonTrace::CodeTexts m_codes;
};

}  // namespace EmProto_DaemonKit
