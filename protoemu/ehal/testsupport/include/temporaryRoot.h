// A temporary path root (the settings point) for the tests that touch
// port-card files or sockets: a fresh folder with the port card's /tmp and
// /shared/port, set for the library and, through the environment, for the
// C parts, until the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "eSettings.h"

class EmProto_TemporaryRoot {
public:
    EmProto_TemporaryRoot()
    {
        char pattern[] = "/tmp/protoemu-root-XXXXXX";
        m_root = ::mkdtemp(pattern) != nullptr ? pattern : "";
        std::filesystem::create_directories(m_root + "/tmp");
        std::filesystem::create_directories(m_root + "/shared/port");
        EmProto_Settings::SetRoot(m_root);
        ::setenv("PROTOEMU_ROOT", m_root.c_str(), 1);
    }
    ~EmProto_TemporaryRoot()
    {
        ::unsetenv("PROTOEMU_ROOT");
        EmProto_Settings::ResetRoot();
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    EmProto_TemporaryRoot(const EmProto_TemporaryRoot&) = delete;
    EmProto_TemporaryRoot& operator=(const EmProto_TemporaryRoot&) = delete;

    const std::string& Get() const { return m_root; }

private:
    std::string m_root;
};
