// `spotkick --autoplay` plays a whole match headless, prints its shots and result as JSON
// lines and exits; the driver's autoplay command does the same inside a driven run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace sk {
namespace {

struct Lines {
  int exitCode = -1;
  std::vector<nlohmann::json> json;
};

class AutoplayBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("SPOTKICK_BINARY");
    if (!binary || !*binary) GTEST_SKIP() << "SPOTKICK_BINARY is not set (ctest sets it)";
    binary_ = binary;
  }
  Lines Run(const std::string& args, const std::string& input = "") {
    std::string command =
        "'" + binary_ + "' --data-dir '" + dir.path() + "' " + args + " 2>/dev/null";
    if (!input.empty()) {
      std::ofstream(dir.File("input.txt")) << input;
      command += " < '" + dir.File("input.txt") + "'";
    }
    Lines r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line, nullptr, false);
      if (!j.is_discarded()) r.json.push_back(j);
    }
    return r;
  }
  sk::testing::TempDir dir;
  std::string binary_;
};

TEST_F(AutoplayBinaryTest, AutoplayAloneExitsAfterTheResultLine) {
  Lines r = Run("--headless --autoplay --seed 5");
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_FALSE(r.json.empty());
  EXPECT_EQ(r.json.back()["event"], "result");
  EXPECT_EQ(r.json.back()["scene"], "Offline 1");
  EXPECT_EQ(int(r.json.size()) - 1, r.json.back()["shots"].get<int>());
  for (size_t i = 0; i + 1 < r.json.size(); ++i) EXPECT_EQ(r.json[i]["event"], "shot");
}

TEST_F(AutoplayBinaryTest, TheDriverCommandPlaysTheLoadedScene) {
  Lines r = Run("--drive - --seed 2", R"({"cmd":"load","scene":"Test yourself"})"
                                      "\n"
                                      R"({"cmd":"autoplay","on":true})"
                                      "\n"
                                      R"({"cmd":"wait","seconds":40})"
                                      "\n");
  EXPECT_EQ(r.exitCode, 0);
  bool sawResult = false;
  for (auto& j : r.json) {
    EXPECT_FALSE(j.contains("event") && j.contains("ok"));
    if (j.value("event", "") == "result") {
      sawResult = true;
      EXPECT_EQ(j["scene"], "Test yourself");
      EXPECT_TRUE(j.contains("passed"));
      EXPECT_TRUE(j.contains("currentTestLevel"));
    }
  }
  EXPECT_TRUE(sawResult);
}

}  // namespace
}  // namespace sk
