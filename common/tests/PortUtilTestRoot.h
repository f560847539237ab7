// A temporary port-card root for the tests: PROTOEMU_ROOT points at it while
// the object lives, and the library's caches start empty.
#pragma once

#include "portutil_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class PortUtilRoot {
public:
    PortUtilRoot()
    {
        char pattern[] = "/tmp/portutil-XXXXXX";
        m_dir = mkdtemp(pattern);
        setenv("PROTOEMU_ROOT", m_dir.c_str(), 1);
        portutil_reset_caches();
    }
    ~PortUtilRoot()
    {
        portutil_reset_caches();
        unsetenv("PROTOEMU_ROOT");
        std::filesystem::remove_all(m_dir);
    }
    PortUtilRoot(const PortUtilRoot&) = delete;
    PortUtilRoot& operator=(const PortUtilRoot&) = delete;

    // Writes a port-card file (absolute port-card path) under the root.
    void Write(const std::string& absolute, const std::string& content) const
    {
        const std::filesystem::path p = m_dir + absolute;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    }
    std::string Read(const std::string& absolute) const
    {
        std::ifstream in(m_dir + absolute, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Remove(const std::string& absolute) const { std::filesystem::remove(m_dir + absolute); }
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
};
