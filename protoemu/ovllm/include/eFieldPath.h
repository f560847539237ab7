// The field path of a field edit: the first id selects a field of the
// object, the rest is handed to the sub-object that field names.
#pragma once

#include <cstdint>
#include <vector>

using EmProto_FieldPath = std::vector<uint32_t>;
using EmProto_FieldIter = EmProto_FieldPath::const_iterator;
