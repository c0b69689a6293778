// The outfit shop, screen 2: five tabs (uniforms, shorts, socks, shoes, hair styles), one page
// per item, buy and select controls, and the preview figure `playerModel` in the worn outfit.
#include <charconv>
#include <string>
#include <vector>

#include "frontend/menu.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk {

namespace {

// Runs the outfit shop. Opening it shows screen 2 on the first tab and dresses the preview figure
// from the stored outfit. Showing a tab works out which items are owned and which page to open,
// and keeps the tab, page and page container in activeTabID, activeTabChildID and content. The
// arrows and the buy handlers depend on that state, so a tab must have been refreshed before they
// run. Selecting stores the worn item and redresses the figure; buying goes through the profile
// and then redraws the page and the coins.
constexpr int kShoesTab = 3;
constexpr int kTabCount = 5;

Profile Store() {
  return Profile(Engine::Get().store());
}

// A null transform is ignored, and an object already in the wanted state gets no second SetActive
// call.
void SetActive(Transform* t, bool on) {
  if (t && t->gameObject().activeSelf() != on) t->gameObject().SetActive(on);
}

struct Category {
  OutfitCategory category;
  IntKey worn;
};
// Indexed by tab number, so the order must match the tab objects under screen 2, kShoesTab and the
// numbers given to the buy handlers.
const Category kCategories[kTabCount] = {
    {OutfitCategory::Uniform, ProfileKeys::kUniformSelected},
    {OutfitCategory::Shorts, ProfileKeys::kShortSelected},
    {OutfitCategory::Socks, ProfileKeys::kSocksSelected},
    {OutfitCategory::Shoes, ProfileKeys::kShoesSelected},
    {OutfitCategory::Hair, ProfileKeys::kHairSelected},
};

}  // namespace

int32_t Menu::CustomizePrice(int tab, int id) {
  if (tab == kShoesTab) return id >= 1 && id <= 8 ? 150 + 50 * id : 0;  // 200, 250 ... 550
  if (tab == 4) return 5;
  return id == 1 || id == 2 ? 5 : 10;
}

// Returns at least one piece: "1,4," gives "1", "4" and an empty last piece, and an empty text
// gives a single empty piece.
std::vector<std::string> Menu::SplitBoughtList(const std::string& text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Shoe 0 never counts as owned and shoe 9 always does, whatever the list holds.
bool Menu::CustomizeIsBought(const std::vector<std::string>& list, int id, int tab) {
  if (tab < 0 || tab >= kTabCount) return false;
  if (tab == kShoesTab) {
    if (id == 0) return false;
    if (id == 9) return true;
  }
  // The piece after the last comma is not read, so an entry counts only when a comma follows it:
  // "1,4," owns 1 and 4.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const std::string& piece = list[i];
    int32_t value = 0;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, value);
    // from_chars stops at the first character that is no digit, so "3x" would pass as 3 without
    // the check that the whole piece was used.
    if (piece.empty() || ec != std::errc() || ptr != end) {
      Log::ErrorOnce("shop-list:" + std::to_string(tab),
                     "bought list of shop tab " + std::to_string(tab) + " holds a damaged entry '" +
                         piece + "'; skipped");
      continue;
    }
    if (value == id) return true;
  }
  return false;
}

void Menu::MainCustomizeBtn() {
  if (MenuGuard()) return;
  ButtonSound();
  // "next" leads on to the search only when the shop is entered from the lobby.
  if (customizeNextBtn) customizeNextBtn->SetActive(oldScreenID == 1);
  // Comes after the test above because OpenScreen overwrites oldScreenID, and before the tab is
  // shown because the refresh looks for a tab active in the hierarchy, which needs its screen to
  // be on.
  OpenScreen(2);
  CustomizeShowTab(0);
  CustomizeShowUniform();
  CustomizeShowShort();
  CustomizeShowSocks();
  CustomizeShowShoes();
  CustomizeShowHairs();
}

