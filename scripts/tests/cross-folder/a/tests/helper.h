// A helper of a's tests.
#pragma once
