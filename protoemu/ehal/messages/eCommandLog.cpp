#include "eCommandLog.h"

#include <utility>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eMessage.h"
#include "eTableMessage.h"

ESingleCommand& ESingleCommand::operator=(const ESingleCommand& other)
{
    if (this != &other) {
        m_type = other.m_type;
        m_data = other.m_data;
        m_objects = other.m_objects;
        m_path = other.m_path;
    }
    return *this;
}

void ESingleCommand::Swap(ESingleCommand& other)
{
    std::swap(m_type, other.m_type);
    m_data.Swap(other.m_data);
    std::swap(m_objects, other.m_objects);
    m_path.swap(other.m_path);
}

void ESingleCommand::Reset()
{
    ESingleCommand fresh;
    Swap(fresh);
}

void ESingleCommand::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ::SerializeOut(ar, m_path);
    ar << m_type << m_objects << m_data;
}

void ESingleCommand::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("ESingleCommand::SerializeIn");
    }
    ::SerializeIn(ar, m_path);
    ar >> m_type >> m_objects >> m_data;
}

ECustomDataInserter& ECustomDataInserter::GetDefault()
{
    static ECustomDataInserter inserter;
    return inserter;
}

EmProto_ECommandLog& EmProto_ECommandLog::operator=(const EmProto_ECommandLog& other)
{
    if (this != &other) {
        EmProto_ECommandLog copy(other);
        Swap(copy);
    }
    return *this;
}

void EmProto_ECommandLog::Swap(EmProto_ECommandLog& other)
{
    m_commands.swap(other.m_commands);
    std::swap(m_headerWord, other.m_headerWord);
}

void EmProto_ECommandLog::Clear()
{
    m_commands.clear();
    m_headerWord = 1;
}

EmProto_ECommandLog::Iterator EmProto_ECommandLog::AddCommand(int /*protocolType*/, const ESingleCommand& command)
{
    return m_commands.insert(m_commands.end(), command);
}

void EmProto_ECommandLog::Splice(EmProto_ECommandLog& other)
{
    m_commands.splice(m_commands.end(), other.m_commands);
}

void EmProto_ECommandLog::SendInChunks(const std::string& tableName,
                                       std::list<EmProto_eHal::EmProto_EMessage>& out,
                                       ECustomDataInserter& inserter) const
{
    auto it = m_commands.begin();
    while (it != m_commands.end()) {
        // The chunk always takes its first command, so a command larger than
        // the limit travels alone; the next ones join while the data total
        // stays within the limit.
        auto end = it;
        uint64_t total = end->GetData().GetSize();
        int count = 1;
        for (++end; end != m_commands.end(); ++end) {
            const uint64_t next = total + end->GetData().GetSize();
            if (next > kChunkDataLimit) {
                break;
            }
            total = next;
            ++count;
        }

        EmProto_EArchive payload;
        payload.SetMode(EmProto_EArchive::kModeStoring);
        payload << count;
        for (auto c = it; c != end; ++c) {
            payload << *c;
        }
        EmProto_EBlob data;
        payload.GetBlob(data);

        EmProto_eHal::EmProto_ETableMessage table;
        table.SetOperation(1);
        table.SetTableName(tableName);
        table.SetData(data);
        inserter.InsertData(table);

        EmProto_EArchive body;
        body.SetMode(EmProto_EArchive::kModeStoring);
        body << table;

        out.emplace_back();
        EmProto_eHal::EmProto_EMessage& envelope = out.back();
        envelope.SetData(body.GetBuffer());
        envelope.SetType(EmProto_eHal::EmProto_EMessage::kTable);
        envelope.SetFlag(static_cast<uint32_t>(m_headerWord));
        it = end;
    }
}

void EmProto_ECommandLog::AppendFromMessage(int /*protocolType*/, const EmProto_eHal::EmProto_ETableMessage& message)
{
    const uint32_t operation = message.GetOperation();
    if (operation < 1 || operation > 4) {
        return;
    }
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(message.GetData(), true);
    const unsigned count = EmProto_GetSignedCount(ar, "EmProto_ECommandLog::AppendFromMessage");
    Commands read;
    for (unsigned i = 0; i < count; ++i) {
        read.emplace_back();
        ar >> read.back();
    }
    m_commands.splice(m_commands.end(), read);
}

void EmProto_ECommandLog::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_headerWord << 0 << static_cast<unsigned>(m_commands.size());
    for (const ESingleCommand& command : m_commands) {
        ar << command;
    }
}

void EmProto_ECommandLog::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_ECommandLog::SerializeIn";
    Clear();
    const uint32_t version = ar.GetUnsigned();
    if (version == kVersion) {
        m_headerWord = ar.GetSigned();
    } else if (version != kVersionNoHeader) {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar.GetSigned();  // a word kept for the form's sake
    const unsigned count = EmProto_GetSignedCount(ar, kFn);
    for (unsigned i = 0; i < count; ++i) {
        m_commands.emplace_back();
        ar >> m_commands.back();
    }
}
