// The typed suite of a configuration class written as a field table,
// driven by its rows. A class's tests specialise ConfigFieldsCase<T> and
// instantiate the suite for their classes:
//
//   template <> struct ConfigFieldsCase<MyClass> {
//       static MyClass Fields();           // every row off its default
//       static const char* Defaults();     // the listing of a new object, as the class's table gives it
//       // Rows Fields() cannot set (only an archive does), and rows whose
//       // edit reaches other rows or is bound by them (the bits of a flag
//       // word, a list resized by a count), each with its reason.
//       static std::set<std::string> Unset();
//       static std::set<std::string> Coupled();
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Mine, ConfigFieldsSuite, testing::Types<MyClass>);
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigFields.h"
#include "testArchiveUtil.h"

template <class T>
struct ConfigFieldsCase;

namespace configfieldssuite {

template <class T>
const EmProto_eHal::ConfigFields<T>& Table()
{
    return T::Fields();
}

template <class T>
std::string Bytes(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    Table<T>().Write(value, ar);
    return ar.ToText();
}

// A row's value in the archive form its edit reads.
template <class T>
std::string ValueBytes(const EmProto_eHal::ConfigField<T>& row, const T& from)
{
    EmProto_EArchive ar = TestWriter();
    row.ops->write(from, ar);
    return ar.ToText();
}

// The edit of one row with the value bytes; the bytes must be used up.
template <class T>
bool EditRow(T& object, const EmProto_eHal::ConfigField<T>& row, const std::string& bytes)
{
    const std::vector<uint32_t> path = {row.editId};
    EmProto_EArchive ar = TestReader(bytes);
    const bool done = Table<T>().Edit(object, path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), 0u) << row.name << ": the edit left bytes unread";
    return done;
}

// Rows with a value of their own (neither views nor hooks).
template <class T>
bool IsStored(const EmProto_eHal::ConfigField<T>& row)
{
    return row.ops != nullptr && row.ops->swap != nullptr;
}

template <class T>
bool IsEditedValue(const EmProto_eHal::ConfigField<T>& row)
{
    return row.IsEdited() && row.edit == nullptr && row.ops != nullptr && row.ops->text != nullptr &&
           row.ops->write != nullptr;
}

}  // namespace configfieldssuite

template <class T>
class ConfigFieldsSuite : public testing::Test {};

TYPED_TEST_SUITE_P(ConfigFieldsSuite);

// A new object lists the defaults of the class's table.
TYPED_TEST_P(ConfigFieldsSuite, DefaultsAreTheTables)
{
    EXPECT_EQ(configfieldssuite::Table<TypeParam>().List(TypeParam()), ConfigFieldsCase<TypeParam>::Defaults());
}

// A row that carries its default gives a new object its value, and a
// Reset gives it back.
TYPED_TEST_P(ConfigFieldsSuite, RowDefaultsAreANewObjectsValues)
{
    const auto& table = configfieldssuite::Table<TypeParam>();
    const TypeParam fresh;
    TypeParam defaulted = ConfigFieldsCase<TypeParam>::Fields();
    table.Defaults(defaulted);
    for (const auto& row : table.Rows()) {
        if (!row.HasDefault() || row.ops->text == nullptr) continue;
        EXPECT_EQ(table.Text(row, defaulted), table.Text(row, fresh)) << row.name;
    }
}

