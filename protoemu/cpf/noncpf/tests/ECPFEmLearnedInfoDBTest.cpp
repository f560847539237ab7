/*
 * Exercises the learned-information database from single columns up to the written XML, mostly by
 * storing the same data in two ways and requiring equal results. The database tests build tables
 * with MakeTable, fill them through named rows, cells or the columns themselves, and read them
 * back as XML text, as GetCells lists or as bookkeeping rows. The column tests skip the database:
 * they feed an ECPFEmLearnedInfoCol and an MVSequenceBuilder the same values and compare the two
 * sequences. The golden test also needs its data file from the source tree and an xmllint command
 * on the machine.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace EmProto_eHal;
typedef MVValueConstants C;

// Makes a top-level table, one with no parent row list, so that parent indexes passed to AddRow
// have nothing to record on. The returned pointer is the one the database holds: rows added
// through it later show up in the database's XML without another AddTable. A second call with the
// same name replaces the table in the database, while the earlier pointer stays usable.
std::shared_ptr<ECPFEmLearnedInfoTable> MakeTable(ECPFEmLearnedInfoDB& db, const std::string& name,
                                                  const std::vector<ECPFEmLearnedInfoColumnDefinition>& columns)
{
    ECPFEmLearnedInfoTableMetadata metadata;
    metadata.SetTableName(name);
    for (const auto& column : columns) metadata.AddColumn(column);
    auto table = std::make_shared<ECPFEmLearnedInfoTable>(name, nullptr);
    table->CreateColumns(metadata);
    db.AddTable(name, table);
    return table;
}

// Goes through the stream overload of WriteXml, so the text can be compared without a file; the
// golden test covers the path overload.
std::string Xml(const ECPFEmLearnedInfoDB& db)
{
    std::ostringstream out;
    db.WriteXml(out);
    return out.str();
}

// Splits at newlines and drops them. The newline that ends the XML adds no empty last line, so the
// line counts in the tests are exactly the lines written.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Varies only the last byte, so Mac(1) is 00:1B:21:AA:BB:01 and each row gets an address of its
// own.
MVValue Mac(unsigned char last)
{
    const unsigned char bytes[6] = {0x00, 0x1B, 0x21, 0xAA, 0xBB, last};
    return MVValue(bytes);
}

// Two tables and a name whose table is missing; values from the device
// under test that XML cannot hold as they are.
ECPFEmLearnedInfoDB GoldenDatabase()
{
    ECPFEmLearnedInfoDB db(10, 2);
    auto neighbors = MakeTable(db, "isisNeighbors",
                               {{"routerId", C::kIpv4, 32, false},
                                {"metric", C::kDecimal, 32, false},
                                {"hostname", C::kString, 32, false},
                                {"mac", C::kMac, 48, false},
                                {"state", C::kDecimal, 32, true}});
    // The first name holds the characters XML must escape in text or attributes, the second none
    // of them. The third mixes a valid two-byte UTF-8 letter with a control byte and with 0xFF,
    // which occurs in no valid UTF-8. The space after \xA9 also ends that escape; a hex digit
    // there would be read as part of it.
    const char* hostnames[] = {"edge<1>&\"core\"", "plain", "caf\xC3\xA9 bad\x01\xFF"};
    for (unsigned i = 0; i < 3; ++i) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("routerId", MVValue(0x0A000001u + i));
        row.SetValue("metric", MVValue(10u * (i + 1)));
        row.SetValue("hostname", MVValue::CreateStringValue(hostnames[i]));
        row.SetValue("mac", Mac(static_cast<unsigned char>(i + 1)));
        // The state column is defined as excluded and so never made; this value is dropped while
        // the other four of the row are stored.
        row.SetValue("state", MVValue(1u));
        neighbors->AddRow(row, 0);
    }
    // The columns are defined with sequence first, but the XML goes by name and so takes lspId
    // first.
    MakeTable(db, "lsps", {{"sequence", C::kDecimal, 32, false}, {"lspId", C::kHex, 32, false}});
    ECPFEmLearnedInfoRow full;
    full.SetValue("lspId", MVValue(0xABu));
    full.SetValue("sequence", MVValue(5u));
    EXPECT_TRUE(db.AddRow("lsps", full));
    // Leaves the columns uneven on purpose: lspId now has two values and sequence one. The table
    // can then not be written row by row, which brings the error element and the column counts
    // into the golden text. AddRow still returns true, since it reports whether the table was
    // found and not whether the row was complete.
    ECPFEmLearnedInfoRow partial;
    partial.SetValue("lspId", MVValue(0xACu));
    EXPECT_TRUE(db.AddRow("lsps", partial));
    // The name is registered with a null table. It still counts as a table of the database, so the
    // writer has to cope with an entry that has nothing behind it.
    db.AddTable("pending", nullptr);
    return db;
}

// Reads in binary mode so that the bytes are compared as they stand. A file that cannot be opened
// gives an empty string, not an error, so callers have to check for that themselves.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ECPFEmLearnedInfoDB, GoldenXmlIsByteExactAndWellFormed)
{
    const std::string golden = ReadFile(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/learned_info_golden.xml"));
    // A golden file that was not found reads as empty; stopping here names that cause instead of
    // reporting a long text difference.
    ASSERT_FALSE(golden.empty());
    const ECPFEmLearnedInfoDB db = GoldenDatabase();
    EXPECT_EQ(Xml(db), golden);

    std::string dir = (std::filesystem::temp_directory_path() / "learnedinfo.XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and dir holds the real directory name only after this call.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/ospf3_li.log";
    {
        // Puts old content in the file before the XML is written. Without truncation, whatever
        // part of the 5000 characters reaches past the XML would remain and break the comparison.
        // The inner scope closes this stream, and so flushes it, before WriteXml opens the same
        // path.
        std::ofstream stale(path);
        stale << std::string(5000, 'x');
    }
    db.WriteXml(path);
    EXPECT_EQ(ReadFile(path), golden);
    // The path is quoted for the shell, and the error output is joined to the standard output so
    // that the parser's message appears in the test log. A missing xmllint also gives a nonzero
    // status and fails the test.
    const std::string command = "xmllint --noout '" + path + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "xmllint must accept the learned-information XML";
    std::filesystem::remove_all(dir);
}

TEST(ECPFEmLearnedInfoDB, EmptyDatabaseWritesHeadAndTail)
{
    const ECPFEmLearnedInfoDB db;
    EXPECT_EQ(Xml(db), "<learnedInfo tableCount=\"0\">\n</learnedInfo>\n");
    EXPECT_TRUE(db.IsEmpty());
}

TEST(ECPFEmLearnedInfoDB, TableWithoutColumns)
{
    ECPFEmLearnedInfoDB db;
    MakeTable(db, "bare", {});
    ECPFEmLearnedInfoRow row;
    row.SetValue("x", MVValue(1u));
    // True although nothing is stored: the table exists, but it has no column for x. The value is
    // dropped, the table stays empty, and the XML shows zero rows and zero columns and no error
    // element, as there are no columns to disagree.
    EXPECT_TRUE(db.AddRow("bare", row));
    EXPECT_TRUE(db.GetTable("bare")->IsEmpty());
    EXPECT_EQ(Xml(db), "<learnedInfo tableCount=\"1\">\n\t<table name=\"bare\" numRows=\"0\" numCols=\"0\">\n"
                       "\t</table>\n</learnedInfo>\n");
}

TEST(ECPFEmLearnedInfoDB, ColumnsAreWrittenInNameOrder)
{
    ECPFEmLearnedInfoDB db;
    auto table = MakeTable(db, "t", {{"b", C::kDecimal, 32, false}, {"a", C::kDecimal, 32, false}});
    ECPFEmLearnedInfoRow row;
    row.SetValue("b", MVValue(2u));
    row.SetValue("a", MVValue(1u));
    table->AddRow(row, 0);
    const std::vector<std::string> lines = Lines(Xml(db));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "\t\t\t<col name=\"a\">1</col>");
    EXPECT_EQ(lines[4], "\t\t\t<col name=\"b\">2</col>");
    EXPECT_EQ(table->GetColumnAt(0)->GetName(), "a");
    // Two columns have the indexes 0 and 1, so 2 is the first index past the end and gives null,
    // not an exception.
    EXPECT_EQ(table->GetColumnAt(2), nullptr);
}

TEST(ECPFEmLearnedInfoDB, ATableOfAColumnTable)
{
    ECPFEmLearnedInfoDB db;
    // The first two definitions leave out the last member and take its default, false; only left
    // is excluded. The array converts to the span that AddTableOfColumns takes.
    const ECPFEmLearnedInfoColumnDefinition columns[] = {{"rp", C::kIpv4, 32}, {"priority", C::kDecimal, 32},
                                                         {"left", C::kDecimal, 32, true}};
    db.AddTableOfColumns("rpTable", columns);
    ECPFEmLearnedInfoRow row;
    row.SetValue("rp", MVValue(0x0A000001u));
    row.SetValue("priority", MVValue(5u));
    ASSERT_TRUE(db.AddRow("rpTable", row));
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(db.GetCells("rpTable", names, rows));
    EXPECT_EQ(names, (std::vector<std::string>{"priority", "rp"})) << "the excluded column is not made";
    // The cells follow the column names, not the definitions: priority sorts before rp, so 5 comes
    // ahead of the address, which is 0x0A000001 written as 10.0.0.1.
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"5", "10.0.0.1"}}));
}

TEST(ECPFEmLearnedInfoDB, ThousandCounterRows)
{
    ECPFEmLearnedInfoDB db(4, 100);
    auto table = MakeTable(db, "routes", {{"prefix", C::kIpv4, 32, false}, {"label", C::kDecimal, 32, false}});
    for (unsigned i = 0; i < 1000; ++i) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("prefix", MVValue(0xC0000000u + (i << 8)));
        row.SetValue("label", MVValue(16000u + i));
        table->AddRow(row, 0);
    }
    const std::vector<std::string> lines = Lines(Xml(db));
    // Two lines for head and tail, two for the table's opening and closing, and four per row
    // (opening, label, prefix, closing) make 4004. Counted from the end, the last row's opening is
    // the sixth line, ahead of its two cells and three closing lines.
    ASSERT_EQ(lines.size(), 2u + 2u + 1000u * 4u);
    EXPECT_EQ(lines[1], "\t<table name=\"routes\" numRows=\"1000\" numCols=\"2\">");
    EXPECT_EQ(lines[2], "\t\t<row index=\"1\">");
    EXPECT_EQ(lines[3], "\t\t\t<col name=\"label\">16000</col>");
    EXPECT_EQ(lines[4], "\t\t\t<col name=\"prefix\">192.0.0.0</col>");
    EXPECT_EQ(lines[lines.size() - 6], "\t\t<row index=\"1000\">");
    EXPECT_EQ(lines[lines.size() - 5], "\t\t\t<col name=\"label\">16999</col>");
    EXPECT_EQ(lines[lines.size() - 4], "\t\t\t<col name=\"prefix\">192.3.231.0</col>");
    EXPECT_EQ(db.GetFirstWord(), 4);
    EXPECT_EQ(db.GetSecondWord(), 100);
}

TEST(ECPFEmLearnedInfoDB, ExcludedColumnsAndUnknownValuesAreDropped)
{
    ECPFEmLearnedInfoTableMetadata metadata;
    metadata.SetTableName("t");
    metadata.AddColumn({"kept", C::kDecimal, 32, false});
    metadata.AddColumn({"hidden", C::kDecimal, 32, false});
    metadata.SetColumnExcluded(1, true);
    try {
        // The metadata has two columns, so index 2 is one past the end and must throw. FAIL is
        // reached only if it does not.
        metadata.SetColumnExcluded(2, true);
        FAIL();
    } catch (const std::out_of_range& e) {
        // rfind with position 0 tests for a prefix. The text is that of libstdc++'s vector::at, so
        // this check holds for that library alone.
        EXPECT_EQ(std::string(e.what()).rfind("vector::_M_range_check", 0), 0u);
    }
    ECPFEmLearnedInfoTable table("t", nullptr);
    table.CreateColumns(metadata);
    EXPECT_TRUE(table.HasColumn("kept"));
    EXPECT_FALSE(table.HasColumn("hidden"));
    EXPECT_EQ(table.GetColumn("hidden"), nullptr);
    ECPFEmLearnedInfoRow row;
    row.SetValue("hidden", MVValue(1u));
    row.SetValue("other", MVValue(1u));
    // Neither name has a column here, one being excluded and the other never defined, so the row
    // stores nothing and does not count as a row.
    table.AddRow(row, 0);
    EXPECT_TRUE(table.IsEmpty());
    // The row still carries hidden and other from before. Of its three values only kept is stored,
    // which gives one row and one value in the column.
    row.SetValue("kept", MVValue(7u));
    table.AddRow(row, 0);
    EXPECT_FALSE(table.IsEmpty());
    EXPECT_EQ(table.GetRows().size(), 1u);
    EXPECT_EQ(table.GetColumn("kept")->GetBuilder()->GetAddedCount(), 1u);

    metadata.Clear();
    EXPECT_EQ(metadata.GetTableName(), "");
    EXPECT_TRUE(metadata.GetColumns().empty());
}

TEST(ECPFEmLearnedInfoDB, TablesByName)
{
    ECPFEmLearnedInfoDB db;
    ECPFEmLearnedInfoRow row;
    EXPECT_FALSE(db.AddRow("missing", row));
    auto first = MakeTable(db, "t", {});
    auto second = MakeTable(db, "t", {});
    EXPECT_EQ(db.GetTableCount(), 1u);
    // The second table took the name over, so the count stays at one and the lookup gives the
    // newer pointer.
    EXPECT_EQ(db.GetTable("t"), second);
    EXPECT_TRUE(db.HasTable("t"));
    EXPECT_EQ(db.GetTable("u"), nullptr);
    db.AddTable("null", nullptr);
    // A name with a null table behind it refuses a row just as an unknown name does, yet it is
    // counted: the XML head reports two tables, t and null.
    EXPECT_FALSE(db.AddRow("null", row));
    EXPECT_EQ(Lines(Xml(db))[0], "<learnedInfo tableCount=\"2\">");
}

TEST(ECPFEmLearnedInfoDB, ChildTablesRecordTheirRowsOnTheParentRow)
{
    auto parents = std::make_shared<ECPFEmLearnedInfoRowList>();
    parents->push_back(std::make_shared<ECPFEmLearnedInfoRow>());
    parents->push_back(std::make_shared<ECPFEmLearnedInfoRow>());
    ECPFEmLearnedInfoTableMetadata metadata;
    metadata.AddColumn({"a", C::kDecimal, 32, false});
    metadata.AddColumn({"b", C::kDecimal, 32, false});
    ECPFEmLearnedInfoTable child("hops", parents);
    child.CreateColumns(metadata);
    EXPECT_EQ(child.GetParentRows(), parents);
    ECPFEmLearnedInfoRow row;
    row.SetValue("a", MVValue(1u));
    row.SetValue("b", MVValue(2u));
    // Both rows go to the second parent row. The first of them is the table's row number 1, so its
    // start is remembered as 1 - 1 = 0; the second raises only the count, to 2.
    child.AddRow(row, 1);
    child.AddRow(row, 1);
    const ECPFEmLearnedInfoRow& parent = *(*parents)[1];
    EXPECT_EQ(parent.GetFirstChildIndexes().at("hops"), 0);
    EXPECT_EQ(parent.GetChildCounts().at("hops"), 2) << "two rows, of two values each";
    EXPECT_TRUE((*parents)[0]->GetChildCounts().empty());
    // There are two parent rows, so index 2 has no entry and the row is refused.
    EXPECT_THROW(child.AddRow(row, 2), std::out_of_range);
}

TEST(ECPFEmLearnedInfoDB, UnopenableFileIsIgnored)
{
    const ECPFEmLearnedInfoDB db = GoldenDatabase();
    // The directory does not exist, and opening a file for writing does not create directories, so
    // the open fails. The call must return without throwing and leave nothing behind.
    const std::string path = "/nonexistent-dir-for-learned-info/out.xml";
    db.WriteXml(path);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

// The blank " " and "NA" are text cells of number columns (a label that
// cannot be worked out, a column that does not apply): the XML keeps them.
TEST(ECPFEmLearnedInfoDB, TextCellsOfNumberColumnsKeepTheirText)
{
    ECPFEmLearnedInfoDB db(10, 2);
    auto table = MakeTable(db, "learnedSRAdjacencies",
                           {{"mplsSid", C::kDecimal, 32, false},
                            {"srv6Sid", C::kIpv6, 128, false},
                            {"sid_label", C::kDecimal, 32, false}});
    ECPFEmLearnedInfoRow mpls;
    mpls.SetValue("mplsSid", MVValue(16005u));
    mpls.SetValue("srv6Sid", MVValue::CreateStringValue("NA"));
    mpls.SetValue("sid_label", MVValue::CreateStringValue(" "));
    table->AddRow(mpls, 0);
    ECPFEmLearnedInfoRow srv6;
    srv6.SetValue("mplsSid", MVValue::CreateStringValue("NA"));
    // The high half comes first: 0xFC00000000000001 gives the groups fc00:0:0:1 and 0x40 the last
    // group, hence fc00:0:0:1::40 in the XML.
    srv6.SetValue("srv6Sid", MVValue::CreateInt128Value(MVValue::UInt128(0xFC00000000000001ull, 0x40)));
    // An empty text is still a stored value. Were it left out, sid_label would have one value
    // against two in the other columns, and the table could not be written by rows.
    srv6.SetValue("sid_label", MVValue::CreateStringValue(""));
    table->AddRow(srv6, 0);
    EXPECT_EQ(Xml(db),
              "<learnedInfo tableCount=\"1\">\n"
              "\t<table name=\"learnedSRAdjacencies\" numRows=\"2\" numCols=\"3\">\n"
              "\t\t<row index=\"1\">\n"
              "\t\t\t<col name=\"mplsSid\">16005</col>\n"
              "\t\t\t<col name=\"sid_label\"> </col>\n"
              "\t\t\t<col name=\"srv6Sid\">NA</col>\n"
              "\t\t</row>\n"
              "\t\t<row index=\"2\">\n"
              "\t\t\t<col name=\"mplsSid\">NA</col>\n"
              "\t\t\t<col name=\"sid_label\"></col>\n"
              "\t\t\t<col name=\"srv6Sid\">fc00:0:0:1::40</col>\n"
              "\t\t</row>\n"
              "\t</table>\n"
              "</learnedInfo>\n");
}

// The cells a reader takes for a table are the texts the XML holds, row by
// row in column-name order; a table whose columns disagree gives none.
TEST(ECPFEmLearnedInfoDB, CellsAreTheTextsOfTheXml)
{
    ECPFEmLearnedInfoDB db(10, 2);
    auto table = MakeTable(db, "learnedSRAdjacencies",
                           {{"mplsSid", C::kDecimal, 32, false}, {"sid_label", C::kDecimal, 32, false}});
    for (uint32_t sid : {16005u, 16006u}) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("mplsSid", MVValue(sid));
        row.SetValue("sid_label", MVValue::CreateStringValue(" "));
        table->AddRow(row, 0);
    }
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    ASSERT_TRUE(db.GetCells("learnedSRAdjacencies", columns, rows));
    EXPECT_EQ(columns, (std::vector<std::string>{"mplsSid", "sid_label"}));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"16005", " "}, {"16006", " "}}));

    ECPFEmLearnedInfoRow half;
    half.SetValue("mplsSid", MVValue(16007u));
    // Makes mplsSid three values long while sid_label stays at two. Both output vectors still hold
    // the earlier result at this point, so the checks below show that a failed GetCells empties
    // them.
    table->AddRow(half, 0);
    EXPECT_FALSE(db.GetCells("learnedSRAdjacencies", columns, rows));
    EXPECT_TRUE(columns.empty());
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(db.GetCells("learnedRbridges", columns, rows));
}

// Rows given cell by cell, with runs of alike cells, write what the same
// rows given by name write; every stored value has its bookkeeping row.
TEST(ECPFEmLearnedInfoDB, CellsAndRunsOfCellsStoreWhatRowsStore)
{
    const std::vector<ECPFEmLearnedInfoColumnDefinition> columns = {
        {"id", C::kIpv4, 32, false}, {"metric", C::kDecimal, 32, false}, {"flag", C::kString, 32, false}};
    // One test cell: with text set, number is an index into the texts array below, otherwise it is
    // the value itself. The cells of each row stand in the order of the column definitions, which
    // the column-by-column loop relies on.
    struct Cell {
        bool text;
        unsigned number;
        const char* name;
    };
    // Numbers, counters, texts in number columns, runs of each.
    const std::vector<std::vector<Cell>> rows = {
        {{false, 1, "id"}, {false, 10, "metric"}, {true, 0, "flag"}},
        {{false, 2, "id"}, {true, 0, "metric"}, {true, 0, "flag"}},
        {{false, 3, "id"}, {true, 0, "metric"}, {true, 1, "flag"}},
        {{true, 0, "id"}, {false, 10, "metric"}, {true, 1, "flag"}},
        {{true, 0, "id"}, {false, 10, "metric"}, {true, 1, "flag"}},
        {{false, 9, "id"}, {false, 11, "metric"}, {true, 0, "flag"}},
    };
    const MVValue texts[] = {MVValue::CreateStringValue(" "), MVValue::CreateStringValue("True")};

    // Four databases get the same six rows by different routes: named rows, cells row by row,
    // cells as runs per column, and values given straight to the columns.
    ECPFEmLearnedInfoDB byName, byCell, byRun, byColumn;
    MakeTable(byName, "t", columns);
    auto cells = MakeTable(byCell, "t", columns);
    auto runs = MakeTable(byRun, "t", columns);
    auto direct = MakeTable(byColumn, "t", columns);
    for (const auto& cellsOfRow : rows) {
        ECPFEmLearnedInfoRow row;
        std::vector<ECPFEmLearnedInfoCell> given;
        for (const Cell& c : cellsOfRow) {
            row.SetValue(c.name, c.text ? texts[c.number] : MVValue(c.number));
            ECPFEmLearnedInfoCell& cell = given.emplace_back();
            // The plain pointer stays valid because the table owns the column and outlives the
            // call; each cell must point into the table that it is handed to.
            cell.column = cells->GetColumn(c.name).get();
            // A null value makes the cell a number cell. For a text cell the number set on the
            // next line is not used.
            cell.value = c.text ? &texts[c.number] : nullptr;
            cell.number = c.number;
        }
        byName.AddRow("t", row);
        cells->AddCells(given);
        // Each value to its column, the row's values counted.
        for (const Cell& c : cellsOfRow) {
            ECPFEmLearnedInfoCol& column = *direct->GetColumn(c.name);
            c.text ? column.AddValue(texts[c.number]) : column.AddNumber(c.number);
        }
        // Values given straight to the columns are not counted as rows by themselves; this call
        // brings the table's row count up to its longest column.
        direct->CountStoredRows();
    }
    // Column by column, each run of alike cells at once.
    for (std::size_t k = 0; k < columns.size(); ++k) {
        for (std::size_t r = 0; r < rows.size();) {
            const Cell& first = rows[r][k];
            std::size_t n = 1;
            // Extends the run while the next row's cell has the same kind and the same number;
            // comparing the kind keeps number 0 apart from text 0. In the metric column the rows
            // 10, text, text, 10, 10, 11 give runs of 1, 2, 2 and 1.
            while (r + n < rows.size() && rows[r + n][k].text == first.text && rows[r + n][k].number == first.number) {
                ++n;
            }
            ECPFEmLearnedInfoCell cell;
            cell.column = runs->GetColumn(first.name).get();
            cell.value = first.text ? &texts[first.number] : nullptr;
            cell.number = first.number;
            cell.count = n;
            // Between these calls the columns have different lengths, which is allowed as long as
            // they end up even. After id is complete the table already has six rows, and the runs
            // of metric and flag add none.
            runs->AddCells(std::span<const ECPFEmLearnedInfoCell>(&cell, 1));
            r += n;
        }
    }
    EXPECT_EQ(Xml(byCell), Xml(byName));
    EXPECT_EQ(Xml(byRun), Xml(byName));
    EXPECT_EQ(Xml(byColumn), Xml(byName));
    // The comparisons above would also hold if every route lost the text alike; this checks that a
    // blank in a number column really reaches the XML.
    EXPECT_NE(Xml(byName).find("<col name=\"metric\"> </col>"), std::string::npos);
    // A row of the table per row given, however its values came.
    EXPECT_EQ(direct->GetRows().size(), rows.size());
    EXPECT_FALSE(direct->IsEmpty());
    EXPECT_EQ(cells->GetRows().size(), rows.size());
    EXPECT_EQ(runs->GetRows().size(), rows.size());
    EXPECT_EQ(byName.GetTable("t")->GetRows().size(), rows.size());
    EXPECT_FALSE(runs->IsEmpty());

    // A cell of a column the table lacks, or of no rows, stores nothing.
    auto bare = MakeTable(byCell, "bare", columns);
    // The first cell keeps its null column and is dropped; the second has a column but stands for
    // no rows. Neither may store a value or count a row.
    ECPFEmLearnedInfoCell none[2];
    none[1].column = bare->GetColumn("id").get();
    none[1].count = 0;
    bare->AddCells(none);
    EXPECT_TRUE(bare->IsEmpty());
    EXPECT_TRUE(bare->GetRows().empty());
}

// A column keeps what it is given as runs; the builder it hands out holds
// the sequence a builder fed the same values one call at a time makes, and
// the cells read from the runs are that sequence's values.
TEST(ECPFEmLearnedInfoDB, AColumnsBuilderHoldsTheSequenceOfWhatItWasGiven)
{
    struct Given {
        int kind;  // 0 a value, 1 a number, 2 a 128-bit number
        // For a number only the first is used; for a 128-bit number the first is the high half and
        // the second the low half; for a value neither is.
        unsigned long long a, b;
        MVINDEX count;
    };
    const MVValue blank = MVValue::CreateStringValue(" ");
    // Counters, repeats, texts between numbers, 128-bit numbers alike and not.
    // Numbers past 32 bits, repeated, and a 128-bit number of the same low
    // half after one; then more runs than a column's first chunks hold.
    std::vector<Given> given = {
        {1, 1, 0, 1}, {1, 2, 0, 1}, {1, 3, 0, 1}, {0, 0, 0, 2}, {1, 7, 0, 3}, {1, 7, 0, 1}, {2, 0x20010db8, 5, 1},
        {2, 0x20010db8, 5, 2}, {2, 0x20010db8, 6, 1}, {0, 0, 0, 1}, {1, 0x1FFFFFFFFull, 0, 1}, {1, 9, 0, 4},
        {1, 0x1FFFFFFFFull, 0, 2}, {1, 0x1FFFFFFFFull, 0, 1}, {2, 0, 0x1FFFFFFFFull, 1}, {1, 0xFFFFFFFFull, 0, 2},
    };
    // Every third number is shifted past 32 bits and the others are 0 or 1, with counts going 1,
    // 2, 1, 2. It starts 0 once, 1 twice, 0 once, then 3 << 32 twice. Neighbours always differ, so
    // each entry starts a new run and the column has to store many of them.
    for (unsigned long long i = 0; i < 20000; ++i) given.push_back({1, i % 3 == 0 ? i << 32 : i % 2, 0, 1 + i % 2});
    for (const int length : {32, 64, 128}) {
        SCOPED_TRACE(length);
        ECPFEmLearnedInfoCol column("c");
        column.CreateBuilder(C::kDecimal, length);
        // The reference is a builder with the same format and length, fed directly. The test thus
        // assumes nothing about what a width of 32 does to a larger number, only that both sides
        // treat it alike.
        MVSequenceBuilder direct(C::kDecimal, length, MVSequenceBuilderConsts::kIdModeKeep);
        MVINDEX total = 0;
        for (const Given& g : given) {
            total += g.count;
            if (g.kind == 0) {
                column.AddValue(blank, g.count);
                direct->AddMultiple(blank, std::string(), g.count);
            } else if (g.kind == 1) {
                column.AddNumber(g.a, g.count);
                direct->AddNativeMultiple(g.a, std::string(), g.count);
            } else {
                column.AddWideNumber(g.a, g.b, g.count);
                direct->AddMultiple(MVValue(MVUtils::CompositeUInt<unsigned long long>(g.a, g.b)), std::string(),
                                    g.count);
            }
        }
        ASSERT_NE(column.GetBuilder(), nullptr);
        const MVValueSequence made = column.GetBuilder()->Get();
        const MVValueSequence expected = direct.Get();
        EXPECT_TRUE(made.Equals(expected));
        ASSERT_EQ(made.GetCount(), total);
        EXPECT_EQ(column.GetCount(), total);
        // The runs, value by value, are the sequence's values.
        MVValueSequenceEnumerator walk = expected.GetEnumerator();
        column.EachRun([&](const MVValue& value, MVINDEX count) {
            for (MVINDEX i = 0; i < count; ++i) {
                // Inside the lambda a failed ASSERT leaves only this call of it, so EachRun goes
                // on with the next run and may report more failures.
                ASSERT_TRUE(walk.MoveNext());
                std::string ours, theirs;
                value.Format(C::kDecimal, ours);
                walk.Current().Format(C::kDecimal, theirs);
                EXPECT_EQ(ours, theirs);
            }
        });
        // The loop proves that the runs hold no value too many or different; this proves that they
        // do not stop short of the sequence.
        EXPECT_FALSE(walk.MoveNext());
        // Values given after the builder was asked for follow in it.
        column.AddNumber(4);
        direct->AddNativeMultiple(4, std::string(), 1);
        EXPECT_TRUE(column.GetBuilder()->Get().Equals(direct.Get()));
    }
    // A run longer than a run's count holds is kept as several, read back
    // as the one run given.
    {
        // The one is given the wide type before the shift, so this is 2147483651 and not an int
        // overflow. The total of both long runs and the single number is 4294967303, which no
        // longer fits in 32 bits.
        const MVINDEX many = (MVINDEX{1} << 31) + 3;
        ECPFEmLearnedInfoCol column("c");
        column.CreateBuilder(C::kDecimal, 32);
        MVSequenceBuilder direct(C::kDecimal, 32, MVSequenceBuilderConsts::kIdModeKeep);
        column.AddNumber(5);
        column.AddNumber(7, many);
        column.AddValue(blank, many);
        direct->AddNativeMultiple(5, std::string(), 1);
        direct->AddNativeMultiple(7, std::string(), many);
        direct->AddMultiple(blank, std::string(), many);
        EXPECT_EQ(column.GetCount(), 2 * many + 1);
        MVINDEX seen = 0;
        std::size_t runs = 0;
        column.EachRun([&](const MVValue&, MVINDEX count) {
            seen += count;
            ++runs;
        });
        EXPECT_EQ(seen, 2 * many + 1);
        // One run is the single 5, so the other six are pieces of the two long runs: EachRun
        // passes the pieces on without joining them. The comparison after it shows that the
        // builder's sequence is still that of the undivided runs.
        EXPECT_EQ(runs, 7u);
        EXPECT_TRUE(column.GetBuilder()->Get().Equals(direct.Get()));
    }
    // A column without a builder keeps nothing.
    ECPFEmLearnedInfoCol bare("b");
    // CreateBuilder was never called on this column, so numbers, wide numbers and values are all
    // dropped without an error.
    bare.AddNumber(1);
    bare.AddWideNumber(1, 2);
    bare.AddValue(blank);
    EXPECT_EQ(bare.GetBuilder(), nullptr);
    EXPECT_EQ(bare.GetCount(), 0u);
}

// A table is made with both status flags set; each is set by its own
// accessor, apart from the other.
TEST(ECPFEmLearnedInfoDB, ATableCarriesTwoStatusFlagsBothSetWhenMade)
{
    ECPFEmLearnedInfoDB db;
    auto table = MakeTable(db, "t", {{"a", C::kDecimal, 32, false}});
    EXPECT_TRUE(table->GetStatusFlag());
    EXPECT_TRUE(table->GetSecondStatusFlag());
    table->SetSecondStatusFlag(false);
    EXPECT_TRUE(table->GetStatusFlag());
    EXPECT_FALSE(table->GetSecondStatusFlag());
    table->SetStatusFlag(false);
    table->SetSecondStatusFlag(true);
    EXPECT_FALSE(table->GetStatusFlag());
    EXPECT_TRUE(table->GetSecondStatusFlag());
}

// A row stored through AddRow clears the first flag; cells handed over as a
// column's run leave both as they are, and a row none of whose values has a
// column stores nothing and clears nothing.
TEST(ECPFEmLearnedInfoDB, AddRowClearsTheFirstStatusFlag)
{
    ECPFEmLearnedInfoDB db;
    auto byRow = MakeTable(db, "rows", {{"a", C::kDecimal, 32, false}});
    ECPFEmLearnedInfoRow stray;
    stray.SetValue("b", MVValue(1u));
    byRow->AddRow(stray, 0);
    EXPECT_TRUE(byRow->GetStatusFlag());
    ECPFEmLearnedInfoRow row;
    row.SetValue("a", MVValue(1u));
    byRow->AddRow(row, 0);
    EXPECT_FALSE(byRow->GetStatusFlag());
    EXPECT_TRUE(byRow->GetSecondStatusFlag());

    auto byCells = MakeTable(db, "cells", {{"a", C::kDecimal, 32, false}});
    // The members are given in order: column, no value, number 7, count 2. This is therefore two
    // rows that each hold 7, with the 128-bit members left at their defaults.
    const ECPFEmLearnedInfoCell cells[] = {{byCells->GetColumn("a").get(), nullptr, 7, 2}};
    byCells->AddCells(cells);
    EXPECT_TRUE(byCells->GetStatusFlag());
    EXPECT_TRUE(byCells->GetSecondStatusFlag());
}

// The stored-value count is the bookkeeping of AddRow, a row of two cells
// counting two whichever way it came; what a reader sees as rows (the XML's
// numRows, GetCells) is the columns' length, the same for rows and cells.
TEST(ECPFEmLearnedInfoDB, RowsCountByColumnsWhetherGivenAsRowsOrCells)
{
    const std::vector<ECPFEmLearnedInfoColumnDefinition> columns = {{"a", C::kDecimal, 32, false},
                                                                    {"b", C::kDecimal, 32, false}};
    ECPFEmLearnedInfoDB byName, byCell;
    auto named = MakeTable(byName, "t", columns);
    auto celled = MakeTable(byCell, "t", columns);
    for (unsigned r = 0; r < 4; ++r) {
        ECPFEmLearnedInfoRow row;
        row.SetValue("a", MVValue(r));
        row.SetValue("b", MVValue(r + 10));
        named->AddRow(row, 0);
        ECPFEmLearnedInfoCell cells[2];
        cells[0].column = celled->GetColumn("a").get();
        cells[0].number = r;
        cells[1].column = celled->GetColumn("b").get();
        cells[1].number = r + 10;
        celled->AddCells(cells);
    }
    EXPECT_EQ(celled->GetRows().size(), named->GetRows().size());
    for (const ECPFEmLearnedInfoDB* db : {&byName, &byCell}) {
        // Four rows of two cells must show as 4 and not 8. The XML is printed with a failure, as a
        // failed search alone would not tell what was written.
        EXPECT_NE(Xml(*db).find("<table name=\"t\" numRows=\"4\" numCols=\"2\">"), std::string::npos) << Xml(*db);
        std::vector<std::string> names;
        std::vector<std::vector<std::string>> rows;
        ASSERT_TRUE(db->GetCells("t", names, rows));
        EXPECT_EQ(rows.size(), 4u);
    }
}

TEST(ECPFEmLearnedInfoDB, ARunOfCellsOfAChildTableRecordsEachOnTheParentRow)
{
    auto parents = std::make_shared<ECPFEmLearnedInfoRowList>();
    parents->push_back(std::make_shared<ECPFEmLearnedInfoRow>());
    ECPFEmLearnedInfoTableMetadata metadata;
    metadata.AddColumn({"a", C::kDecimal, 32, false});
    ECPFEmLearnedInfoTable child("hops", parents);
    child.CreateColumns(metadata);
    ECPFEmLearnedInfoCell cell;
    cell.column = child.GetColumn("a").get();
    cell.number = 4;
    cell.count = 3;
    // A single cell with a count of 3 has to reach the parent row as three rows, the first of them
    // setting the start index to 0.
    child.AddCells(std::span<const ECPFEmLearnedInfoCell>(&cell, 1));
    EXPECT_EQ((*parents)[0]->GetFirstChildIndexes().at("hops"), 0);
    EXPECT_EQ((*parents)[0]->GetChildCounts().at("hops"), 3);
    EXPECT_EQ(child.GetColumn("a")->GetBuilder()->GetAddedCount(), 3u);
    // The only parent row is at index 0. The index has to be checked before anything is stored,
    // because a throw after storing would leave the column with values that no parent row knows
    // of; the column's count of 3 below confirms the order.
    EXPECT_THROW(child.AddCells(std::span<const ECPFEmLearnedInfoCell>(&cell, 1), 1), std::out_of_range);
    // Values given to the column and counted record as cells do.
    EXPECT_EQ(child.GetColumn("a")->GetCount(), 3u) << "a row that cannot be recorded is not added";
    // The column grows from three values to five, but the parent row learns of the two new ones
    // only from CountStoredRows, which raises its count from 3 to 5.
    child.GetColumn("a")->AddNumber(5, 2);
    child.CountStoredRows();
    EXPECT_EQ((*parents)[0]->GetChildCounts().at("hops"), 5);
    // The parent index is checked even when there are no new values to count.
    EXPECT_THROW(child.CountStoredRows(1), std::out_of_range);
}

// A row is one row of the table, whatever number of columns it fills: one
// bookkeeping row, one record on the parent row.
TEST(ECPFEmLearnedInfoDB, ARowOfManyColumnsIsOneRow)
{
    auto parents = std::make_shared<ECPFEmLearnedInfoRowList>();
    parents->push_back(std::make_shared<ECPFEmLearnedInfoRow>());
    ECPFEmLearnedInfoTableMetadata metadata;
    for (const char* name : {"a", "b", "c"}) metadata.AddColumn({name, C::kDecimal, 32, false});
    ECPFEmLearnedInfoTable child("hops", parents);
    child.CreateColumns(metadata);
    struct Case {
        std::vector<const char*> columns;  // the row's values
        std::size_t rows;                 // the table's rows after it
    };
    // Shows that AddRow counts the rows given, not the longest column. After the fifth case a has
    // two values, b four and c three, so the table has four rows; the last case adds a third value
    // to a, which makes no column longer than b, and still counts as the fifth row. The row with
    // only x stores nothing and leaves the count at three.
    const Case cases[] = {
        {{"a", "b", "c"}, 1}, {{"a", "b", "c"}, 2}, {{"b"}, 3}, {{"x"}, 3}, {{"b", "c"}, 4}, {{"a"}, 5},
    };
    for (const Case& c : cases) {
        ECPFEmLearnedInfoRow row;
        for (const char* name : c.columns) row.SetValue(name, MVValue(1u));
        child.AddRow(row, 0);
        EXPECT_EQ(child.GetRows().size(), c.rows);
        EXPECT_EQ((*parents)[0]->GetChildCounts().at("hops"), static_cast<int32_t>(c.rows));
    }
    EXPECT_EQ((*parents)[0]->GetFirstChildIndexes().at("hops"), 0);
}

// A column's 128-bit numbers past its growing chunks, and a column made
// (or started again) after another ended, on chunks that one gave back:
// each holds its own values alone.
TEST(ECPFEmLearnedInfoDB, AColumnOnChunksAnotherGaveBackHoldsItsOwnValues)
{
    // Gives both sides the same 14400 values: 12000 wide numbers and, after every fifth starting
    // with the first, one shifted plain number, 2400 in all. The high half stays the same for
    // three numbers in a row while the low half changes each time. The seed moves every high half,
    // so values left over from another fill would differ at the same position.
    auto fill = [](ECPFEmLearnedInfoCol& column, MVSequenceBuilder& direct, unsigned long long seed) {
        for (unsigned long long i = 0; i < 12000; ++i) {
            const unsigned long long high = seed + i / 3, low = i * 7;
            column.AddWideNumber(high, low);
            direct->AddMultiple(MVValue(MVUtils::CompositeUInt<unsigned long long>(high, low)), std::string(), 1);
            if (i % 5 == 0) {
                column.AddNumber(i << 33);
                direct->AddNativeMultiple(i << 33, std::string(), 1);
            }
        }
    };
    // The column of the first pass ends with the loop body, so the second pass builds its column
    // after storage has been given up, and does so with other values.
    for (unsigned long long seed : {1, 2}) {
        ECPFEmLearnedInfoCol column("c");
        column.CreateBuilder(C::kIpv6, 128);
        MVSequenceBuilder direct(C::kIpv6, 128, MVSequenceBuilderConsts::kIdModeKeep);
        fill(column, direct, seed);
        EXPECT_TRUE(column.GetBuilder()->Get().Equals(direct.Get()));
        MVValueSequenceEnumerator walk = direct.Get().GetEnumerator();
        bool same = true;
        column.EachRun([&](const MVValue& value, MVINDEX count) {
            // Once a value differs, the rest is skipped, giving one failure instead of thousands.
            // MoveNext stands before Current, so the walk is not read past its end if the sequence
            // is shorter.
            for (MVINDEX i = 0; i < count; ++i) same = same && walk.MoveNext() && walk.Current().Equals(value);
        });
        EXPECT_TRUE(same);
        EXPECT_FALSE(walk.MoveNext());
        // Started again: the values before are gone.
        column.CreateBuilder(C::kIpv6, 128);
        // The reference is a new builder, while the column is the old one started again. Equal
        // counts and sequences show that none of the first fill's values stay in front of the
        // second's.
        MVSequenceBuilder again(C::kIpv6, 128, MVSequenceBuilderConsts::kIdModeKeep);
        fill(column, again, seed + 10);
        EXPECT_EQ(column.GetCount(), again.GetAddedCount());
        EXPECT_TRUE(column.GetBuilder()->Get().Equals(again.Get()));
    }
}

// The runs a column keeps of values given one by one: a value that repeats
// the one above lengthens its run, whether it is the same value or another
// of the same storage, after numbers, after more distinct values than the
// column remembers, and after its builder was asked for; as the column's
// runs read them (each run's text and count).
TEST(ECPFEmLearnedInfoDB, TheRunsOfValuesGivenOneByOneAreTheirGolden)
{
    std::vector<MVValue> texts;
    for (const char* t : {"a", "b", "c", "d", "e", "f"}) texts.push_back(MVValue::CreateStringValue(t));
    struct Case {
        const char* given;  // a letter: that text (a capital: a copy of it); a digit: that number; '|': the builder
        const char* runs;
    };
    // In abcdefaa the returning a starts a run of its own and the last a lengthens it to 2. In
    // a1a1 a number between equal texts keeps them apart. In aa|aab|b each request for the builder
    // ends the run in progress, so the same text before and after it gives two runs: a*2 a*2, then
    // b*1 b*1.
    const Case cases[] = {
        {"aab", "a*2 b*1 "},
        {"aAa", "a*3 "},
        {"a1a1", "a*1 1*1 a*1 1*1 "},
        {"abcdefab", "a*1 b*1 c*1 d*1 e*1 f*1 a*1 b*1 "},
        {"abcdefaa", "a*1 b*1 c*1 d*1 e*1 f*1 a*2 "},
        {"aaaaaffffff", "a*5 f*6 "},
        {"ab1ba2a", "a*1 b*1 1*1 b*1 a*1 2*1 a*1 "},
        {"aa|aab|b", "a*2 a*2 b*1 b*1 "},
        {"abcdef9f1a", "a*1 b*1 c*1 d*1 e*1 f*1 9*1 f*1 1*1 a*1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ECPFEmLearnedInfoCol column("c");
        column.CreateBuilder(C::kString, 32);
        for (const char* g = c.given; *g != '\0'; ++g) {
            if (*g == '|') {
                // The request matters for its effect on the column: it closes the current run, as
                // the case with the bars shows.
                ASSERT_NE(column.GetBuilder(), nullptr);
            } else if (*g >= '0' && *g <= '9') {
                column.AddNumber(static_cast<unsigned>(*g - '0'));
            } else if (*g >= 'A' && *g <= 'Z') {
                // A separate object made from the same text value, so that a column which
                // recognised repeats only by the object's address would start a new run here.
                const MVValue copy = texts[static_cast<std::size_t>(*g - 'A')];
                column.AddValue(copy);
            } else {
                column.AddValue(texts[static_cast<std::size_t>(*g - 'a')]);
            }
        }
        std::string runs;
        column.EachRun([&](const MVValue& value, MVINDEX count) {
            std::string text;
            value.Format(C::kString, text);
            // An empty result means that the value has no text and is a number. This works because
            // none of the texts used here is empty.
            if (text.empty()) value.Format(C::kDecimal, text);  // a number
            // Each run ends with a space, the last one too, so the expected strings in the cases
            // end with one as well.
            runs += text + "*" + std::to_string(count) + " ";
        });
        EXPECT_EQ(runs, c.runs);
    }
}
