#include "eTlvFilterManager.h"

#include "eConfigKeyNames.h"

namespace F = EmProto_ConfigKeys::Filter;

void ETlvFilterManager::List16(const int& keyId, int count, const uint16_t* values)
{
    ETlvRecordWriter record(m_records, keyId);
    if (values == nullptr) return;
    for (int i = 0; i < count; ++i) {
        m_records.push_back(static_cast<uint8_t>(values[i] >> 8));
        m_records.push_back(static_cast<uint8_t>(values[i]));
    }
}

void ETlvFilterManager::List8(const int& keyId, int count, const uint8_t* values)
{
    ETlvRecordWriter record(m_records, keyId);
    if (values == nullptr || count <= 0) return;
    AppendBytes(m_records, static_cast<size_t>(count), values);
}

void ETlvFilterManager::Switch(const int& keyId, bool on)
{
    ETlvRecordWriter record(m_records, keyId);
    m_records.push_back(on ? 1 : 0);
}

void ETlvFilterManager::AddUDPPorts(int count, const uint16_t* ports) { List16(F::AddUDPPorts, count, ports); }
void ETlvFilterManager::AddTCPPorts(int count, const uint16_t* ports) { List16(F::AddTCPPorts, count, ports); }
void ETlvFilterManager::AddICMPTypes(int count, const uint8_t* types) { List8(F::AddICMPTypes, count, types); }
void ETlvFilterManager::AddICMPv6Types(int count, const uint8_t* types) { List8(F::AddICMPv6Types, count, types); }
void ETlvFilterManager::AddIPProtocols(int count, const uint8_t* protocols)
{
    List8(F::AddIPProtocols, count, protocols);
}
void ETlvFilterManager::AddMACTypes(int count, const uint16_t* etherTypes)
{
    List16(F::AddMACTypes, count, etherTypes);
}
void ETlvFilterManager::AddPIMTypes(int, const uint8_t*) {}
void ETlvFilterManager::RemovePIMTypes(int, const uint8_t*) {}
void ETlvFilterManager::RemoveUDPPorts(int count, const uint16_t* ports) { List16(F::RemoveUDPPorts, count, ports); }
void ETlvFilterManager::RemoveTCPPorts(int count, const uint16_t* ports) { List16(F::RemoveTCPPorts, count, ports); }
void ETlvFilterManager::RemoveICMPTypes(int count, const uint8_t* types) { List8(F::RemoveICMPTypes, count, types); }
void ETlvFilterManager::RemoveICMPv6Types(int count, const uint8_t* types)
{
    List8(F::RemoveICMPv6Types, count, types);
}
void ETlvFilterManager::RemoveIPProtocols(int count, const uint8_t* protocols)
{
    List8(F::RemoveIPProtocols, count, protocols);
}
void ETlvFilterManager::RemoveMACTypes(int count, const uint16_t* etherTypes)
{
    List16(F::RemoveMACTypes, count, etherTypes);
}
void ETlvFilterManager::EnableISIS(bool on) { Switch(F::ISIS, on); }
void ETlvFilterManager::EnableTrillISIS(bool) {}
void ETlvFilterManager::EnableTrillDataISIS(bool) {}
void ETlvFilterManager::EnableAVB(bool) {}
void ETlvFilterManager::EnableSTP(bool) {}
void ETlvFilterManager::EnableEverything(bool on) { Switch(F::Everything, on); }
void ETlvFilterManager::Reset() { AppendTlvEmpty(m_records, F::Reset); }
void ETlvFilterManager::Write() { AppendTlvEmpty(m_records, F::Write); }
