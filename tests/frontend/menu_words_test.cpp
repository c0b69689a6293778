// The menu in each of its six languages: every label on every screen has its glyphs and fits
// its rectangle; the words table is whole; the scene holds every path the scripts use.
#include <sstream>

#include "content/menu_music.h"
#include "content/words.h"
#include "frontend/language.h"
#include "frontend/menu_harness.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

// Words of a label, split where a line may break (blanks and hyphens).
int BreakableWords(const std::string& s) {
  int words = 0;
  bool in = false;
  for (char c : s) {
    const bool sep = c == ' ' || c == '-' || c == '\n';
    if (!sep && !in) ++words;
    in = !sep;
  }
  return words;
}

// Every active text under the canvas: no missing glyph, not taller than its rectangle, and no
// word cut in two (a line more than the words it has).
void ExpectEveryLabelFits(Engine& engine, const std::string& where) {
  engine.scenes().ForEachObject([&](GameObject& g) {
    auto* t = g.GetComponent<Text>();
    if (!t || !g.activeInHierarchy() || t->text.empty()) return;
    const int lines = t->Layout();
    const Vec2 size = g.GetComponent<RectTransform>()->rectSize();
    EXPECT_EQ(t->missingGlyphs(), 0) << where << ": " << g.name << " '" << t->text << "'";
    EXPECT_LE(t->preferredSize().y, size.y + 0.5f)
        << where << ": " << g.name << " '" << t->text << "' is too tall";
    EXPECT_LE(t->preferredSize().x, size.x + 0.5f)
        << where << ": " << g.name << " '" << t->text << "' is too wide";
    EXPECT_LE(lines, std::max(1, BreakableWords(t->text)))
        << where << ": " << g.name << " '" << t->text << "' breaks inside a word";
  });
}

TEST_F(MenuTest, InEachLanguageEveryLabelOfEveryScreenHasItsGlyphsAndFits) {
  for (int language = 0; language < content::kLanguageCount; ++language) {
    store->SetInt("firstTime", 1);
    store->SetInt("language", language);
    Load();
    for (int screen : {0, 1, 2, 4, 5, 6, 7, 9, 10}) {
      menu().OpenScreen(screen);
      if (screen == 10) menu().ConnectionProblem(0);
      if (screen == 9) menu().TestYourselfBtn();
      Frames(1);
      const std::string where =
          "language " + std::to_string(language) + " screen " + std::to_string(screen);
      ExpectEveryLabelFits(engine, where);
      if (screen == 1) {
        // The searching panel, the shop's other tabs and the invite's second part.
        ScreenChild(1, {1, 8})->gameObject().SetActive(true);
        ExpectEveryLabelFits(engine, where + " searching");
        ScreenChild(1, {1, 8})->gameObject().SetActive(false);
      }
      if (screen == 2) {
        for (int tab = 1; tab < 5; ++tab) {
          menu().CustomizeShowTab(tab);
          Frames(1);
          ExpectEveryLabelFits(engine, where + " tab " + std::to_string(tab));
        }
        // Every pair of boots, with its meters, and a worn shirt's mark.
        menu().CustomizeShowTab(3);
        for (int shoe = 2; shoe < 10; ++shoe) {
          menu().CustomizeRefreshActiveTab(shoe);
          Frames(1);
          ExpectEveryLabelFits(engine, where + " boots " + std::to_string(shoe));
        }
        menu().customizeNextBtn->SetActive(true);
        Frames(1);
        ExpectEveryLabelFits(engine, where + " next");
      }
      if (screen == 7) {
        ScreenChild(7, {1, 4})->gameObject().SetActive(true);
        Frames(1);
        ExpectEveryLabelFits(engine, where + " sent");
      }
    }
  }
}

TEST(MenuWords, EveryRowHasSixWordsAndTheLanguagesDiffer) {
  for (const std::string& key : content::WordKeys()) {
    const auto& w = content::Words(key);
    ASSERT_EQ(w.size(), size_t(content::kLanguageCount)) << key;
    for (const std::string& word : w) EXPECT_FALSE(word.empty()) << key;
  }
  EXPECT_EQ(content::Word("settings", 3), "Настройки");
  EXPECT_EQ(content::Word("settings", 42), "Settings");
  // A label falls back to English for a damaged language index.
  const std::vector<std::string> words = content::Words("training");
  EXPECT_EQ(Language::WordFor(words, 9), "Training");
  EXPECT_EQ(Language::WordFor(words, -1), "Training");
}

