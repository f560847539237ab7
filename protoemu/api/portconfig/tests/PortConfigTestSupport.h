// Helpers the port configuration's tests share: the holder's own archive
// helpers and addresses from text.
#pragma once

#include <gtest/gtest.h>

#include "../ePortConfigArchive.h"
#include "eIPAddress.h"

using PortConfigArchive::BlobOf;
using PortConfigArchive::Loading;
using PortConfigArchive::Storing;

inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress address;
    EXPECT_TRUE(address.FromString(text)) << text;
    return address;
}
