// Helpers the port configuration's tests share: the holder's own archive
// helpers and addresses from text.
#pragma once

#include <gtest/gtest.h>

#include "../ePortConfigArchive.h"
#include "eIPAddress.h"
#include "testAddress.h"

using PortConfigArchive::BlobOf;
using PortConfigArchive::Loading;
using PortConfigArchive::Storing;

using testsupport::Ip;
