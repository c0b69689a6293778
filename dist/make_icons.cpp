// Paints the game's icon at the sizes a desktop asks for and writes one PNG per size, named
// <folder>/<size>x<size>/apps/<name>.png as the hicolor icon theme lays them out.
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "content/textures.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: spotkick_icons FOLDER NAME SIZE...\n";
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path folder = argv[1];
  const std::string name = argv[2];
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 1024) {
      std::cerr << "spotkick_icons: no icon of size '" << argv[i] << "'\n";
      return 2;
    }
    sk::TexturePtr icon = sk::content::AppIconTexture(size);
    // The painter draws with y up; PNG rows run top down.
    const size_t row = size_t(size) * 4;
    std::vector<uint8_t> flipped(icon->pixels().size());
    for (int y = 0; y < size; ++y)
      std::copy_n(icon->pixels().begin() + long(size_t(size - 1 - y) * row), row,
                  flipped.begin() + long(size_t(y) * row));
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    const fs::path dir = folder / dim / "apps";
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path out = dir / (name + ".png");
    if (!stbi_write_png(out.c_str(), size, size, 4, flipped.data(), int(row))) {
      std::cerr << "spotkick_icons: cannot write " << out << "\n";
      return 1;
    }
  }
  return 0;
}
