#include "content/avatars.h"

#include <string>

#include "content/textures.h"

namespace sk::content {

namespace {

// A round cartoon head on a coloured disc: background, skin, hair and shirt vary per index.
SpritePtr MakeAvatar(int i) {
  const unsigned backgrounds[] = {0x1d4ed8, 0xd62828, 0x2a9d8f, 0xffc72c, 0x8338ec, 0xf4a261,
                                  0x118ab2, 0x06d6a0, 0xe76f51, 0x3a0ca3, 0x264653, 0xef476f};
  const unsigned skins[] = {0xffcba4, 0xe0ac69, 0xc68642, 0x8d5524, 0xf1c27d, 0x6b4226};
  const unsigned hairs[] = {0x2b1d0e, 0x000000, 0xd4a017, 0x8b4513, 0xb22222, 0x555555};
  auto tex = MakeTexture(128, 128, Color::Clear(), "Avatar" + std::to_string(i));
  tex->repeat = false;
  Painter p(*tex);
  Color bg = Color::Hex(backgrounds[i % 12]);
  Color skin = Color::Hex(skins[(i * 5 + 1) % 6]);
  Color hair = Color::Hex(hairs[(i * 7 + 3) % 6]);
  Color shirt = Color::Hex(backgrounds[(i + 5) % 12]);
  p.Circle(64, 64, 63, bg);
  p.Ring(64, 64, 63, 5, Color(1, 1, 1, 0.9f));
  p.RoundRect(26, 4, 102, 44, 22, shirt);  // shoulders
  p.Rect(54, 36, 74, 52, skin);            // neck
  p.Circle(64, 72, 28, skin);              // face
  switch (i % 4) {                         // hair styles
    case 0:
      p.RoundRect(34, 82, 94, 104, 14, hair);
      break;
    case 1:
      p.Circle(64, 96, 20, hair);
      p.Circle(44, 88, 10, hair);
      p.Circle(84, 88, 10, hair);
      break;
    case 2:
      p.RoundRect(36, 86, 92, 100, 6, hair);
      p.Rect(36, 70, 42, 92, hair);
      p.Rect(86, 70, 92, 92, hair);
      break;
    default:
      break;  // bald
  }
  p.Circle(53, 74, 3.5f, Color::Hex(0x1b1f2a));  // eyes
  p.Circle(75, 74, 3.5f, Color::Hex(0x1b1f2a));
  p.RoundRect(54, 56, 74, 61, 2.5f, Color::Hex(0x7a2e2e));  // smile
  if (i >= 12) p.Rect(46, 26, 82, 32, Color::White());      // a stripe on the shirt
  return MakeSprite(tex, "avatar" + std::to_string(i));
}

}  // namespace

const std::vector<SpritePtr>& AvatarSprites() {
  static const std::vector<SpritePtr> avatars = [] {
    std::vector<SpritePtr> v;
    for (int i = 0; i < kAvatarCount; ++i) v.push_back(MakeAvatar(i));
    return v;
  }();
  return avatars;
}

}  // namespace sk::content
