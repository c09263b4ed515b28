// Preference store costs: cached reads, writes, the end-of-frame commit of 1 and of 20 changed
// keys, an explicit save, and opening a profile of a realistic size.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/sqlite_preference_store.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;

// About the size of a long-played profile: per-mission, per-plane and tuning keys.
constexpr int kProfileKeys = 600;

// Owns a temporary directory for one benchmark run. Declare it before the store, as the benchmarks
// here do, so that the store is destroyed before its directory is deleted.
class ScratchProfile {
 public:
  ScratchProfile() {
    dir_ = fs::temp_directory_path() / ("kestrel-bench-prefs-" + std::to_string(getpid()));
    // The process id is the only varying part of the name, so a directory left under the same name
    // is cleared to start from an empty profile.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Log::SetConsole(false);
  }
  ~ScratchProfile() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing from the
    // destructor.
    fs::remove_all(dir_, ec);
  }
  std::string Path() const { return (dir_ / "profile.db").string(); }

  // Writes 600 numbered keys plus two named ones and ends the frame, so the timed loops don't
  // start with these writes pending.
  std::unique_ptr<PreferenceStore> OpenFilled() {
    auto store = OpenSqlitePreferenceStore(Path());
    for (int i = 0; i < kProfileKeys; ++i) {
      store->SetInt("missionstatus" + std::to_string(i), i);
    }
    store->SetInt("money", 10000);
    store->SetString("nicknamemp", "Nickname");
    store->EndFrame();
    return store;
  }

 private:
  fs::path dir_;
};

void BM_GetIntCached(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt("money", 0));
  }
}
BENCHMARK(BM_GetIntCached);

void BM_GetStringCached(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetString("nicknamemp", "Nickname"));
  }
}
BENCHMARK(BM_GetStringCached);

// A write that changes the value, without its commit.
void BM_SetInt(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  int value = 0;
  for (auto _ : state) {
    // The value rises on each pass, so no write repeats the one before it.
    store->SetInt("money", ++value);
  }
}
BENCHMARK(BM_SetInt);

void BM_EndFrameCommit(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  const int changed = static_cast<int>(state.range(0));
  std::vector<std::string> keys;
  for (int i = 0; i < changed; ++i) {
    // These names are among those OpenFilled wrote, so the loop updates existing keys and adds
    // none. Building them here keeps string work out of the timing.
    keys.push_back("missionstatus" + std::to_string(i));
  }
  int value = 0;
  for (auto _ : state) {
    // A new value per round keeps the writes from repeating the previous round's.
    ++value;
    for (const std::string& key : keys) {
      store->SetInt(key, value);
    }
    store->EndFrame();
  }
  state.SetLabel(std::to_string(changed) + " changed keys, writes included");
}
BENCHMARK(BM_EndFrameCommit)->Arg(1)->Arg(20);

void BM_EndFrameNothingChanged(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  for (auto _ : state) {
    // This must stay equal to the amount written by OpenFilled, or the first pass would be a real
    // change.
    store->SetInt("money", 10000);
    store->EndFrame();
  }
}
BENCHMARK(BM_EndFrameNothingChanged);

void BM_SaveOneChange(benchmark::State& state) {
  ScratchProfile scratch;
  auto store = scratch.OpenFilled();
  int value = 0;
  for (auto _ : state) {
    // Each save needs a changed value, otherwise there would be nothing new to write.
    store->SetInt("money", ++value);
    store->Save();
  }
}
BENCHMARK(BM_SaveOneChange);

void BM_OpenProfile(benchmark::State& state) {
  ScratchProfile scratch;
  // The returned store is a temporary destroyed at the end of this statement, so the filled
  // profile is closed before the loop opens it.
  scratch.OpenFilled();
  for (auto _ : state) {
    // The store goes out of scope on each pass, so closing it is timed along with opening and the
    // first read.
    auto store = OpenSqlitePreferenceStore(scratch.Path());
    benchmark::DoNotOptimize(store->GetInt("money", 0));
  }
  // The 2 stands for the money and nickname keys that OpenFilled adds, giving 602.
  state.SetLabel(std::to_string(kProfileKeys + 2) + " keys");
}
BENCHMARK(BM_OpenProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel

BENCHMARK_MAIN();
