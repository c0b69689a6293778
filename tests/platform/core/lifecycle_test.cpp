/*
 * Checks when the engine calls a behaviour's hooks, when destruction and scene loads take effect,
 * and who is told about a load. A Recorder component appends "label.Hook" strings to a list that
 * the fixture owns and publishes through a global pointer, so a test can compare the order of
 * calls across objects. The usual path is to register a scene builder, load it with LoadSceneNow,
 * step frames, then look at the list or at Ref handles. LoadSceneNow acts at once, while LoadScene
 * and Destroy are requests that the next Frame carries out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace sk {
namespace {

// Points at the running fixture's list. It is null outside LifecycleTest, so a Recorder used by
// RefTest records nothing.
std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string n) : label(std::move(n)) {}
  std::string label;
  void Note(const char* what) {
    // The label tells objects apart: Recorder("b") yields "b.Awake", which lets one list show the
    // order between parent and child.
    if (gCalls) gCalls->push_back(label + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  // Runs before the members are destroyed, so hooks called while the engine shuts down find null
  // and leave the list alone.
  void TearDown() override { gCalls = nullptr; }
  // Declared before engine, so it is destroyed after it and outlives every Recorder the engine
  // holds.
  std::vector<std::string> calls;
  Engine engine;
  // Gives the first position of an entry, or -1 when it is absent. As -1 is below every real
  // position, a "less than" check proves order only if its left side is known to be present.
  int Index(const std::string& what) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == what) return int(i);
    return -1;
  }
};

TEST_F(LifecycleTest, SceneLoadWakesEveryObjectBeforeAnyStart) {
  engine.scenes().Register("Two", [](Scene& s) {
    GameObject& a = s.CreateObject("a");
    a.AddComponent<Recorder>("a");
    // b is a child of a, so the expected order also covers a parent and its descendant.
    GameObject& b = s.CreateObject("b", &a.transform());
    b.AddComponent<Recorder>("b");
  });
  engine.LoadSceneNow("Two");
  // Compares the whole list, so it also shows that loading alone runs no Start, and that a gets
  // both Awake and OnEnable before b gets either.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  engine.Frame(1 / 60.f);
  // Presence comes first: a missing b.Start would give -1 and slip through the last comparison.
  ASSERT_GE(Index("b.Start"), 0);
  EXPECT_LT(Index("b.OnEnable"), Index("a.Start"));
  // The child's Start precedes even the parent's Update, so starting is a separate pass and not
  // done object by object.
  EXPECT_LT(Index("b.Start"), Index("a.Update"));
}

TEST_F(LifecycleTest, DestroyAndSceneLoadTakeEffectAtFrameEnd) {
  class Killer : public Behaviour {
   public:
    Ref<GameObject> victim;
    bool seenAliveAfterDestroy = false;
    void Update() override {
      // The Ref reads null once the victim is gone, which keeps the destroy and the load request
      // from being repeated.
      if (GameObject* v = victim.get()) {
        sk::Destroy(*v);
        seenAliveAfterDestroy = bool(victim);
        Engine::Get().scenes().LoadScene("Next");
      }
    }
  };
  Ref<Killer> killer;
  Ref<GameObject> victim;
  engine.scenes().Register("First", [&](Scene& s) {
    GameObject& v = s.CreateObject("victim");
    v.AddComponent<Recorder>("v");
    // The builder's objects belong to the scene, so the test keeps only Ref handles, which can
    // still be asked after the objects are gone.
    victim = Ref<GameObject>(v);
    Killer& k = s.CreateObject("killer").AddComponent<Killer>();
    k.victim = victim;
    killer = Ref<Killer>(k);
  });
  engine.scenes().Register("Next", [](Scene& s) { s.CreateObject("fresh"); });
  engine.LoadSceneNow("First");
  engine.Frame(1 / 60.f);
  EXPECT_FALSE(victim);
  EXPECT_FALSE(killer);  // the scene load removed it too
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Next");
  // The victim is destroyed and its scene replaced in the same frame; its OnDestroy must still
  // have been called.
  EXPECT_GE(Index("v.OnDestroy"), 0);
}

TEST_F(LifecycleTest, SceneLoadedListenersHearEachLoadOnceTheSceneIsAwake) {
  engine.scenes().Register("One",
                           [](Scene& s) { s.CreateObject("a").AddComponent<Recorder>("a"); });
  engine.scenes().Register("Two", [](Scene& s) { s.CreateObject("b"); });
  std::vector<std::string> heard;
  int onlyOnce = 0;
  const int listener = engine.scenes().AddSceneLoadedListener([&](const std::string& name) {
    // Looks up an object that belongs to the loaded scene, "a" for One and "b" for Two. "+" means
    // it could already be found when the listener was called.
    heard.push_back(name + (GameObject::Find(name == "One" ? "a" : "b") ? "+" : "-"));
    calls.push_back("loaded " + name);
  });
  // The id is captured by reference because it is assigned only after the lambda has been handed
  // over; by the time a load calls it, onlyOnce holds the real value.
  onlyOnce = engine.scenes().AddSceneLoadedListener([&](const std::string&) {
    engine.scenes().RemoveSceneLoadedListener(onlyOnce);  // leaving while being told
    heard.push_back("once");
  });
  engine.LoadSceneNow("One");
  EXPECT_LT(Index("a.OnEnable"), Index("loaded One")) << "the listeners come after the scene woke";
  engine.scenes().LoadScene("Two");
  engine.Frame(1 / 60.f);
  engine.scenes().LoadScene("Menu");  // not a scene: no load, nothing heard
  engine.Frame(1 / 60.f);
  engine.scenes().RemoveSceneLoadedListener(listener);
  engine.LoadSceneNow("One");
  // "once" appears only after the first load, since that listener left. Menu adds nothing, and
  // neither does the second load of One, which comes after the other listener was removed.
  EXPECT_EQ(heard, (std::vector<std::string>{"One+", "once", "Two+"}));
}

TEST_F(LifecycleTest, UnknownSceneLoadChangesNothing) {
  engine.scenes().Register("Only", [](Scene& s) { s.CreateObject("x"); });
  engine.LoadSceneNow("Only");
  engine.scenes().LoadScene("Menu");
  engine.Frame(1 / 60.f);
  EXPECT_EQ(engine.scenes().ActiveSceneName(), "Only");
  EXPECT_NE(GameObject::Find("x"), nullptr);
}

TEST_F(LifecycleTest, SetActiveRunsEnableAndDisable) {
  engine.scenes().Register("S", [](Scene& s) {
    GameObject& g = s.CreateObject("g");
    // Switched off before the component is added, so the Recorder joins an inactive object and its
    // Awake is held back.
    g.SetActive(false);
    g.AddComponent<Recorder>("g");
  });
  engine.LoadSceneNow("S");
  EXPECT_TRUE(calls.empty());
  // The object is still inactive, and the lookup with true must find it all the same.
  GameObject* g = engine.scenes().ActiveScene().Find("g", true);
  ASSERT_NE(g, nullptr);
  g->SetActive(true);
  // The held-back Awake runs on the first activation, directly before OnEnable.
  EXPECT_EQ(calls, (std::vector<std::string>{"g.Awake", "g.OnEnable"}));
  g->SetActive(false);
  EXPECT_EQ(calls.back(), "g.OnDisable");
}

// activeInHierarchy follows every change of an ancestor's flag and of the parent chain, asked
// again and again between changes.
TEST_F(LifecycleTest, ActiveInHierarchyFollowsFlagsAndParents) {
  Scene& scene = engine.scenes().ActiveScene();
  GameObject& root = scene.CreateObject("Root");
  GameObject& mid = scene.CreateObject("Mid", &root.transform());
  GameObject& leaf = scene.CreateObject("Leaf", &mid.transform());
  GameObject& other = scene.CreateObject("Other");
  struct Step {
    const char* what;
    std::function<void()> change;
    bool leafActive, midActive;
  };
  // The steps build on each other. For example, root stays off from the second step on, so moving
  // leaf back under mid turns it off again until "root on".
  const Step steps[] = {
      {"all on", [] {}, true, true},
      {"root off", [&] { root.SetActive(false); }, false, false},
      {"leaf moved to an active root", [&] { leaf.transform().SetParent(&other.transform()); },
       true, false},
      {"that root off", [&] { other.SetActive(false); }, false, false},
      {"leaf back under mid", [&] { leaf.transform().SetParent(&mid.transform()); }, false, false},
      {"root on", [&] { root.SetActive(true); }, true, true},
      {"mid off", [&] { mid.SetActive(false); }, false, false},
      {"leaf to the scene's roots", [&] { leaf.transform().SetParent(nullptr); }, true, false},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.change();
    // The second ask repeats the question with nothing changed, so a remembered answer is checked
    // as well as a fresh one.
    for (int ask = 0; ask < 2; ++ask) {
      EXPECT_EQ(leaf.activeInHierarchy(), st.leafActive);
      EXPECT_EQ(mid.activeInHierarchy(), st.midActive);
    }
  }
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForItsTime) {
  engine.scenes().Register("S", [](Scene& s) { s.CreateObject("fruit"); });
  engine.LoadSceneNow("S");
  Ref<GameObject> fruit(GameObject::Find("fruit"));
  sk::Destroy(*fruit, 2.5f);
  // 2.4 s falls just short of the 2.5 s delay; the further 0.2 s brings the clock to 2.6 s and
  // past it.
  engine.RunSeconds(2.4);
  EXPECT_TRUE(fruit);
  engine.RunSeconds(0.2);
  EXPECT_FALSE(fruit);
}

TEST(RefTest, DestroyedObjectReadsAsNull) {
  Engine engine;
  engine.scenes().Register("S", [](Scene& s) { s.CreateObject("a").AddComponent<Recorder>("a"); });
  engine.LoadSceneNow("S");
  Ref<Recorder> r(FindObjectOfType<Recorder>());
  ASSERT_TRUE(r);
  sk::Destroy(r->gameObject());
  engine.Frame(1 / 60.f);
  EXPECT_FALSE(r);
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

}  // namespace
}  // namespace sk
