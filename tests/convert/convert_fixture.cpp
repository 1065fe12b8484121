// The converter's test fixture.
#include "convert_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

void ConvertTest::SetUp() {
  HeadlessTest::SetUp();
  std::string pattern = (std::filesystem::temp_directory_path() / "varnoke-convert-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  directory_ = pattern;
}

void ConvertTest::TearDown() {
  HeadlessTest::TearDown();
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

void ConvertTest::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(directory_ / name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ConvertTest::write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  write(name, std::string(bytes.begin(), bytes.end()));
}

std::string ConvertTest::read(const std::string& name) const {
  std::ifstream in(directory_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ConvertTest::names() const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
    found.push_back(entry.path().filename().string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string failureOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const ConvertFailure& failure) {
    return failureText(failure);
  }
  return "";
}

std::string sprBytes(const SpriteCells& sprite) {
  std::string bytes = {static_cast<char>(sprite.width), static_cast<char>(sprite.height)};
  for (int x = 0; x < sprite.width; ++x) {
    for (int y = 0; y < sprite.height; ++y) bytes += static_cast<char>(sprite.at(x, y));
  }
  return bytes;
}
