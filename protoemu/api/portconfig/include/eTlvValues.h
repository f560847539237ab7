// TLV value kinds the configuration side adds to the record core: the
// 64-bit floating-point value.
//
// A double travels as its IEEE 754 bits in network byte order, like every
// other TLV value, so that a big-endian port and a little-endian host read
// the same number.
#pragma once

#include "eTlvRecord.h"

void AppendTlvDouble(EmProto_TlvBuffer& buffer, const int& keyId, double value);
// Reads an 8-byte double from the reader's window (fails unless 8 bytes
// are left).
double ReadTlvDouble(ETlvRecordReader& reader);
