// EFile: a named file carried inside a configuration (its name as
// configured, an open mode and its whole content). The owner writes it to
// the port's file system before the object that needs it is enabled.
//
// A name arrives from the host, so it never chooses what is read: the
// loading constructor reads only a regular file inside the directory its
// owner names, and GetSafeBaseName reduces the name to one path component
// that the owner places under its own prefix.
#pragma once

#include <string>

#include "eBlob.h"

class EmProto_EArchive;

class EFile {
public:
    static constexpr int kVersion = 1;
    enum Mode { kModeRead = 0, kModeWrite = 1, kModeReadAppend = 2 };

    EFile() = default;
    EFile(const EFile& other) = default;
    EFile& operator=(const EFile& other) = default;
    ~EFile() = default;

    // Stores name and mode. With mode 0 the content is loaded from the named
    // file (a relative name is taken below `directory`) when that file is a
    // regular file lying inside `directory` after every link is resolved;
    // otherwise the content stays empty.
    EFile(const std::string& name, int mode, const std::string& directory);

    void Clear();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetMode() const { return m_mode; }
    void SetMode(int mode) { m_mode = mode; }
    const EmProto_EBlob& GetContent() const { return m_content; }
    void SetContent(const EmProto_EBlob& content) { m_content = content; }

    // Writes the content to path, truncating. False when the file cannot be
    // opened or the content cannot be written and closed whole.
    bool WriteTo(const std::string& path) const;

    // The name's last path component ("/" or "\\" separated; the whole name
    // when it has no separator), at most `capacity` characters, blanks turned
    // into "_", NUL-terminated: buffer must hold capacity + 1 bytes.
    void GetSafeBaseName(char* buffer, unsigned capacity) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    std::string m_name;       // path or name as configured
    int m_mode = kModeRead;   // 0 read, 1 write, 2 read and append
    EmProto_EBlob m_content;  // the file's bytes
};
