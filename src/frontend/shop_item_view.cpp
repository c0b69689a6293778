/*
 * Keeps one shop page's look in step with the saved profile by reading the store again on enabling
 * and on every update, so a change of balance or outfit shows without anyone notifying the page.
 */
#include "frontend/shop_item_view.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/store/store.h"
#include "platform/ui/ui.h"
#include "profile/profile.h"

namespace sk {

namespace {

const Color kDimmed(0.62f, 0.64f, 0.7f, 0.55f);

// Tab 4 and any value outside 0 to 3 use the hair key.
IntKey WornKey(int tab) {
  using namespace ProfileKeys;
  switch (tab) {
    case 0:
      return kUniformSelected;
    case 1:
      return kShortSelected;
    case 2:
      return kSocksSelected;
    case 3:
      return kShoesSelected;
    default:
      return kHairSelected;
  }
}

}  // namespace

void ShopItemView::OnEnable() {
  // If makePicture yields nothing, the sprite stays unset and the next enabling tries again.
  if (picture && !picture->sprite && makePicture) picture->sprite = makePicture();
  Refresh();
}

void ShopItemView::Update() {
  Refresh();
}

bool ShopItemView::Worn() const {
  Profile p(Engine::Get().store());
  // No pair of boots is worn until the player picks one.
  if (tab == 3 && !p.Has(ProfileKeys::kShoesSelected)) return false;
  return p.Get(WornKey(tab)) == id;
}

bool ShopItemView::Affordable() const {
  // A balance equal to the price is enough: 300 pays for 300.
  return Profile(Engine::Get().store()).Get(ProfileKeys::kMoney) >= price;
}

void ShopItemView::Refresh() {
  // The wear button is on show only for owned items (the shop decides that).
  const bool owned = wearButton && wearButton->gameObject().activeSelf();
  // Ownership is tested first, so an unowned item stays unmarked even if its id matches the stored
  // value.
  const bool worn = owned && Worn();
  if (wornMark && wornMark->activeSelf() != worn) wornMark->SetActive(worn);
  if (wearButton) wearButton->interactable = !worn;
  const bool affordable = Affordable();
  if (priceText) priceText->color = affordable ? priceColor : kDimmed;
  if (coinIcon) coinIcon->color = affordable ? Color::White() : kDimmed;
}

}  // namespace sk