void Menu::CustomizeShowTab(int id) {
  Transform* tabs = ScreenChild(2, {1, 1});
  if (tabs) {
    for (int i = 0; i < tabs->childCount(); ++i) {
      SetActive(tabs->GetChild(i), i == id);
      // By now the tabs before this one are off, so the refresh, which takes the first active tab,
      // finds this one even if a later tab is still on.
      if (i == id) CustomizeRefreshActiveTab(-1);
    }
  }
  if (Transform* buttons = ScreenChild(2, {1, 0})) {
    for (int i = 0; i < buttons->childCount(); ++i)
      if (auto* img = buttons->GetChild(i)->GetComponent<Image>())
        img->sprite = i == id ? customizeButtonActive : customizeButtonPassive;
  }
}

// With -1 the tab opens on the worn item's page; any other value is the page to show. Ownership is
// read from the store afresh on each call.
void Menu::CustomizeRefreshActiveTab(int childID) {
  Transform* tabs = ScreenChild(2, {1, 1});
  if (!tabs) return;
  activeTabID = 0;
  for (int i = 0; i < tabs->childCount(); ++i) {
    if (tabs->GetChild(i)->gameObject().activeInHierarchy()) {
      activeTabID = i;
      break;
    }
  }
  // A tab object beyond the table has no category to look up.
  if (activeTabID >= kTabCount) return;
  Profile p = Store();
  const Category& cat = kCategories[activeTabID];
  const std::vector<std::string> list = SplitBoughtList(p.Get(BoughtListKey(cat.category)));
  Transform* tab = tabs->GetChild(activeTabID);
  content = Ref<Transform>(tab);
  const bool shoes = activeTabID == kShoesTab;
  // With no shoe choice stored, page 1 opens without being reported as damage.
  const bool shoesAbsent = shoes && !p.Has(ProfileKeys::kShoesSelected);
  // Child 0 of the shoes tab is not an item page, so shoe pages start at 1.
  const int first = shoes ? 1 : 0;
  int worn = p.Get(cat.worn);
  if (childID == -1 && !shoesAbsent && (worn < first || worn >= tab->childCount())) {
    // A worn value without a page (a damaged store) would leave the tab empty and the arrows
    // stepping through nothing: the tab opens on its first page instead.
    Log::ErrorOnce("shop-worn:" + std::to_string(activeTabID),
                   "worn item " + std::to_string(worn) + " of shop tab " +
                       std::to_string(activeTabID) + " has no page; showing page " +
                       std::to_string(first));
    // Only the local copy changes; the stored value stays. With ten children, a stored 12 opens
    // page 1 for shoes and page 0 elsewhere.
    worn = first;
  }
  for (int k = first; k < tab->childCount(); ++k) {
    Transform* page = tab->GetChild(k);
    const bool owned = CustomizeIsBought(list, k, activeTabID);
    // Children 1 and 2 of a page belong to an item still for sale, child 3 to an owned one.
    SetActive(page->GetChild(1), !owned);
    SetActive(page->GetChild(2), !owned);
    SetActive(page->GetChild(3), owned);
    if (childID == -1) {
      const int shown = shoesAbsent ? 1 : worn;
      SetActive(page, k == shown);
      activeTabChildID = shown;
    } else {
      SetActive(page, k == childID);
      activeTabChildID = childID;
    }
  }
}

void Menu::CustomizeLeftBtn() {
  const int first = activeTabID == kShoesTab ? 1 : 0;
  if (activeTabChildID <= first) return;
  --activeTabChildID;
  CustomizeRefreshActiveTab(activeTabChildID);
}

void Menu::CustomizeRightBtn() {
  // content is null until a tab has been refreshed. The last page is childCount() - 1, so ten
  // children stop at 9.
  if (!content || activeTabChildID >= content->childCount() - 1) return;
  ++activeTabChildID;
  CustomizeRefreshActiveTab(activeTabChildID);
}