// Every row the written version carries is off its default in Fields() and
// comes back from its archive.
TYPED_TEST_P(ConfigFieldsSuite, EveryArchivedRowIsWrittenAndReadBack)
{
    using namespace configfieldssuite;
    const auto& table = Table<TypeParam>();
    const TypeParam fields = ConfigFieldsCase<TypeParam>::Fields();
    const TypeParam fresh;
    const std::set<std::string> unset = ConfigFieldsCase<TypeParam>::Unset();
    for (const auto& row : table.Rows()) {
        if (unset.count(row.name) != 0) continue;
        const bool listed = row.ops != nullptr && (row.uses & EmProto_eHal::kFieldListed) != 0;
        if (!row.Carries(table.WrittenVersion()) || !listed) continue;
        EXPECT_NE(table.Text(row, fields), table.Text(row, fresh)) << row.name << " is at its default in Fields()";
    }
    TypeParam read;
    EmProto_EArchive ar = TestReader(configfieldssuite::Bytes(fields));
    table.Read(read, ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(table.List(read), table.List(fields));
}

// Each edit id takes its row to the default's value and back to the
// Fields() value, leaving every other row as it was (a coupled row: its own
// value back).
TYPED_TEST_P(ConfigFieldsSuite, EveryEditIdSetsItsRow)
{
    using namespace configfieldssuite;
    const auto& table = Table<TypeParam>();
    const TypeParam fields = ConfigFieldsCase<TypeParam>::Fields();
    const TypeParam fresh;
    const std::set<std::string> coupled = ConfigFieldsCase<TypeParam>::Coupled();
    for (const auto& row : table.Rows()) {
        if (!IsEditedValue(row)) continue;
        SCOPED_TRACE(row.name);
        const bool alone = coupled.count(row.name) == 0;
        TypeParam edited = fields;
        EXPECT_TRUE(EditRow(edited, row, ValueBytes(row, fresh)));
        if (alone) {
            EXPECT_EQ(table.Text(row, edited), table.Text(row, fresh));
        }
        EXPECT_TRUE(EditRow(edited, row, ValueBytes(row, fields)));
        if (alone) {
            EXPECT_EQ(table.List(edited), table.List(fields));
        } else {
            EXPECT_EQ(table.Text(row, edited), table.Text(row, fields));
        }
    }
}

// A clamped edit stores the value its rule gives, from 0 to the top of the
// edit value's width.
TYPED_TEST_P(ConfigFieldsSuite, ClampedEditsStoreTheirRulesValue)
{
    using namespace configfieldssuite;
    const auto& table = Table<TypeParam>();
    for (const auto& row : table.Rows()) {
        if (!IsEditedValue(row) || !row.clamp.IsSet() || row.ops->editBits == 0) continue;
        const uint64_t top = row.ops->editBits >= 32 ? 0xFFFFFFFFull : (1ull << row.ops->editBits) - 1;
        std::vector<uint64_t> given = {0, 1, row.clamp.min, row.clamp.max, top};
        if (row.clamp.min > 0) given.push_back(row.clamp.min - 1);
        if (row.clamp.max < top) given.push_back(uint64_t{row.clamp.max} + 1);
        for (uint64_t value : given) {
            if (value > top) continue;
            TypeParam edited = ConfigFieldsCase<TypeParam>::Fields();
            EXPECT_TRUE(EditRow(edited, row, std::to_string(value) + " "));
            EXPECT_EQ(table.Text(row, edited), std::to_string(row.clamp(static_cast<uint32_t>(value))))
                << row.name << " edited with " << value;
        }
    }
}

// An id no row has reads nothing and is refused, or is the class's error.
TYPED_TEST_P(ConfigFieldsSuite, UnknownEditIdsAreRefused)
{
    using namespace configfieldssuite;
    const auto& table = Table<TypeParam>();
    uint32_t highest = 0;
    for (const auto& row : table.Rows()) highest = std::max(highest, row.editId);
    for (uint32_t id = 0; id <= highest + 3; ++id) {
        if (table.FindEdit(id) != nullptr) continue;
        TypeParam object;
        const std::vector<uint32_t> path = {id};
        EmProto_EArchive ar = TestReader("3 ");
        if (table.Class().unknownEdit == EmProto_eHal::ConfigUnknownEdit::kError) {
            testing::internal::CaptureStdout();
            EXPECT_THROW(table.Edit(object, path.begin(), path.end(), ar), EmProto_ESerializeError) << id;
            testing::internal::GetCapturedStdout();
        } else {
            EXPECT_FALSE(table.Edit(object, path.begin(), path.end(), ar)) << id;
            EXPECT_EQ(ar.Remaining(), 2u) << id << ": read";
        }
    }
    TypeParam object;
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("3 ");
    EXPECT_FALSE(table.Edit(object, none.begin(), none.end(), ar));
}

// The copy constructor and Assign take the copied rows; Swap exchanges the
// swapped ones; Reset takes the reset ones back to their defaults; every
// other row keeps what it had.
TYPED_TEST_P(ConfigFieldsSuite, CopySwapAndResetKeepOrDropEachRow)
{
    using namespace configfieldssuite;
    const auto& table = Table<TypeParam>();
    const TypeParam fields = ConfigFieldsCase<TypeParam>::Fields();
    const TypeParam fresh;
    const TypeParam copy(fields);
    TypeParam assigned;
    table.Assign(assigned, fields);
    TypeParam swappedIn;
    TypeParam swappedOut = fields;
    table.Swap(swappedIn, swappedOut);
    TypeParam reset = fields;
    table.Reset(reset);
    for (const auto& row : table.Rows()) {
        // A second edit ID of a field another row holds says nothing of
        // copies.
        if (!IsStored(row) || row.ops->text == nullptr || (row.uses & EmProto_eHal::kFieldStored) == 0) continue;
        SCOPED_TRACE(row.name);
        const bool copied = (row.uses & EmProto_eHal::kFieldCopied) != 0;
        const bool swapped = (row.uses & EmProto_eHal::kFieldSwapped) != 0;
        const bool resets = (row.uses & EmProto_eHal::kFieldReset) != 0;
        EXPECT_EQ(table.Text(row, copy), table.Text(row, copied ? fields : fresh));
        EXPECT_EQ(table.Text(row, assigned), table.Text(row, copied ? fields : fresh));
        EXPECT_EQ(table.Text(row, swappedIn), table.Text(row, swapped ? fields : fresh));
        // Both start as copies of Fields(): a row a copy leaves out starts
        // as the copy has it.
        EXPECT_EQ(table.Text(row, swappedOut), table.Text(row, swapped ? fresh : copy));
        EXPECT_EQ(table.Text(row, reset), table.Text(row, resets ? fresh : copy));
    }
}

// An archive cut short at any byte is read or refused, never past its end.
TYPED_TEST_P(ConfigFieldsSuite, AnArchiveCutAtAnyByteIsReadWithoutACrash)
{
    using namespace configfieldssuite;
    const std::string bytes = configfieldssuite::Bytes(ConfigFieldsCase<TypeParam>::Fields());
    testing::internal::CaptureStdout();
    for (size_t n = 0; n < bytes.size(); ++n) {
        TypeParam read;
        EmProto_EArchive ar = TestReader(bytes.substr(0, n));
        try {
            Table<TypeParam>().Read(read, ar);
        } catch (const EmProto_ESerializeError&) {
        }
    }
    testing::internal::GetCapturedStdout();
}

REGISTER_TYPED_TEST_SUITE_P(ConfigFieldsSuite, DefaultsAreTheTables, RowDefaultsAreANewObjectsValues,
                            EveryArchivedRowIsWrittenAndReadBack,
                            EveryEditIdSetsItsRow, ClampedEditsStoreTheirRulesValue, UnknownEditIdsAreRefused,
                            CopySwapAndResetKeepOrDropEachRow, AnArchiveCutAtAnyByteIsReadWithoutACrash);
