// The one temporary path root of the tests: a fresh folder under /tmp that
// stands for the port card's file system (every port-card path of the
// library, the daemons and the stand-ins is put under PROTOEMU_ROOT), set
// for the whole process until the object goes, then removed with all it
// holds and the earlier root restored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TemporaryRoot {
public:
    // No port-card folder at all (the test makes what it needs).
    static inline const std::vector<std::string> kNoFolders{};

    // The root holds the port-card folders `folders` (absolute port-card
    // paths); its name starts with `prefix`.
    explicit TemporaryRoot(const std::vector<std::string>& folders = {"/tmp", "/shared/port"},
                           std::string_view prefix = "protoemu-root");
    ~TemporaryRoot();
    TemporaryRoot(const TemporaryRoot&) = delete;
    TemporaryRoot& operator=(const TemporaryRoot&) = delete;

    // The folder ("" when it could not be made).
    const std::string& Path() const { return m_path; }
    // Where the port-card path `absolute` is under this root.
    std::string operator/(std::string_view absolute) const;

    // Makes the port-card folder `absolute` (and those above it); true when
    // it exists.
    bool MakeFolder(std::string_view absolute) const;
    // Writes `text` to the port-card file `absolute`, making its folder.
    bool Write(std::string_view absolute, std::string_view text) const;
    // The text of the port-card file `absolute` ("" when there is none).
    std::string Read(std::string_view absolute) const;

    // Points PROTOEMU_ROOT at this root again (after a test moved it to
    // another one for a while).
    void Use() const;

private:
    std::string m_path;
    std::string m_saved;
    bool m_hadSaved = false;
};

}  // namespace testsupport