namespace {
// Wearing an item: nothing happens when it is already worn.
bool Wear(IntKey key, int id, int32_t absentAs = 0) {
  Profile p = Store();
  // False tells the select handlers that nothing changed, so they leave the figure alone.
  if (id == p.Get(key, absentAs)) return false;
  p.Set(key, id);
  p.Save();
  return true;
}
// Buying an item: coins and the bought list change together, or nothing does.
bool Buy(int tab, int id) {
  Profile p = Store();
  if (tab == kShoesTab && id == 9) return false;  // always owned, never sold
  const int32_t price = Menu::CustomizePrice(tab, id);
  // A balance equal to the price is enough: 5 coins buy an item costing 5.
  if (p.Get(ProfileKeys::kMoney) < price) return false;
  p.Purchase(kCategories[tab].category, id, price);
  return true;
}
}  // namespace

// The select handlers redraw only the figure, since a page's controls depend on ownership and not
// on what is worn.
void Menu::CustomizeUniformsSelectBtn(int id) {
  ButtonSound();
  if (Wear(ProfileKeys::kUniformSelected, id)) CustomizeShowUniform();
}
void Menu::CustomizeShortsSelectBtn(int id) {
  ButtonSound();
  if (Wear(ProfileKeys::kShortSelected, id)) CustomizeShowShort();
}
void Menu::CustomizeSocksSelectBtn(int id) {
  ButtonSound();
  if (Wear(ProfileKeys::kSocksSelected, id)) CustomizeShowSocks();
}
void Menu::CustomizeShoesSelectBtn(int id) {
  ButtonSound();
  if (Wear(ProfileKeys::kShoesSelected, id)) CustomizeShowShoes();
}
void Menu::CustomizeHairsSelectBtn(int id) {
  ButtonSound();
  if (Wear(ProfileKeys::kHairSelected, id)) CustomizeShowHairs();
}

// Refreshing with activeTabChildID keeps the bought item's page open while its controls change; -1
// would jump to the worn item.
#define SK_BUY_HANDLER(Name, tab)                \
  void Menu::Name(int id) {                      \
    ButtonSound();                               \
    if (!Buy(tab, id)) return;                   \
    CustomizeRefreshActiveTab(activeTabChildID); \
    UpdateMoney();                               \
  }
SK_BUY_HANDLER(CustomizeUniformsBuyBtn, 0)
SK_BUY_HANDLER(CustomizeShortsBuyBtn, 1)
SK_BUY_HANDLER(CustomizeSocksBuyBtn, 2)
SK_BUY_HANDLER(CustomizeShoesBuyBtn, 3)
SK_BUY_HANDLER(CustomizeHairsBuyBtn, 4)
#undef SK_BUY_HANDLER

void Menu::CustomizeShowUniform() {
  const TexturePtr& t = Pick(uniform, Store().Get(ProfileKeys::kUniformSelected), "uniform");
  for (int slot : {1, 3, 2, 4}) SetMaterialTexture(playerModel.get(), slot, t);
}
void Menu::CustomizeShowShort() {
  SetMaterialTexture(playerModel.get(), 5,
                     Pick(shorts, Store().Get(ProfileKeys::kShortSelected), "shorts"));
}
void Menu::CustomizeShowSocks() {
  SetMaterialTexture(playerModel.get(), 7,
                     Pick(socks, Store().Get(ProfileKeys::kSocksSelected), "socks"));
}
void Menu::CustomizeShowShoes() {
  // -1 stands for no stored choice and shows the first texture, as PlayerOutfit does.
  const int shoe = Store().ShoesSelected(ShoesReader::MenuPreview);
  SetMaterialTexture(playerModel.get(), 6, Pick(shoes, shoe == -1 ? 0 : shoe, "shoes"));
}
void Menu::CustomizeShowHairs() {
  if (!playerModel) return;
  // An index that matches no child hides every hair model.
  const int model = Profile::HairModelIndex(Store().Get(ProfileKeys::kHairSelected));
  if (Transform* hairs = Child(&playerModel->transform(), {1, 0, 2, 0, 1, 0}))
    for (int i = 0; i < hairs->childCount(); ++i) SetActive(hairs->GetChild(i), i == model);
}

}  // namespace sk
