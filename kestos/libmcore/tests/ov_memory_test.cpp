/*
 * Checks the memory statistics output and the registration of a network stack. The report goes
 * through a callback that collects text in a string, while the dump goes to a file in a temporary
 * directory and is read back. Expected counts are taken from the live memory context where the
 * process may hold other cells. The stack test relies on process-wide state: it expects nothing
 * registered at the start and leaves nothing behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "EmProto_CNetworkStackInterface.h"
#include "ov_memory.h"

namespace {

// Output callback for ov_mem_show. The arg is the string whose address is passed next to the
// function, and text piles up in it until cleared.
void Append(void* arg, const char* text)
{
    static_cast<std::string*>(arg)->append(text);
}

}  // namespace

TEST(OvMemory, ShowPrintsHeaderAndOneBlockPerThread)
{
    pal_mem_ctx* ctx = pal_mem_ctx_get();
    ASSERT_NE(ctx, nullptr);
    void* p = pal_mem_alloc(MTYPE_THREAD, 8);
    std::string out;
    pal_mem_ctx* contexts[] = {ctx};
    ov_mem_show(Append, &out, "\r\n", contexts, 1, OV_MEM_SHOW_LIB, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means the output
    // begins with this header.
    EXPECT_EQ(out.rfind("Thread Memory type                     Alloc cells     Alloc bytes\r\n"
                        "====== ============================== ============ ===============\r\n",
                        0),
              0u);
    char row[128];
    // Builds the row from the current count instead of a fixed number. The cell allocated above is
    // freed only after the comparison, so the count still holds.
    snprintf(row, sizeof row, "%6d %-30.30s:%12d\r\n", 0, "Thread", static_cast<int>(pal_mem_count(ctx, MTYPE_THREAD)));
    EXPECT_NE(out.find(row), std::string::npos) << out;
    EXPECT_NE(out.find("     0 Context                       :           1\r\n"), std::string::npos);
    EXPECT_NE(out.find("------------------------------ ------------\r\n"), std::string::npos);
    // A count of 1 is followed by the line end, not a space, so this pattern matches only a row
    // that starts with thread 1.
    EXPECT_EQ(out.find("     1 "), std::string::npos);  // no workers: thread 0 only
    pal_mem_free(MTYPE_THREAD, p);

    out.clear();
    ov_mem_show(Append, &out, "\n", contexts, 1, OV_MEM_SHOW_ALL, MTYPE_MODULE_TPOAM);
    // Line ends come from the caller's argument, so passing "\n" must leave no carriage return.
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST(OvMemory, ModuleCommandsAndDumpFile)
{
    EXPECT_STREQ(ov_mem_module_command(MTYPE_MODULE_BFD), "show memory bfd");
    EXPECT_STREQ(ov_mem_module_command(MTYPE_MODULE_RIPNG), "show memory ipv6 rip");
    EXPECT_EQ(ov_mem_module_command(MTYPE_MODULE_TPOAM), nullptr);
    EXPECT_EQ(ov_mem_module_command(MTYPE_MODULE_LISP), nullptr);

    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char dir[] = "/tmp/mcore-dump-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/memdump";
    ASSERT_EQ(ov_mem_dump_file(path.c_str(), MTYPE_MODULE_TPOAM), 0);
    ASSERT_EQ(ov_mem_dump_file(path.c_str(), MTYPE_MODULE_TPOAM), 0);  // appends
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string dump = text.str();
    EXPECT_EQ(dump.rfind("Memory Dump:\nMemory Library:\n", 0), 0u);
    EXPECT_NE(dump.find("Context\t1\n"), std::string::npos);
    EXPECT_NE(dump.find("Memory Daemon:\n"), std::string::npos);
    // Searching from 5 skips the heading at offset 0, so a hit proves that the second call
    // appended instead of overwriting.
    EXPECT_NE(dump.find("Memory Dump:", 5), std::string::npos);
    EXPECT_EQ(ov_mem_dump_file("/nonexistent-dir/x", 0), -1);
    // rmdir removes only an empty directory, so the file goes first.
    unlink(path.c_str());
    rmdir(dir);
}

TEST(NetworkStackInterface, NothingRegisteredUntilSetAndClearedAgain)
{
    struct Stack : EmProto_CNetworkStackInterface {
        int Open(void*) override { return 0; }
        void Close(void*) override {}
        uint32_t ResolveIPv4(const char*) override { return 0x0100007f; }
        int AddInterface(void*) override { return 0; }
        int RemoveInterface(void*) override { return 0; }
        int AddAddress(void*) override { return 0; }
        int RemoveAddress(void*) override { return 0; }
        int Send(void*) override { return 0; }
        int Receive(void*) override { return 0; }
    } stack;
    EXPECT_EQ(EmProto_CNetworkStackInterface::get_instance(), nullptr);
    EmProto_CNetworkStackInterface::set_instance(&stack);
    EXPECT_EQ(EmProto_CNetworkStackInterface::get_instance()->ResolveIPv4("localhost"), 0x0100007fu);
    // The registered object is a local, so the registration has to end before it goes out of
    // scope.
    EmProto_CNetworkStackInterface::clear_instance();
    EXPECT_EQ(EmProto_CNetworkStackInterface::get_instance(), nullptr);
}