TEST_F(MenuTest, AStoredAvatarOutOfRangeShowsTheLastAvatarAndSaysSoOnce) {
  store->SetInt("firstTime", 1);
  store->SetInt("language", 1);
  store->SetInt("avatar", 999);
  Load();
  EXPECT_EQ(menu().userPhotoImg->sprite, menu().opponentAvatars.back());
  menu().UpdatePerson();
  int lines = 0;
  for (const std::string& l : Log::TakeRecent()) lines += l.find("'avatar'") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(MenuTest, AStoredLanguageOutOfRangeShowsEnglishLabels) {
  store->SetInt("firstTime", 1);
  store->SetInt("language", 17);
  Load();
  EXPECT_EQ(VisibleTexts()["Canvas/Screens/Home/Body/TrainingButton/Label"], "Training");
  EXPECT_EQ(Menu::ConnectionMessage(0, menu().lang), "");
}

TEST_F(MenuTest, TheSceneHoldsEveryPathTheScriptsRelyOn) {
  Load();
  Menu& m = menu();
  ASSERT_EQ(m.screens.size(), 11u);
  for (int i : {0, 1, 2, 4, 5, 6, 7, 9, 10}) ASSERT_TRUE(m.screens[size_t(i)]) << i;
  EXPECT_FALSE(m.screens[3]);
  EXPECT_FALSE(m.screens[8]);
  auto has = [&](int screen, std::initializer_list<int> path) {
    return ScreenChild(screen, path) != nullptr;
  };
  auto text = [&](int screen, std::initializer_list<int> path) {
    Transform* t = ScreenChild(screen, path);
    return t && t->GetComponent<Text>();
  };
  auto image = [&](int screen, std::initializer_list<int> path) {
    Transform* t = ScreenChild(screen, path);
    return t && t->GetComponent<Image>();
  };
  auto button = [&](int screen, std::initializer_list<int> path) {
    Transform* t = ScreenChild(screen, path);
    return t && t->GetComponent<Button>();
  };
  EXPECT_TRUE(m.canvas->GetChild(1) && m.canvas->GetChild(2));
  // Settings rows.
  for (int row : {1, 2, 3}) {
    EXPECT_TRUE(has(5, {1, row, 1, 0}) && has(5, {1, row, 1, 1})) << row;
    EXPECT_TRUE(button(5, {1, row, 1})) << row;
  }
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(button(5, {1, 0, i})) << i;
  // Connection problem.
  EXPECT_TRUE(text(10, {1, 1, 0}));
  EXPECT_FALSE(ScreenChild(10, {1, 1, 0})->GetComponent<Language>());
  EXPECT_TRUE(button(10, {1, 2}));
  // The figures: the body and the hair container.
  for (auto* f : {m.playerModelMenu.get(), m.playerModel.get(), m.playerModelPlay.get(),
                  m.botModelPlay.get()}) {
    ASSERT_TRUE(f);
    EXPECT_TRUE(Child(&f->transform(), {0, 0})->GetComponent<Renderer>());
    EXPECT_GE(Child(&f->transform(), {1, 0, 2, 0, 1, 0})->childCount(), 18);
  }
  // The shop: five tab buttons and tabs, pages with their three controls.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(image(2, {1, 0, i}) && button(2, {1, 0, i})) << i;
    Transform* tab = ScreenChild(2, {1, 1, i});
    ASSERT_TRUE(tab);
    EXPECT_GE(tab->childCount(), i == 3 ? 10 : 12);
    for (int k = 0; k < tab->childCount(); ++k) {
      Transform* page = tab->GetChild(k);
      EXPECT_TRUE(page->GetChild(2)->GetComponent<Button>() &&
                  page->GetChild(3)->GetComponent<Button>())
          << i << " " << k;
    }
  }
  EXPECT_GE(ScreenChild(2, {1, 1, 0})->childCount(), 12);
  EXPECT_GE(ScreenChild(2, {1, 1, 4})->childCount(), 18);
  EXPECT_TRUE(m.customizeNextBtn && m.customizeNextBtn->GetComponent<Button>());
  // The lobby.
  EXPECT_TRUE(text(1, {1, 0, 0}) && image(1, {1, 1, 0}) && text(1, {1, 3, 0}) &&
              image(1, {1, 4, 0}));
  EXPECT_TRUE(button(1, {1, 7}));
  EXPECT_TRUE(ScreenChild(1, {1, 8})->gameObject().GetComponentInChildren<Button>(true));
  // Test levels.
  ASSERT_EQ(m.testYourselfLevelParent->childCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(m.testYourselfLevelParent->GetChild(i)->GetComponent<Button>() &&
                Child(m.testYourselfLevelParent.get(), {i, 2}));
  // Side screens.
  EXPECT_TRUE(has(4, {1, 0}));
  EXPECT_TRUE(has(7, {1, 3}) && has(7, {1, 4}));
  Transform* rows = ScreenChild(6, {1, 2, 0, 0});
  ASSERT_TRUE(rows && rows->GetComponent<RectTransform>());
  ASSERT_GE(rows->childCount(), 10);
  for (int r = 0; r < rows->childCount(); ++r) {
    ASSERT_EQ(rows->GetChild(r)->childCount(), 9) << r;
    for (int c = 1; c < 9; ++c) EXPECT_TRUE(rows->GetChild(r)->GetChild(c)->GetComponent<Text>());
  }
  // Sound.
  EXPECT_GE(m.soundFx->childCount(), 1);
  EXPECT_TRUE(m.menuSound1 && m.menuSound2 && m.buttonAS && m.bgMusicAS);
  // Every screen but home and the connection screen has a way home.
  for (int i : {1, 2, 4, 5, 6, 7, 9}) {
    bool home = false;
    for (Transform* t : ScreenChild(i, {0})->children()) home = home || t->GetComponent<Button>();
    EXPECT_TRUE(home) << i;
  }
}

TEST(MenuMusic, BothTracksLastHalfAMinuteAndLoopWithoutAJump) {
  for (const AudioClipPtr& clip : {content::MenuMusic1(), content::MenuMusic2()}) {
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->length(), 30.f) << clip->name;
    const std::vector<float> s = clip->Floats();
    // The step from the last sample to the first is no larger than the loudest steps inside.
    float biggest = 0;
    for (size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, std::fabs(s[i] - s[i - 1]));
    EXPECT_LE(std::fabs(s.front() - s.back()), biggest * 0.5f) << clip->name;
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.f);
  }
  EXPECT_NE(content::MenuMusic1()->Floats(), content::MenuMusic2()->Floats());
}

}  // namespace
}  // namespace sk
