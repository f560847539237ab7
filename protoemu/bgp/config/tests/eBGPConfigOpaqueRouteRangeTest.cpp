/*
 * Checks a range of routes that is named by a file: how it is labelled, how its path is split, how
 * it is archived in versions 1 to 3, and when its file may be checked or deleted. The first part
 * gives the shared field suite a filled object and the listing of a new one, and the archive test
 * uses the same object again. The file test works in a temporary root, because deletion depends on
 * the real folder, its links and the files next to it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "configFieldsSuite.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "testArchiveUtil.h"
#include "testsupport/temporaryRoot.h"

using namespace EBGP;

template <>
struct ConfigFieldsCase<ConfigOpaqueRouteRange> {
    static ConfigOpaqueRouteRange Fields()
    {
        ConfigOpaqueRouteRange r;
        // The name is set before the ID, since giving an ID to a range without a name would name
        // it. Its 17 characters appear as the length in the archive test.
        r.SetName("routes of the day");
        r.SetLocalId(6);
        r.SetEnabled(true);
        r.SetFilePath("/data/routes.csv");
        r.SetFlags(2);
        r.SetStatus(4);
        r.SetDisplaySubNumber(3);
        return r;
    }
    static const char* Defaults()
    {
        return "name = \"\"\nlocalId = 0\nenabled = false\nfilePath = \"\"\nflags = 8\nstatus = 0\n"
               "displaySubNumber = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // An ID names an unnamed range.
    static std::set<std::string> Coupled() { return {"localId"}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(BGPOpaque, ConfigFieldsSuite, ConfigOpaqueRouteRange);

TEST(BGPConfigOpaqueRouteRange, NamesAndPaths)
{
    ConfigOpaqueRouteRange r;
    // An unnamed range takes its name from the ID. Once a name has been set, later IDs leave it
    // alone, but the long name is still built from the ID and the display number.
    r.SetLocalId(5);
    EXPECT_EQ(r.GetName(), "Opaque Route 5");
    r.SetName("mine");
    r.SetLocalId(6);
    EXPECT_EQ(r.GetName(), "mine");
    r.SetDisplaySubNumber(2);
    EXPECT_EQ(r.GetLongName(), "Opaque Route 6/2");

    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(1);
    ConfigOpaqueRouteRange second;
    // The daemon's file name is the range's path joined by dots, so it needs the parent: a leading
    // 3, the neighbour's ID 1, the opaque list's 42 and the range's own ID 2.
    second.SetParent(&neighbor);
    second.SetLocalId(2);
    EXPECT_EQ(second.GetDaemonFileName(), "3.1.42.2.csv");

    const std::pair<uint8_t, const char*> statuses[] = {{0, "kNeedToApply"}, {1, "kFileNotFound"}, {2, "kDODError"},
                                                        {3, "kErrorUnknown"}, {4, "kApplied"},     {5, ""}};
    // The value 5 lies past the last status and gives an empty text instead of reading beyond the
    // names.
    for (const auto& [status, name] : statuses) EXPECT_EQ(ConfigOpaqueRouteRange::GetStatusName(status), name);
    EXPECT_EQ(ConfigOpaqueRouteRange::GetRouteImportName(), "BGPRouteImport");
    r.SetEnabled(true);
    EXPECT_FALSE(r.IsApplied());
    r.SetStatus(4);
    EXPECT_TRUE(r.IsApplied());
}

TEST(BGPConfigOpaqueRouteRange, FileNameParts)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
        const char* base;
        const char* tar;
        const char* tarWithDirectory;
    };
    // The path is split at its last slash or backslash, whichever comes later, and the directory
    // keeps that separator. Only the last extension goes: r.v4.csv gives r.v4 and then r.v4.tar.
    // An empty path gives an empty archive name, not a bare ".tar".
    const Case cases[] = {
        {"/data/routes.txt", "/data/", "routes.txt", "routes", "routes.tar", "/data/routes.tar"},
        {"routes", "", "routes", "routes", "routes.tar", "routes.tar"},
        {"a\\b/c.csv", "a\\b/", "c.csv", "c", "c.tar", "a\\b/c.tar"},
        {"c:\\x\\r.v4.csv", "c:\\x\\", "r.v4.csv", "r.v4", "r.v4.tar", "c:\\x\\r.v4.tar"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ConfigOpaqueRouteRange r;
        r.SetFilePath(c.path);
        EXPECT_EQ(r.GetDirectory(), c.directory);
        EXPECT_EQ(r.GetFileName(), c.file);
        EXPECT_EQ(r.GetBaseName(), c.base);
        EXPECT_EQ(r.GetTarFileName(false), c.tar);
        EXPECT_EQ(r.GetTarFileName(true), c.tarWithDirectory);
    }
}

TEST(BGPConfigOpaqueRouteRange, ArchiveVersions)
{
    const ConfigOpaqueRouteRange fields = ConfigFieldsCase<ConfigOpaqueRouteRange>::Fields();
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent2());
    // ID 6, enabled, the length 16 and the path, then flags 2, status 4 and display number 3. No
    // space follows the path, because its length tells the reader where it ends.
    const std::string tail = "6 1 16 /data/routes.csv2 4 3 ";
    EXPECT_EQ(ArchiveText(fields), "3 " + component + "17 routes of the day" + tail);
    const ConfigOpaqueRouteRange v2 = FromArchiveText<ConfigOpaqueRouteRange>("2 17 routes of the day" + tail);
    EXPECT_EQ(v2.GetName(), "routes of the day");
    EXPECT_EQ(v2.GetFilePath(), "/data/routes.csv");
    // The first form has no name, and the ID read names nothing until the
    // name is asked for.
    const ConfigOpaqueRouteRange v1 = FromArchiveText<ConfigOpaqueRouteRange>("1 " + tail);
    // Lists the stored fields directly; GetName() would answer with the name made from the ID and
    // hide that the stored one is empty.
    EXPECT_EQ(ConfigOpaqueRouteRange::Fields().List(v1).substr(0, 10), "name = \"\"\n");
    EXPECT_EQ(v1.GetName(), "Opaque Route 6");
    for (const char* bad : {"0 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigOpaqueRouteRange>(bad); }),
                  "EBGP::ConfigOpaqueRouteRange::SerializeIn");
    }
}

TEST(BGPConfigOpaqueRouteRange, FlagBitEdits)
{
    ConfigOpaqueRouteRange r;
    // A new range has flags 8. Edit 5 sets the bit worth 2, which gives 10, and edit 8 clears the
    // bit worth 8, which leaves 2. Each edit must leave the other bits as they are.
    const std::vector<std::pair<uint32_t, const char*>> edits = {{5, "1 "}, {8, "0 "}};
    for (const auto& [id, value] : edits) {
        const std::vector<uint32_t> path = {id};
        EmProto_EArchive ar = TestReader(value);
        EXPECT_TRUE(r.ProcessEdit(path.begin(), path.end(), ar));
    }
    EXPECT_EQ(r.GetFlags(), 2);
    const std::vector<uint32_t> unknown = {9};
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(r.ProcessEdit(unknown.begin(), unknown.end(), ar));
}

// The file named by the host is opened for reading only, and removed only
// when it is a plain file of the route-import folder.
TEST(BGPConfigOpaqueRouteRange, CheckAndDeleteStayInTheImportFolder)
{
    testsupport::TemporaryRoot root({"/shared/BGPRouteImport", "/shared/other"});
    ASSERT_FALSE(root.Path().empty());
    ASSERT_TRUE(root.Write("/shared/BGPRouteImport/r.csv", "10.0.0.0/24\n"));
    ASSERT_TRUE(root.Write("/shared/BGPRouteImport/s.csv", "x"));
    ASSERT_TRUE(root.Write("/shared/other/keep.csv", "x"));
    const std::string folder = root / "/shared/BGPRouteImport";
    // The link lies in the import folder but leads to a file outside it, so a check of the folder
    // name alone would accept it.
    ASSERT_EQ(::symlink((root / "/shared/other/keep.csv").c_str(), (folder + "/link.csv").c_str()), 0);

    ConfigOpaqueRouteRange r;
    r.SetFilePath(folder + "/r.csv");
    EXPECT_TRUE(r.CheckFile());
    EXPECT_EQ(r.GetStatus(), 0);
    r.SetFilePath(folder + "/none.csv");
    EXPECT_FALSE(r.CheckFile());
    EXPECT_EQ(r.GetStatus(), ConfigOpaqueRouteRange::kFileNotFound);

    // In order: no path, a missing file, two ways of climbing out with "..", a full path outside
    // the folder, the link, and the folder itself. Each must be refused without touching the file
    // system.
    const std::string refused[] = {"", folder + "/none.csv", folder + "/../other/keep.csv", "../other/keep.csv",
                                   root / "/shared/other/keep.csv", folder + "/link.csv", folder};
    for (const std::string& path : refused) {
        r.SetFilePath(path);
        EXPECT_FALSE(r.DeleteFile()) << path;
    }
    // A false result alone would not prove that the outside file survived, so its existence is
    // checked too.
    EXPECT_TRUE(std::filesystem::exists(root / "/shared/other/keep.csv"));
    r.SetFilePath(folder + "/r.csv");
    EXPECT_TRUE(r.DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(folder + "/r.csv"));
    // A bare name is one of the folder.
    r.SetFilePath("s.csv");
    EXPECT_TRUE(r.DeleteFile());
    EXPECT_FALSE(std::filesystem::exists(folder + "/s.csv"));
}
