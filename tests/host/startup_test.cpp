// Library start-up, the lock and the exported symbol list, as a host sees them.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "PDFium.h"

// These are the library's own lock and start-up flag, declared here so a test can hold the lock
// itself and read what the entry points see; the symbol test below also requires both names to be
// exported.
extern std::mutex lockObj;
extern std::atomic<bool> initCompleted;

namespace {

// Each test binary runs every test in its own process (ctest runs one test per process), so
// this test sees the library as freshly loaded.
TEST(StartupTest, InitCompletedOnlyAfterInit) {
  EXPECT_EQ(PDFium_IsInitCompleted(), 0);
  PDFium_InitLibrary();
  EXPECT_EQ(PDFium_IsInitCompleted(), 1);
  // A second call leaves the flag at 1, and the thread below shows the value is visible from a
  // thread that never called init.
  PDFium_InitLibrary();
  EXPECT_EQ(PDFium_IsInitCompleted(), 1);
  std::thread other([] { EXPECT_EQ(PDFium_IsInitCompleted(), 1); });
  other.join();
}

TEST(StartupTest, ConcurrentInitLeavesFlagSet) {
  std::vector<std::thread> threads;
  // Eight threads race through init; only the final flag value is checked, not which thread did
  // the work.
  for (int i = 0; i < 8; ++i) threads.emplace_back([] { PDFium_InitLibrary(); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(PDFium_IsInitCompleted(), 1);
}

TEST(StartupTest, LockFreeCallsAnswerWhileLockIsHeld) {
  PDFium_InitLibrary();
  // While the test holds the lock, a call that took it would block the task and the 10 s wait
  // below would report a timeout instead of ready.
  std::unique_lock<std::mutex> held(lockObj);
  auto answer = std::async(std::launch::async, [] {
    PDFium_FFLDraw(nullptr, nullptr, nullptr, 0, 0, 10, 10, 0, 0);
    return PDFium_IsInitCompleted();
  });
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(answer.get(), 1);
}

TEST(StartupTest, GuardedCallWaitsForTheLockAndReleasesIt) {
  PDFium_InitLibrary();
  std::unique_lock<std::mutex> held(lockObj);
  // The page count is a locked entry point, so with the lock held it must still be pending after
  // 200 ms; once released, a null document answers 0.
  auto count = std::async(std::launch::async, [] { return PDFium_GetPageCount(nullptr); });
  EXPECT_EQ(count.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  held.unlock();
  EXPECT_EQ(count.get(), 0);
  // The entry point released the lock on its way out.
  EXPECT_TRUE(lockObj.try_lock());
  lockObj.unlock();
}

// Runs nm over the built library's dynamic symbols and keeps the name column; if the pipe cannot
// be opened the set stays empty, which the caller's ASSERT rejects.
std::set<std::string> ExportedSymbols() {
  std::set<std::string> names;
  const std::string command = std::string("nm -D --defined-only ") + PDFIUM_LIBRARY_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return names;
  std::array<char, 512> line;
  while (fgets(line.data(), line.size(), pipe)) {
    char kind = 0;
    char name[400] = {};
    // %*s skips the address, %c takes the symbol kind and %399s the name, bounded to fit
    // name[400]; lines without both fields are dropped.
    if (sscanf(line.data(), "%*s %c %399s", &kind, name) == 2) names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(StartupTest, OnlyTheHostInterfaceIsExported) {
  const std::set<std::string> names = ExportedSymbols();
  ASSERT_FALSE(names.empty());
  EXPECT_TRUE(names.count("lockObj"));
  EXPECT_TRUE(names.count("initCompleted"));
  EXPECT_TRUE(names.count("PDFium_InitLibrary"));
  for (const std::string& name : names) {
    // rfind at position 0 is a prefix test, so any PDFium_ name passes, as do the listed globals
    // and helpers; every other defined symbol fails with its name.
    const bool host = name.rfind("PDFium_", 0) == 0 || name == "lockObj" ||
                      name == "initCompleted" || name == "RenderPageToByteArray" ||
                      name == "FPDFFreeMemory" || name == "GetFPDF_FILEACCESS" ||
                      name == "GetFPDFForm";
    EXPECT_TRUE(host) << "exported: " << name;
  }
}

}  // namespace
