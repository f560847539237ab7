#include "eLDPTlvForm.h"

namespace LDPConfig {

int TlvKeyId(const char* name)
{
    int id = FindKeyId(name);
    if (id < 0) RegisterKeyName(id, name);
    return id;
}

std::string ReadTlvText(ETlvRecordReader& value)
{
    const std::string bytes = value.ReadRest();
    return bytes.substr(0, bytes.find('\0'));
}

}  // namespace LDPConfig
