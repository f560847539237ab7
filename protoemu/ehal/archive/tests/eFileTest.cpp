/*
 * Tests EFile, which holds a name, a mode and the content loaded from disk, against a temporary
 * directory tree made anew for each test. Loading works only in read mode and for files that
 * really lie inside the directory passed in; otherwise the content stays empty. The remaining
 * tests write the content out, derive a plain file name and send the object through an archive.
 * The sample file contains a zero byte and a CR LF pair, so text handling anywhere on the way
 * would show.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "eFile.h"
#include "testArchiveUtil.h"

namespace {

namespace fs = std::filesystem;

class EFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string that ends in them.
        std::string pattern = (fs::temp_directory_path() / "efile.XXXXXX").string();
        // A failed ASSERT leaves SetUp at once; going on with an empty m_root would create the
        // directories under the working directory.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "certs");
        fs::create_directories(m_root / "outside");
        // The length of 11 is needed because the literal holds a NUL, at which a plain C string
        // conversion would stop.
        Put(m_root / "certs" / "my key.pem", std::string("PEM\0\r\nbytes", 11));
        Put(m_root / "outside" / "secret", "secret");
    }
    void TearDown() override { fs::remove_all(m_root); }

    static void Put(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the caller goes on.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Get(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::string Content(const EFile& file)
    {
        const EmProto_EBlob& blob = file.GetContent();
        // Built from pointer and size so that the NUL in the sample does not end the string.
        return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
    }
    std::string Certs() const { return (m_root / "certs").string(); }

    fs::path m_root;
};

TEST_F(EFileTest, LoadsAFileInsideTheOwnersDirectory)
{
    const EFile relative("my key.pem", EFile::kModeRead, Certs());
    EXPECT_EQ(relative.GetName(), "my key.pem");
    EXPECT_EQ(relative.GetMode(), 0);
    EXPECT_EQ(Content(relative), std::string("PEM\0\r\nbytes", 11));

    // An absolute name is accepted as well, as long as it leads into the directory.
    const EFile absolute((m_root / "certs" / "my key.pem").string(), EFile::kModeRead, Certs());
    EXPECT_EQ(Content(absolute), std::string("PEM\0\r\nbytes", 11));
}

TEST_F(EFileTest, RefusesToLoadAnythingOutsideTheDirectory)
{
    // The link itself lies in certs but its target does not, so the decision has to rest on the
    // resolved path.
    fs::create_symlink(m_root / "outside" / "secret", m_root / "certs" / "link");
    const std::string names[] = {
        "../outside/secret",
        (m_root / "outside" / "secret").string(),
        "link",
        "/etc/passwd",
        ".",
        "missing.pem",
    };
    for (const std::string& name : names) {
        const EFile file(name, EFile::kModeRead, Certs());
        // A refusal raises no error: the name is kept as given and only the empty content shows
        // that nothing was loaded.
        EXPECT_EQ(file.GetName(), name);
        EXPECT_TRUE(file.GetContent().IsEmpty()) << name;
    }
    // No directory named, or a mode other than read: nothing is loaded.
    EXPECT_TRUE(EFile("my key.pem", EFile::kModeRead, "").GetContent().IsEmpty());
    EXPECT_TRUE(EFile("my key.pem", EFile::kModeWrite, Certs()).GetContent().IsEmpty());
}

TEST_F(EFileTest, WriteToIsByteExactAndTruncates)
{
    const EFile file("my key.pem", EFile::kModeRead, Certs());
    const fs::path target = m_root / "written";
    // 100 bytes, longer than the 11 written next, so a write that did not truncate would leave a
    // tail of x.
    Put(target, std::string(100, 'x'));
    EXPECT_TRUE(file.WriteTo(target.string()));
    EXPECT_EQ(Get(target), std::string("PEM\0\r\nbytes", 11));

    // An empty EFile still writes successfully and leaves an empty file.
    EXPECT_TRUE(EFile().WriteTo(target.string()));
    EXPECT_EQ(Get(target), "");
    EXPECT_FALSE(file.WriteTo((m_root / "no such dir" / "f").string()));
}

TEST_F(EFileTest, SafeBaseName)
{
    // The name is cut after its last slash or backslash and blanks become underscores. The
    // capacity counts characters without the NUL: "very_long_file_name" is exactly 19 long, and 0
    // still yields an empty string.
    struct Case {
        const char* name;
        unsigned capacity;
        const char* expected;
    } cases[] = {
        {"certs/my key.pem", 19, "my_key.pem"},
        {"C:\\keys\\a b c.pem", 19, "a_b_c.pem"},
        {"dir\\sub/leaf", 19, "leaf"},
        {"a/very long file name indeed.pem", 19, "very_long_file_name"},
        {"my key.pem", 19, "my_key.pem"},
        {"../../etc/passwd", 19, "passwd"},
        {"dir/", 19, ""},
        {"x/abc", 0, ""},
    };
    for (const Case& c : cases) {
        EFile file;
        file.SetName(c.name);
        char buffer[20];
        // With the buffer full of '#', the terminating NUL can only come from the call.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        file.GetSafeBaseName(buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected) << c.name;
        EXPECT_EQ(std::string(buffer).find_first_of("/\\ "), std::string::npos);
    }
}

TEST_F(EFileTest, ArchiveFormAndCopies)
{
    EFile file("my key.pem", EFile::kModeRead, Certs());
    file.SetMode(2);
    // Version 1, the name as "10 " and its bytes, mode "2 ", then the blob in its own form "1 11 "
    // and the raw bytes: 33 in all.
    EXPECT_EQ(ArchiveText(file), std::string("1 10 my key.pem2 1 11 PEM\0\r\nbytes", 33));

    const EFile back = FromArchiveText<EFile>(ArchiveText(file));
    EXPECT_EQ(back.GetName(), "my key.pem");
    EXPECT_EQ(back.GetMode(), 2);
    EXPECT_EQ(back.GetContent(), file.GetContent());

    EFile copy(file);
    EFile assigned;
    assigned = file;
    // Clearing the source after copying shows that the copy and the assigned object keep content
    // and name of their own.
    file.Clear();
    EXPECT_EQ(file.GetName(), "");
    EXPECT_EQ(file.GetMode(), 0);
    EXPECT_TRUE(file.GetContent().IsEmpty());
    EXPECT_EQ(Content(copy), std::string("PEM\0\r\nbytes", 11));
    EXPECT_EQ(assigned.GetName(), "my key.pem");

    // Version 2 is refused, and the error names EFile's own reader and not the blob's.
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EFile>("2 0 0 1 0 "); }), "EFile::SerializeIn");
}

}  // namespace
