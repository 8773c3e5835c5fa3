// The main of the test programs that run csound: without csound on PATH
// they are skipped (exit 77), or fail where DX7SCO_REQUIRE_CSOUND=1 (CI).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr int kSkipped = 77;  // ctest's SKIP_RETURN_CODE for these programs

bool csound_installed() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/csound").c_str(), X_OK) == 0) return true;
  }
  return false;
}

// True when gtest is asked for the names of the tests, which ctest does
// when the tests are built, with or without csound.
bool lists_tests(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--gtest_list_tests") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (!lists_tests(argc, argv) && !csound_installed()) {
    const char* required = std::getenv("DX7SCO_REQUIRE_CSOUND");
    if (required != nullptr && std::string(required) == "1") {
      std::printf("csound is not installed, and DX7SCO_REQUIRE_CSOUND=1 requires it\n");
      return EXIT_FAILURE;
    }
    std::printf("csound is not installed: skipped\n");
    return kSkipped;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
