// The loops a configuration tree's archive is measured with: write, read,
// write then read back, copy, and the memcpy of the archive's bytes that is
// their floor. Each counts `items` objects an iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "eArchive.h"

namespace bench_archive {

// The bytes `object` archives to.
template <class T>
std::string ArchiveOf(const T& object)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    object.SerializeOut(out);
    return std::string(reinterpret_cast<const char*>(out.GetBuffer().GetData()), out.GetBuffer().GetSize());
}

// `bytes`, when given, are counted as processed (the archive's size).
template <class T>
void Write(benchmark::State& state, const T& object, int64_t items, const std::string* bytes = nullptr)
{
    for (auto _ : state) {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        object.SerializeOut(out);
        benchmark::DoNotOptimize(out.GetBuffer().GetData());
    }
    state.SetItemsProcessed(state.iterations() * items);
    if (bytes != nullptr) state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes->size()));
}

// Reads `bytes` into a new T each iteration; `count` gives what was read.
template <class T, class Count>
void Read(benchmark::State& state, const std::string& bytes, int64_t items, Count count)
{
    for (auto _ : state) {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
        T object;
        object.SerializeIn(in);
        benchmark::DoNotOptimize(count(object));
    }
    state.SetItemsProcessed(state.iterations() * items);
}

template <class T, class Count>
void WriteRead(benchmark::State& state, const T& object, int64_t items, Count count)
{
    for (auto _ : state) {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        object.SerializeOut(out);
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(out.GetBuffer(), false);
        T back;
        back.SerializeIn(in);
        benchmark::DoNotOptimize(count(back));
    }
    state.SetItemsProcessed(state.iterations() * items);
}

template <class T, class Count>
void Copy(benchmark::State& state, const T& object, int64_t items, Count count)
{
    for (auto _ : state) {
        T copy(object);
        benchmark::DoNotOptimize(count(copy));
    }
    state.SetItemsProcessed(state.iterations() * items);
}

// The archive's bytes copied once an iteration, counted as the same items.
inline void Memcpy(benchmark::State& state, const std::string& bytes, int64_t items)
{
    std::vector<char> to(bytes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.data());
        std::memcpy(to.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

}  // namespace bench_archive
