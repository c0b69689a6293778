// Text in the six languages, missing glyphs, line breaking and alignment, UTF-8 decoding and
// the font path setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "support/ui_fixture.h"

namespace sk::test {
namespace {

class UiTextTest : public UiFixture {
 public:
  Text& Label(const std::string& s, Vec2 size = {1200, 200}, float fontSize = 40) {
    GameObject& g = Box("Label" + std::to_string(++count), {100, 100}, size);
    Text& t = g.AddComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    return t;
  }
  static Rect Bounds(const Text& t) {
    Rect b{0, 0, 0, 0};
    if (t.glyphs().empty()) return b;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const PlacedGlyph& g : t.glyphs()) {
      x0 = std::min(x0, g.rect.x);
      y0 = std::min(y0, g.rect.y);
      x1 = std::max(x1, g.rect.x + g.rect.width);
      y1 = std::max(y1, g.rect.y + g.rect.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
  int count = 0;
};

TEST_F(UiTextTest, EveryLetterOfTheSixLanguagesHasAGlyph) {
  const char* samples[] = {
      // The connection-problem messages, in language order.
      "İnternet bağlantınızı kontrol edin",
      "Check your internet connection",
      "Prüfe deine Internetverbindung",
      "Проверьте ваше интернет-соединение",
      "Vérifiez votre connection internet",
      "Controlla la tua connessione Internet",
      "Sunucu bağlantı hatası",
      "Ошибка подключения к серверу",
      "Erreur de connexion au serveur",
      // Whole alphabets with their accents.
      "ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ abcçdefgğhıijklmnoöprsştuüvyz",
      "ÄÖÜ äöüß ẞ",
      "Größe Straße Übung",
      "àâæçéèêëîïôœùûüÿ ÀÂÆÇÉÈÊËÎÏÔŒÙÛÜŸ « » €",
      "àèéìíîòóùú ÀÈÉÌÍÎÒÓÙÚ perché così città",
      "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
      "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ – — “ ” ‘ ’ …",
  };
  for (const char* s : samples) {
    for (bool bold : {false, true}) {
      Text& t = Label(s);
      t.bold = bold;
      EXPECT_GE(t.Layout(), 1) << s;
      EXPECT_EQ(t.missingGlyphs(), 0) << s << (bold ? " (bold)" : "");
      EXPECT_FALSE(t.glyphs().empty()) << s;
    }
  }
}

TEST_F(UiTextTest, MissingCodePointsAndBrokenBytesBecomeBoxes) {
  struct Case {
    std::string text;
    int missing;
    size_t quads;  // drawn glyphs, boxes included
  } cases[] = {
      {"a\U0010FFFFb", 1, 3},      // the last code point there is
      {"x\u0378y", 1, 3},          // unassigned in the Greek block
      {"\xFF\xFEok", 2, 4},        // not UTF-8 at all
      {"\xC3", 1, 1},              // cut short
      {"\xE0\x80\xAF", 1, 1},      // an overlong slash
      {"\xED\xA0\x80", 1, 1},      // a lone surrogate
      {"\xF4\x90\x80\x80", 1, 1},  // beyond U+10FFFF
      {"ok\xC3(", 1, 4},           // the byte after a broken lead is kept
      {std::string(2000, '\xFF'), 2000, 2000},
  };
  for (const Case& c : cases) {
    Text& t = Label(c.text);
    t.Layout();
    EXPECT_EQ(t.missingGlyphs(), c.missing) << c.text.size() << " bytes";
    EXPECT_EQ(t.glyphs().size(), c.quads) << c.text.size() << " bytes";
  }
}

TEST_F(UiTextTest, LinesBreakBetweenWordsAtTheRectWidth) {
  const std::string sentence = "Проверьте ваше интернет-соединение и попробуйте снова";
  Text& wide = Label(sentence, {3000, 100});
  EXPECT_EQ(wide.Layout(), 1);
  const float lineWidth = wide.preferredSize().x;

  Text& narrow = Label(sentence, {400, 100});
  int lines = narrow.Layout();
  EXPECT_GE(lines, 3);
  EXPECT_LE(narrow.preferredSize().x, 400 + 1e-3);
  for (const PlacedGlyph& g : narrow.glyphs()) EXPECT_LE(g.rect.x + g.rect.width, 400 + 2);
  EXPECT_EQ(narrow.missingGlyphs(), 0);

  Text& noWrap = Label(sentence, {400, 100});
  noWrap.wrap = false;
  EXPECT_EQ(noWrap.Layout(), 1);
  EXPECT_NEAR(noWrap.preferredSize().x, lineWidth, 1e-3);

  // A word wider than the line breaks inside it rather than overflowing.
  Text& word = Label("Internetverbindungsfehlermeldung", {150, 100});
  EXPECT_GE(word.Layout(), 3);
  EXPECT_LE(word.preferredSize().x, 150 + 1e-3);

  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"", 0}, {"one", 1}, {"a\nb", 2}, {"a\n\nb", 3}, {"a\n", 2}, {"a\r\nb", 2}};
  for (const Case& c : cases) EXPECT_EQ(Label(c.text).Layout(), c.lines) << c.text;
}

TEST_F(UiTextTest, TheGlobalScaleGrowsTextWhereItsBoxHasRoomAndNeverShrinksIt) {
  struct Restore {
    ~Restore() { Text::SetGlobalScale(1); }
  } restore;
  auto lineHeight = [](Text& t) {
    t.Layout();
    return t.preferredSize().y / float(std::max(1, t.Layout()));
  };
  Text& roomy = Label("Leaderboard", {1200, 200});
  Text& snug = Label("Leaderboard", {0, 60});  // sized below, to the word at the designed size
  Text& logo = Label("SPOT KICK", {1200, 200});
  logo.fixedSize = true;
  const float designed = lineHeight(roomy);
  snug.Layout();
  snug.GetComponent<RectTransform>()->sizeDelta = {snug.preferredSize().x + 4, 60};

  Text::SetGlobalScale(1.25f);
  EXPECT_NEAR(lineHeight(roomy), designed * 1.25f, designed * 0.02f) << "room: the full step";
  EXPECT_EQ(snug.Layout(), 1) << "no room: the word is not broken";
  EXPECT_NEAR(lineHeight(snug), designed, designed * 0.08f);
  EXPECT_GE(lineHeight(snug), designed - 1e-3f) << "never below the designed size";
  EXPECT_NEAR(lineHeight(logo), designed, 1e-3f) << "a logo keeps its size";
  Text::SetGlobalScale(1);
  EXPECT_NEAR(lineHeight(roomy), designed, 1e-3f);
}

TEST_F(UiTextTest, NineAlignmentsPlaceTheBlockInTheRect) {
  const Vec2 size{1000, 400};
  struct Case {
    TextAnchor anchor;
    float x, y;  // where the block sits: 0 left/bottom, 0.5 middle, 1 right/top
  } cases[] = {
      {TextAnchor::UpperLeft, 0, 1},          {TextAnchor::UpperCenter, 0.5f, 1},
      {TextAnchor::UpperRight, 1, 1},         {TextAnchor::MiddleLeft, 0, 0.5f},
      {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
      {TextAnchor::LowerLeft, 0, 0},          {TextAnchor::LowerCenter, 0.5f, 0},
      {TextAnchor::LowerRight, 1, 0},
  };
  for (const Case& c : cases) {
    Text& t = Label("Ödül Ыы", size, 60);
    t.alignment = c.anchor;
    t.Layout();
    Rect b = Bounds(t);
    float freeX = size.x - b.width, freeY = size.y - b.height;
    // The ink sits inside the rectangle, at the anchor's side within a glyph's bearings.
    EXPECT_NEAR(b.x, c.x * freeX, 12) << int(c.anchor);
    EXPECT_NEAR(b.y, c.y * freeY, 30) << int(c.anchor);
    EXPECT_GE(b.x, -1);
    EXPECT_LE(b.x + b.width, size.x + 1);
  }
  // Bigger type makes bigger glyphs.
  Text& small = Label("Aa", size, 20);
  Text& big = Label("Aa", size, 80);
  small.Layout();
  big.Layout();
  EXPECT_NEAR(Bounds(big).height / Bounds(small).height, 4, 0.3);
}

TEST(Utf8Test, DecodesEveryLength) {
  EXPECT_EQ(DecodeUtf8("A"), std::u32string(U"A"));
  EXPECT_EQ(DecodeUtf8("ğ"), std::u32string(U"ğ"));
  EXPECT_EQ(DecodeUtf8("€"), std::u32string(U"€"));
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), std::u32string(U"\U0001F600"));
  EXPECT_EQ(DecodeUtf8("\xF4\x8F\xBF\xBF"), std::u32string(U"\U0010FFFF"));
  EXPECT_EQ(DecodeUtf8("\x80"), std::u32string(1, kInvalidCodePoint));
}

TEST_F(UiTextTest, FontPathSettingFallsBackToDejaVuWhenItDoesNotLoad) {
  Log::SetQuiet(true);
  Log::TakeRecent();
  Font::SetOverridePath("/nonexistent/font.ttf");
  Text& t = Label("İnternet bağlantınızı kontrol edin");
  t.Layout();
  EXPECT_EQ(t.missingGlyphs(), 0);
  auto lines = Log::TakeRecent();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("/nonexistent/font.ttf") != std::string::npos;
  }));

  // A file that is not a font at all is refused before the rasteriser sees it.
  std::string notAFont = ::testing::TempDir() + "not_a_font.ttf";
  std::ofstream(notAFont) << "this is no font, only words";
  Font::SetOverridePath(notAFont);
  t.text = "Größe";
  t.Layout();
  EXPECT_EQ(t.missingGlyphs(), 0);

  // A real file works, and the system font is found again once the setting is cleared.
  std::string dejavu = Font::FindSystemFont("DejaVu Sans", false);
  ASSERT_FALSE(dejavu.empty());
  Font::SetOverridePath(dejavu);
  EXPECT_EQ(Font::Get().path(), dejavu);
  Font::SetOverridePath("");
  EXPECT_EQ(Font::Get().path(), dejavu);
  Log::SetQuiet(false);
}

TEST_F(UiTextTest, FontThatCannotLoadStillHasItsBox) {
  // An empty face: every letter is missing, and the box is there to draw in their place.
  Log::SetQuiet(true);
  Font empty("", 32);
  Log::SetQuiet(false);
  EXPECT_FALSE(empty.loaded());
  EXPECT_EQ(empty.Find(U'A'), nullptr);
  EXPECT_GT(empty.MissingBox().size.x, 0);
}

}  // namespace
}  // namespace sk::test
