#include "eTlvRecord.h"

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"

void EThrowConfigError()
{
    throw EmProto_EConfigError();
}

void AppendBytes(EmProto_TlvBuffer& buffer, size_t length, const void* data)
{
    if (length == 0 || data == nullptr) return;
    EmProto_Wire::EWireWriter(buffer).Bytes(data, length);
}

void AppendBigEndian32Value(EmProto_TlvBuffer& buffer, uint32_t value)
{
    EmProto_Wire::EWireWriter(buffer).U32(value);
}

void PutBigEndian32At(EmProto_TlvBuffer& buffer, size_t offset, uint32_t value)
{
    if (buffer.size() < offset + 4) buffer.resize(offset + 4, 0);
    EmProto_Wire::Store32(buffer.data() + offset, value);
}

void ETlvRecordWriter::Open(EmProto_TlvBuffer& buffer, const int& keyId)
{
    Close();
    m_buffer = &buffer;
    AppendBigEndian32(buffer, keyId);
    AppendBigEndian32Value(buffer, 0);
    m_valueStart = buffer.size();
    m_closed = false;
}

void ETlvRecordWriter::Close()
{
    if (m_closed) return;
    m_closed = true;
    PutBigEndian32At(*m_buffer, m_valueStart - 4, static_cast<uint32_t>(m_buffer->size() - m_valueStart));
}

void AppendTlvInt32(EmProto_TlvBuffer& buffer, const int& keyId, int32_t value)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBigEndian32Value(buffer, static_cast<uint32_t>(value));
}

void AppendTlvUInt32(EmProto_TlvBuffer& buffer, const int& keyId, uint32_t value)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBigEndian32Value(buffer, value);
}

void AppendTlvIPAddress(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EIPAddress& address)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBytes(buffer, address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4 ? 4 : 16,
                address.GetAddressBytes());
}

void AppendTlvString(EmProto_TlvBuffer& buffer, const int& keyId, const std::string& text)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBytes(buffer, text.size(), text.data());
    buffer.push_back(0);
}

void AppendTlvString(EmProto_TlvBuffer& buffer, const int& keyId, const char* text)
{
    ETlvRecordWriter record(buffer, keyId);
    if (text != nullptr) AppendBytes(buffer, std::strlen(text), text);
    buffer.push_back(0);
}

void AppendTlvBlob(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EBlob& blob)
{
    AppendTlvBytes(buffer, keyId, blob.GetData(), blob.GetSize());
}

void AppendTlvBytes(EmProto_TlvBuffer& buffer, const int& keyId, const void* data, size_t length)
{
    ETlvRecordWriter record(buffer, keyId);
    AppendBytes(buffer, length, data);
}

void AppendTlvComponentId(EmProto_TlvBuffer& buffer, const int& keyId, const EmProto_EComponentId& path)
{
    ETlvRecordWriter record(buffer, keyId);
    for (uint32_t id : path.AsVector()) AppendBigEndian32Value(buffer, id);
}

void AppendTlvEmpty(EmProto_TlvBuffer& buffer, const int& keyId)
{
    ETlvRecordWriter record(buffer, keyId);
}

ETlvRecordReader::ETlvRecordReader(uint32_t length, const void* data, const EmProto_NameList* keyNames)
    : m_in(data, length), m_reply(&m_ownReply), m_keyNames(keyNames)
{
}

ETlvRecordReader::ETlvRecordReader(uint32_t length, const void* data, EmProto_TlvBuffer* reply,
                                   const EmProto_NameList* keyNames)
    : m_in(data, length), m_reply(reply != nullptr ? reply : &m_ownReply), m_keyNames(keyNames)
{
}

ETlvRecordReader::ETlvRecordReader(const EmProto_Wire::EWireReader& value, EmProto_TlvBuffer* reply,
                                   const EmProto_NameList* keyNames)
    : m_in(value), m_reply(reply != nullptr ? reply : &m_ownReply), m_keyNames(keyNames)
{
}

const EmProto_NameList& ETlvRecordReader::NameList() const
{
    return m_keyNames != nullptr ? *m_keyNames : RegisteredStatNames();
}

void ETlvRecordReader::Consume(uint32_t n)
{
    if (!m_in.Skip(n)) EThrowConfigError();
}

bool ETlvRecordReader::ReadHeader(ETlvRecordHeader& header)
{
    if (m_in.Left() <= 7) return false;
    uint32_t type = 0;
    m_in.U32(type);
    header.headerName = NameAt(NameList(), type);
    m_in.U32(header.headerLength);
    return true;
}

uint32_t ETlvRecordReader::ReadUInt32()
{
    uint32_t value = 0;
    if (!m_in.U32(value)) EThrowConfigError();
    return value;
}

void ETlvRecordReader::ReadBytes(void* out, uint32_t n)
{
    if (!m_in.Bytes(out, n)) EThrowConfigError();
}

std::string ETlvRecordReader::ReadRest()
{
    if (m_in.Left() == 0) return std::string();
    std::string bytes(reinterpret_cast<const char*>(m_in.Here()), m_in.Left());
    m_in.Skip(m_in.Left());
    return bytes;
}

EmProto_Wire::EWireReader ETlvRecordReader::TakeWindow(uint32_t n)
{
    EmProto_Wire::EWireReader window = m_in.Sub(n);
    if (window.Failed()) EThrowConfigError();
    return window;
}
