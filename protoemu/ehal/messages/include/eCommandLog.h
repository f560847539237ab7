// The command log: configuration reaches a protocol as an ordered sequence
// of recorded commands (what to do, to which objects, with which data). A
// long log travels cut into chunks, one table message each.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"

class EmProto_EArchive;

namespace EmProto_eHal {
class EmProto_EMessage;
class EmProto_ETableMessage;
}  // namespace EmProto_eHal

class ESingleCommand {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionLegacy = 0x1101001;

    ESingleCommand() = default;
    ESingleCommand(const ESingleCommand& other) = default;
    ESingleCommand& operator=(const ESingleCommand& other);
    ~ESingleCommand() = default;

    void Swap(ESingleCommand& other);
    void Reset();

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    const EmProto_EBlob& GetData() const { return m_data; }
    EmProto_EBlob& GetDataRef() { return m_data; }
    const EmProto_EMultiComponentId& GetMultiComponentId() const { return m_objects; }
    void SetMultiComponentId(const EmProto_EMultiComponentId& objects) { m_objects = objects; }
    const std::vector<uint32_t>& GetPath() const { return m_path; }
    void SetPath(const std::vector<uint32_t>& path) { m_path = path; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    int m_type = 0;                       // meaning given by the applying server
    EmProto_EBlob m_data;                 // usually an archive the recorder wrote
    EmProto_EMultiComponentId m_objects;  // parent path and child IDs
    std::vector<uint32_t> m_path;         // further IDs some command types carry
};

// Lets a sender add its own data to every table message a log is cut into.
class ECustomDataInserter {
public:
    virtual ~ECustomDataInserter() = default;
    virtual void InsertData(EmProto_eHal::EmProto_ETableMessage& /*message*/) {}
    // The shared default, which inserts nothing.
    static ECustomDataInserter& GetDefault();
};

class EmProto_ECommandLog {
public:
    using Commands = std::list<ESingleCommand>;
    using Iterator = Commands::iterator;
    using ConstIterator = Commands::const_iterator;

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionNoHeader = 0x1101001;
    // Command data carried by one table message; the archive tokens around
    // the commands are not counted.
    static constexpr unsigned kChunkDataLimit = 61999;

    EmProto_ECommandLog() = default;
    EmProto_ECommandLog(const EmProto_ECommandLog& other) = default;
    EmProto_ECommandLog& operator=(const EmProto_ECommandLog& other);
    ~EmProto_ECommandLog() = default;

    void Swap(EmProto_ECommandLog& other);
    void Clear();
    void SetHeaderWord(int word) { m_headerWord = word; }
    int GetHeaderWord() const { return m_headerWord; }

    // The protocol type id is accepted for the callers' sake and not used.
    Iterator AddCommand(int protocolType, const ESingleCommand& command);
    void Splice(EmProto_ECommandLog& other);
    Iterator Begin() { return m_commands.begin(); }
    Iterator End() { return m_commands.end(); }
    ConstIterator BeginConst() const { return m_commands.begin(); }
    ConstIterator EndConst() const { return m_commands.end(); }
    unsigned GetSize() const { return static_cast<unsigned>(m_commands.size()); }
    ESingleCommand* GetCommand(Iterator end, Iterator it) { return it == end ? nullptr : &*it; }

    void SetModified() { m_modified = true; }
    void TakeModified(bool& out)
    {
        out = out || m_modified;
        m_modified = false;
    }

    // Cuts the log into table messages (operation 1, the given table name),
    // each in an envelope of kind 5 appended to `out`. The log is unchanged.
    void SendInChunks(const std::string& tableName, std::list<EmProto_eHal::EmProto_EMessage>& out,
                      ECustomDataInserter& inserter) const;
    // Appends the commands a table message of operation 1 to 4 carries. All
    // or nothing: a payload that fails to read appends none of its commands.
    void AppendFromMessage(int protocolType, const EmProto_eHal::EmProto_ETableMessage& message);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    Commands m_commands;
    int m_headerWord = 1;     // copied into the flag of every envelope built from the log
    bool m_modified = false;  // set by the recording code, handed out by TakeModified
};
