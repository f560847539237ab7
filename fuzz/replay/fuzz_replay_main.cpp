// The driver of the fuzz targets in the test build:
//
//     fuzz_replay TARGET [SEEDS...]
//
// A target's entry point is a plain function. This runs it on a few fixed
// inputs (empty, and runs of 0x00 and of 0xFF of a few lengths, which pass
// the targets' size checks), then on each file of the folders it is given
// (the committed seeds) in the order of their names, each input in an
// allocation of exactly its size as libFuzzer hands them over. A target's
// own setup that fails stops the run (fuzz_support::Require), so a target
// that would return at once on every input, and pass having tested
// nothing, fails its test instead. What the driver says goes to stderr:
// targets send stdout to /dev/null.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

#include "fuzz_replay_targets.h"

namespace {

namespace fs = std::filesystem;

void Run(const fuzz_replay::Target& target, const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.empty() ? 1 : bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), input.get());
    target.testOneInput(input.get(), bytes.size());
}

bool RunFile(const fuzz_replay::Target& target, const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
        return false;
    }
    Run(target, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    return true;
}

const fuzz_replay::Target* Find(const char* name)
{
    for (size_t i = 0; i < fuzz_replay::kTargetCount; ++i) {
        if (std::strcmp(fuzz_replay::kTargets[i].name, name) == 0) return &fuzz_replay::kTargets[i];
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const fuzz_replay::Target* target = argc >= 2 ? Find(argv[1]) : nullptr;
    if (target == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET [SEEDS...], TARGET one of:\n", argv[0]);
        for (size_t i = 0; i < fuzz_replay::kTargetCount; ++i) std::fprintf(stderr, "  %s\n", fuzz_replay::kTargets[i].name);
        return 2;
    }
    if (target->initialize != nullptr) target->initialize(&argc, &argv);
    size_t replayed = 0;
    Run(*target, {});
    ++replayed;
    for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
        for (size_t length : {1, 8, 64, 512}) {
            Run(*target, std::vector<uint8_t>(length, fill));
            ++replayed;
        }
    }
    for (int i = 2; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code error;
        if (!fs::is_directory(arg, error)) {
            if (!RunFile(*target, arg)) return 1;
            ++replayed;
            continue;
        }
        std::vector<fs::path> seeds;
        for (const fs::directory_entry& entry : fs::directory_iterator(arg, error)) {
            if (entry.is_regular_file()) seeds.push_back(entry.path());
        }
        if (seeds.empty()) {
            std::fprintf(stderr, "fuzz replay: no seeds in %s\n", arg.c_str());
            return 1;
        }
        std::sort(seeds.begin(), seeds.end());
        for (const fs::path& seed : seeds) {
            if (!RunFile(*target, seed)) return 1;
            ++replayed;
        }
    }
    std::fprintf(stderr, "fuzz replay: %s took %zu inputs, its setup held\n", target->name, replayed);
    std::fflush(stderr);
    // As libFuzzer leaves: some targets keep threads running on objects
    // made once, which the static destructors of a normal exit would free
    // under them.
    std::_Exit(0);
}
