// The outfit shop's rules and its pages: the price table, the ownership test, purchases with
// the balance they need, wearing, the arrows, and what a page shows of its item.
#include <climits>
#include <string>
#include <vector>

#include "frontend/menu_harness.h"
#include "frontend/shop_item_view.h"
#include "match/pitch.h"
#include "platform/render/renderer.h"

namespace sk {
namespace {

using namespace ProfileKeys;

// Counts the log lines that contain the text; a line holding it twice still counts once.
int CountLines(const std::string& part) {
  int n = 0;
  for (const std::string& l : Log::All()) n += l.find(part) != std::string::npos;
  return n;
}

TEST(MenuShopRules, ThePriceTable) {
  struct Case {
    int tab, id, price;
  };
  // Each row is a tab, an item and its price. Pairs 1 to 8 follow 150 + 50 * id: pair 1 gives 200
  // and pair 8 gives 550. The rows around them pin the edges, where the formula must not be
  // carried on to pair 0, 9, 10 or -1.
  const Case cases[] = {
      // Shirts, shorts and socks: items 1 and 2 cost 5, every other 10.
      {0, 0, 10},
      {0, 1, 5},
      {0, 2, 5},
      {0, 3, 10},
      {0, 13, 10},
      {1, 1, 5},
      {1, 2, 5},
      {1, 7, 10},
      {2, 2, 5},
      {2, 11, 10},
      // Every hair style 5.
      {4, 0, 5},
      {4, 1, 5},
      {4, 22, 5},
      // Boots: 200 for pair 1 up to 550 for pair 8; 9 is never sold; any other pair 0.
      {3, 1, 200},
      {3, 2, 250},
      {3, 3, 300},
      {3, 4, 350},
      {3, 5, 400},
      {3, 6, 450},
      {3, 7, 500},
      {3, 8, 550},
      {3, 0, 0},
      {3, 9, 0},
      {3, 10, 0},
      {3, -1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Menu::CustomizePrice(c.tab, c.id), c.price) << "tab " << c.tab << " item " << c.id;
}

// Ownership is decided on the split pieces, each compared as a whole number: "0,12," does not own
// item 1. A well-formed list ends in a comma, so its last piece is empty and skipping it loses
// nothing. A list cut short, such as "0,5", loses its 5.
TEST(MenuShopRules, TheOwnershipTestReadsEveryPieceButTheLast) {
  // Several lists below are damaged on purpose, so their log lines are kept out of the test
  // output. They are still recorded, as the count at the end depends on them.
  Log::SetQuiet(true);
  struct Case {
    const char* list;
    int id, tab;
    bool owned;
  };
  const Case cases[] = {
      {"0,", 0, 0, true},
      {"0,", 1, 0, false},
      {"0,1,", 1, 0, true},
      {"0,12,", 1, 1, false},
      {"0,5,3,", 3, 2, true},
      {"0,3,", 3, 4, true},
      // The last piece, after the final comma, is never read.
      {"0,5", 5, 0, false},
      {"5", 5, 1, false},
      {"", 0, 0, false},
      // Boots: pair 0 is never owned, even when listed; pair 9 always is.
      {"0,", 0, 3, false},
      {"0,1,", 1, 3, true},
      {"0,", 9, 3, true},
      {"", 9, 3, true},
      {"0,", 2, 3, false},
      // No list for a tab above 4 (or below 0).
      {"0,", 0, 5, false},
      {"0,", 0, -1, false},
      // Damaged pieces are skipped; the rest still counts.
      {"0,x,3,", 3, 2, true},
      {"0,,3,", 3, 2, true},
      {"0,3x,", 3, 2, false},
      {"0, 3,", 3, 2, false},
      {"0,99999999999,", 0, 1, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Menu::CustomizeIsBought(Menu::SplitBoughtList(c.list), c.id, c.tab), c.owned)
        << "'" << c.list << "' item " << c.id << " tab " << c.tab;
  // Two ids give three pieces. The empty third one is the piece that the ownership test leaves
  // unread.
  EXPECT_EQ(Menu::SplitBoughtList("0,3,"), (std::vector<std::string>{"0", "3", ""}));
  // A damaged list says so once, however often it is read.
  Log::Clear();
  // The log was emptied just before, so lines caused by the table's damaged lists do not enter the
  // count: five reads, one line.
  for (int i = 0; i < 5; ++i) Menu::CustomizeIsBought(Menu::SplitBoughtList("0,x,"), 1, 0);
  EXPECT_EQ(CountLines("damaged entry"), 1);
  // The quiet setting belongs to the log and not to this test, so it has to be put back for the
  // tests that follow.
  Log::SetQuiet(false);
}

// Runs each buy handler directly with an id, without turning to the item's page. Every case
// rewrites the balance and the tab's list first, so no case depends on what an earlier one bought.
TEST_F(MenuTest, APurchaseNeedsTheWholePriceAddsOneIdAndSavesOnce) {
  struct Case {
    const char* what;
    int32_t money;
    int tab, id;
    bool bought;
    int32_t moneyAfter;
  };
  // The rows sit on both sides of a price: 549 coins against 550 for boots 8. Boots 0 have price
  // 0, so a balance of -5 is refused by the comparison itself. Boots 9 also have price 0, yet 1000
  // coins must not add them to the list.
  const Case cases[] = {
      {"a new player cannot buy shirt 1", 0, 0, 1, false, 0},
      {"5 coins buy shirt 1", 5, 0, 1, true, 0},
      {"7 coins do not buy shirt 3", 7, 0, 3, false, 7},
      {"7 coins buy shirt 2", 7, 0, 2, true, 2},
      {"200 coins buy boots 1", 200, 3, 1, true, 0},
      {"549 coins do not buy boots 8", 549, 3, 8, false, 549},
      {"550 coins buy boots 8", 550, 3, 8, true, 0},
      {"boots 9 are never sold", 1000, 3, 9, false, 1000},
      {"a hair style costs 5", 12, 4, 6, true, 7},
      {"socks 4 cost 10", 10, 2, 4, true, 0},
      {"a negative balance buys nothing, not even at 0", -5, 3, 0, false, -5},
      {"the largest balance buys without wrapping", INT32_MAX, 1, 3, true, INT32_MAX - 10},
  };
  Load();
  for (const Case& c : cases) {
    // Tabs and outfit categories share their numbering, so the cast yields the list that this
    // tab's handler writes.
    const TextKey list = BoughtListKey(OutfitCategory(c.tab));
    store->SetInt("money", c.money);
    store->SetString(list.name, "0,");
    // The shop is opened after the store is filled, so the screen and the tab are set up from this
    // case's values.
    menu().MainCustomizeBtn();
    menu().CustomizeShowTab(c.tab);
    // Taken after the shop and tab have opened, so that only saves made by the purchase are
    // counted.
    const int saves = store->saveCount();
    switch (c.tab) {
      case 0:
        menu().CustomizeUniformsBuyBtn(c.id);
        break;
      case 1:
        menu().CustomizeShortsBuyBtn(c.id);
        break;
      case 2:
        menu().CustomizeSocksBuyBtn(c.id);
        break;
      case 3:
        menu().CustomizeShoesBuyBtn(c.id);
        break;
      default:
        menu().CustomizeHairsBuyBtn(c.id);
    }
    EXPECT_EQ(profile().Get(kMoney), c.moneyAfter) << c.what;
    // The label is compared after a purchase only, since that is the step that must carry the new
    // balance to the top bar.
    if (c.bought) {
      EXPECT_EQ(menu().moneyText->text, std::to_string(c.moneyAfter)) << c.what;
    }
    EXPECT_EQ(profile().Get(list), c.bought ? "0," + std::to_string(c.id) + "," : "0,") << c.what;
    // A purchase changes both the balance and the owned list but must save once, so the two reach
    // storage together. A refusal saves nothing.
    EXPECT_EQ(store->saveCount(), saves + (c.bought ? 1 : 0)) << c.what;
    // Leaves the shop so that the next case enters it afresh.
    menu().MainHomeBtn();
  }
}

TEST_F(MenuTest, ABoughtItemShowsItsWearButtonAndTheBalanceAtOnce) {
  // Exactly the price of shirt 1, so the purchase goes through and leaves 0.
  store->SetInt("money", 5);
  Load();
  Press(ButtonReading("Outfit shop"));
  Press(kShop + "RightArrow");
  // The buy button pressed next belongs to page 1, so the test stops here if the arrow did not
  // reach it.
  ASSERT_EQ(menu().activeTabChildID, 1);
  Press(PagePath(0, 1, "BuyButton"));
  // The same page stays, now with its wear button; the top bar shows the new balance.
  EXPECT_EQ(menu().activeTabChildID, 1);
  // The page itself must stay active: its children are checked by their own flags, which would not
  // reveal a hidden parent.
  EXPECT_TRUE(ScreenChild(2, {1, 1, 0, 1})->gameObject().activeSelf());
  EXPECT_TRUE(ScreenChild(2, {1, 1, 0, 1, 3})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(2, {1, 1, 0, 1, 1})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(2, {1, 1, 0, 1, 2})->gameObject().activeSelf());
  EXPECT_EQ(menu().moneyText->text, "0");
  // Buying does not wear it.
  EXPECT_EQ(profile().Get(kUniformSelected), 0);
}

// Wearing what is already worn must not write to storage. The cases run in order on one profile:
// "boots 9 again" is a repeat only because the row before it put them on.
TEST_F(MenuTest, WearingStoresTheItemOnceAndTheWornOneChangesNothing) {
  Load();
  struct Case {
    const char* what;
    // A pointer to the select handler lets one loop drive all five garments.
    void (Menu::*select)(int);
    int id;
    bool saves;
    IntKey key;
    int32_t after;
  };
  const Case cases[] = {
      {"shirt 0 is worn already", &Menu::CustomizeUniformsSelectBtn, 0, false, kUniformSelected, 0},
      {"boots 9 come with the game", &Menu::CustomizeShoesSelectBtn, 9, true, kShoesSelected, 9},
      {"boots 9 again", &Menu::CustomizeShoesSelectBtn, 9, false, kShoesSelected, 9},
      {"shorts 4", &Menu::CustomizeShortsSelectBtn, 4, true, kShortSelected, 4},
      {"socks 0 are worn already", &Menu::CustomizeSocksSelectBtn, 0, false, kSocksSelected, 0},
      {"hair 1", &Menu::CustomizeHairsSelectBtn, 1, true, kHairSelected, 1},
  };
  // The shop is opened once for all the cases, so what they choose builds up on the same preview.
  menu().MainCustomizeBtn();
  for (const Case& c : cases) {
    const int saves = store->saveCount();
    (menu().*c.select)(c.id);
    EXPECT_EQ(store->saveCount(), saves + (c.saves ? 1 : 0)) << c.what;
    EXPECT_EQ(profile().Get(c.key), c.after) << c.what;
  }
  // Hair 1 shows model 0 on the preview; hair 0 hides them all.
  Transform* hairs = Child(&menu().playerModel->transform(), {1, 0, 2, 0, 1, 0});
  // Lists the indices of the active hair models, so a second model left on by mistake shows up as
  // well as a missing one. Hair n is model n - 1, because hair 0 means a bare head and has no
  // model.
  auto shown = [&] {
    std::vector<int> out;
    for (int i = 0; i < hairs->childCount(); ++i)
      if (hairs->GetChild(i)->gameObject().activeSelf()) out.push_back(i);
    return out;
  };
  EXPECT_EQ(shown(), std::vector<int>{0});
  menu().CustomizeHairsSelectBtn(0);
  EXPECT_EQ(shown(), std::vector<int>{});
  // The boots worn show on the preview.
  auto* r = Child(&menu().playerModel->transform(), {0, 0})->GetComponent<Renderer>();
  // Material slot 6 carries the boots. Their textures are indexed by the pair's own number,
  // without the shift by one that hair has.
  EXPECT_EQ(r->materials()[6]->mainTexture(), menu().shoes[9]);
}

// Turning pages is only browsing: what the preview wears must change through the wear button and
// not through the arrows.
TEST_F(MenuTest, TheArrowsStopAtBothEndsAndLeaveThePreviewAlone) {
  Load();
  Press(ButtonReading("Outfit shop"));
  auto* r = Child(&menu().playerModel->transform(), {0, 0})->GetComponent<Renderer>();
  // Kept before any page is turned, to compare with after the whole walk.
  const auto shirt = r->materials()[1]->mainTexture();
  // Shirts: page 0 is the first.
  Press(kShop + "LeftArrow");
  EXPECT_EQ(menu().activeTabChildID, 0);
  const int pages = menu().content->childCount();
  // Guards the walk below, which would pass without checking anything if the tab had no pages.
  ASSERT_GE(pages, 12);
  // Each press must move exactly one page, show it and hide the one before, so two pages never
  // overlap.
  for (int i = 1; i < pages; ++i) {
    Press(kShop + "RightArrow");
    EXPECT_EQ(menu().activeTabChildID, i);
    EXPECT_TRUE(ScreenChild(2, {1, 1, 0, i})->gameObject().activeSelf()) << i;
    EXPECT_FALSE(ScreenChild(2, {1, 1, 0, i - 1})->gameObject().activeSelf()) << i;
  }
  Press(kShop + "RightArrow");
  EXPECT_EQ(menu().activeTabChildID, pages - 1) << "the last page is the last";
  EXPECT_EQ(r->materials()[1]->mainTexture(), shirt) << "the arrows only turn pages";

  // Boots while none is chosen: page 1 opens, the left arrow stays, the preview wears pair 0.
  ASSERT_FALSE(profile().Has(kShoesSelected));
  Press(kShop + "Tabs/Tab3");
  EXPECT_EQ(menu().activeTabChildID, 1);
  EXPECT_TRUE(ScreenChild(2, {1, 1, 3, 1})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(2, {1, 1, 3, 0})->gameObject().activeSelf()) << "pair 0 never shows";
  Press(kShop + "LeftArrow");
  EXPECT_EQ(menu().activeTabChildID, 1);
  EXPECT_EQ(r->materials()[6]->mainTexture(), menu().shoes[0]);
  // From page 1, eight presses reach page 9 and the other four must have no effect.
  for (int i = 0; i < 12; ++i) Press(kShop + "RightArrow");
  EXPECT_EQ(menu().activeTabChildID, 9);
  // Pair 9 comes with the game: its wear button shows on a fresh profile.
  EXPECT_TRUE(ScreenChild(2, {1, 1, 3, 9, 3})->gameObject().activeSelf());
  EXPECT_FALSE(ScreenChild(2, {1, 1, 3, 9, 2})->gameObject().activeSelf());
  Press(PagePath(3, 9, "WearButton"));
  EXPECT_EQ(profile().Get(kShoesSelected), 9);
}

// The profile is filled before loading, so the shop starts with shirt 1 already owned and can wear
// it without a purchase. The 7 coins lie between the two shirt prices, 5 and 10.
TEST_F(MenuTest, APageShowsItsPictureTheWornMarkAndAPriceDimmedUntilAffordable) {
  store->SetInt("firstTime", 1);
  store->SetInt("language", 1);
  store->SetString("uniforms", "0,1,");
  store->SetInt("money", 7);
  Load();
  Press(ButtonReading("Outfit shop"));
  // Looks the view up on each call by tab and page, so pages that are not on screen can be
  // inspected too.
  auto view = [&](int tab, int page) {
    return ScreenChild(2, {1, 1, tab, page})->GetComponent<ShopItemView>();
  };
  auto wornShown = [&](int tab, int page) { return view(tab, page)->wornMark->activeSelf(); };
  EXPECT_NE(view(0, 0)->picture->sprite, nullptr) << "the shown page has its picture";
  // Pictures are painted when a page is first shown, which is why page 5 must still be empty at
  // this point.
  EXPECT_EQ(view(0, 5)->picture->sprite, nullptr) << "pages not yet shown are not painted";
  EXPECT_TRUE(wornShown(0, 0));
  EXPECT_FALSE(view(0, 0)->wearButton->interactable) << "the worn item is not worn again";
  Press(kShop + "RightArrow");
  EXPECT_FALSE(wornShown(0, 1));
  Press(PagePath(0, 1, "WearButton"));
  // The mark is read after a frame has passed, giving the page the chance to follow the new
  // choice.
  Frames(1);
  EXPECT_TRUE(wornShown(0, 1));
  // Shirt 3 costs 10: with 7 coins its price is dimmed, with 10 it is not.
  Press(kShop + "RightArrow");
  Press(kShop + "RightArrow");
  // Two presses from page 1 lead to page 3, so this view is the one on screen.
  ShopItemView* three = view(0, 3);
  EXPECT_FALSE(three->Affordable());
  // priceColor is the undimmed colour, so any other colour counts as dimmed and the exact shade
  // stays free to change.
  EXPECT_NE(three->priceText->color, three->priceColor);
  // No button is pressed here: the shown page has to notice the new balance by itself within one
  // frame. 10 coins equal the price, and that is enough.
  store->SetInt("money", 10);
  Frames(1);
  EXPECT_EQ(three->priceText->color, three->priceColor);
  // Every item of every tab has a picture, hair 0 included (a head without hair).
  const int counts[5] = {int(menu().uniform.size()), int(menu().shorts.size()),
                         int(menu().socks.size()), int(menu().shoes.size()), 23};
  // Calls the picture maker directly, since turning to a page would be needed to have it painted.
  // Hair has no texture list to measure, so its 23 styles, 0 to 22, are given as a number.
  for (int tab = 0; tab < 5; ++tab)
    for (int id = 0; id < counts[tab]; ++id)
      EXPECT_NE(view(tab, id)->makePicture(), nullptr) << tab << " " << id;
}

// Ties the shop's bars to the values the match itself uses, so a change to a pair's effect that
// the shop does not follow fails here.
TEST_F(MenuTest, EachPairOfBootsShowsTheCurveAndPowerItGivesInTheMatch) {
  Load();
  menu().MainCustomizeBtn();
  menu().CustomizeShowTab(3);
  // The bar's filled height against the best pair's, as the match applies the pair.
  auto fill = [&](int shoe, int meter) {
    // Child 4 of a boots page holds the meters: 0 is curve and 1 is power. The bar is the meter's
    // child 1, and its filled part is the bar's first child.
    Transform* bar = ScreenChild(2, {1, 1, 3, shoe, 4, meter, 1});
    // An empty bar has no filled part at all, so it is read as 0 before that child is asked for.
    if (bar->childCount() == 0) return 0.f;
    return bar->GetChild(0)->GetComponent<RectTransform>()->rectSize().y /
           bar->GetComponent<RectTransform>()->rectSize().y;
  };
  // Pair 9 is the full mark of both meters, so every height is a share of its values.
  const pitch::ShoeEffect best = pitch::ShoeEffectOf(9);
  float lastPower = 0;
  for (int shoe = 1; shoe <= 9; ++shoe) {
    const pitch::ShoeEffect e = pitch::ShoeEffectOf(shoe);
    ASSERT_TRUE(e.known);
    // The range counts only for a pair that gives the curve slider; without one the bar must be
    // empty whatever the range says.
    EXPECT_NEAR(fill(shoe, 0), e.curveSlider ? e.curveRange / best.curveRange : 0, 1e-3) << shoe;
    EXPECT_NEAR(fill(shoe, 1), e.powerTop / best.powerTop, 1e-3) << shoe;
    // Starting from 0, this also demands that pair 1 has some power showing. Two equal neighbours
    // fail.
    EXPECT_GT(fill(shoe, 1), lastPower) << "each pair hits harder than the one before";
    lastPower = fill(shoe, 1);
  }
  EXPECT_FLOAT_EQ(fill(1, 0), 0) << "pair 1 gives no curve slider";
  // Pair 9 measured against itself fills the bar.
  EXPECT_FLOAT_EQ(fill(9, 0), 1);
  // The numbers past either end must be reported as unknown and not given the effect of a
  // neighbouring pair.
  EXPECT_FALSE(pitch::ShoeEffectOf(10).known);
  EXPECT_FALSE(pitch::ShoeEffectOf(-2).known);
}

// Each damaged value has its own way to recover: a worn item without a page falls back to page 0,
// a bad piece is skipped, and a list without commas owns nothing. The shop must stay usable in all
// of them.
TEST_F(MenuTest, ADamagedShopProfileShowsWhatItCanAndSaysSoOnce) {
  store->SetInt("firstTime", 1);
  store->SetInt("uniformSelected", 99);
  store->SetInt("shortSelected", -3);
  // Split, this is "0", "x" and "2": 0 is read, x is skipped, and 2 is lost because no comma
  // follows it.
  store->SetString("socks", "0,x,2");
  store->SetString("shorts", "garbage");
  Load();
  // Drops what loading logged, so the counts at the end cover the visits alone.
  Log::Clear();
  // Three visits meet the same damage again, which is what gives the counts of 1 below their
  // meaning.
  for (int visit = 0; visit < 3; ++visit) {
    menu().MainCustomizeBtn();
    // A worn shirt without a page: the tab opens on its first page.
    EXPECT_EQ(menu().activeTabChildID, 0);
    EXPECT_TRUE(ScreenChild(2, {1, 1, 0, 0})->gameObject().activeSelf());
    menu().CustomizeShowTab(1);
    EXPECT_EQ(menu().activeTabChildID, 0);
    // Even item 0 is not owned here, as the unreadable list does not name it.
    EXPECT_FALSE(ScreenChild(2, {1, 1, 1, 0, 3})->gameObject().activeSelf()) << "nothing owned";
    menu().CustomizeShowTab(2);
    EXPECT_TRUE(ScreenChild(2, {1, 1, 2, 0, 3})->gameObject().activeSelf()) << "0 is still read";
    EXPECT_FALSE(ScreenChild(2, {1, 1, 2, 2, 3})->gameObject().activeSelf()) << "the last piece";
    // Lets the open page run its frames, so a warning repeated on every frame would be caught as
    // well.
    Frames(2);
    menu().MainHomeBtn();
  }
  // Exactly one line: none would mean the damage passed silently, and three would mean one for
  // each visit.
  EXPECT_EQ(CountLines("worn item 99"), 1);
  EXPECT_EQ(CountLines("worn item -3"), 1);
  EXPECT_EQ(CountLines("damaged entry 'x'"), 1);
  EXPECT_EQ(CountLines("shop tab 1 holds a damaged"), 0)
      << "\"garbage\" has no comma: no piece read";
}

}  // namespace
}  // namespace sk
