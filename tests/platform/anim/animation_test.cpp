// Animator playback, events and IK, stepped through the real engine frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/animation.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/humanoid.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace sk {
namespace {

struct Heard {
  int64_t frame;
  std::string name;
};

class EventRecorder : public Behaviour {
 public:
  std::vector<Heard> heard;
  std::vector<std::string> order;  // event and IK callbacks in the order they came
  std::string playOnEvent;         // state to start from inside the handler
  void OnAnimationEvent(std::string_view name) override {
    heard.push_back({Time::frameCount(), std::string(name)});
    order.push_back("event:" + std::string(name));
    if (!playOnEvent.empty()) GetComponent<Animator>()->Play(playOnEvent);
  }
  void OnAnimatorIK(int) override { order.push_back("ik"); }
  std::vector<int64_t> Frames(const std::string& name) const {
    std::vector<int64_t> out;
    for (auto& h : heard)
      if (h.name == name) out.push_back(h.frame);
    return out;
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::Clear();
    GameObject& fig = scene().CreateObject("Figure");
    figure = Ref<GameObject>(fig);
    GameObject& arm = scene().CreateObject("Arm", &fig.transform());
    arm.transform().SetLocalPosition({0.2f, 1.4f, 0});
    scene().CreateObject("Hand", &arm.transform()).transform().SetLocalPosition({0, -0.5f, 0});
    animator = &fig.AddComponent<Animator>();
    animator->controller = std::make_shared<AnimatorController>();
    recorder = &fig.AddComponent<EventRecorder>();
  }
  void TearDown() override { Log::SetQuiet(false); }
  Scene& scene() { return engine.scenes().ActiveScene(); }
  AnimationClipPtr AddClip(const std::string& state, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = state;
    clip->length = length;
    clip->loop = loop;
    animator->controller->Add(state, clip);
    return clip;
  }
  Transform& Arm() { return *figure->transform().Find("Arm"); }

  Engine engine;
  Ref<GameObject> figure;
  Animator* animator = nullptr;
  EventRecorder* recorder = nullptr;
};

// The frame on which an event fires is the first whose state time reaches the event's time;
// a looping state fires it again on every pass, however many passes one frame spans.
TEST_F(AnimatorTest, EventsFireOnTheRightFrameOncePerPass) {
  struct Case {
    const char* what;
    bool loop;
    float length, eventTime, dt;
    int frames;
    std::vector<int64_t> expected;
  };
  const Case cases[] = {
      {"once, mid clip", false, 1.0f, 0.5f, 0.1f, 30, {5}},
      {"once, at the very end", false, 1.0f, 1.0f, 0.1f, 30, {10}},
      {"once, at the start", false, 1.0f, 0.0f, 0.1f, 30, {1}},
      {"every loop", true, 1.0f, 0.25f, 0.1f, 35, {3, 13, 23, 33}},
      {"every loop, at the loop point", true, 1.0f, 0.0f, 0.1f, 31, {1, 10, 20, 30}},
      {"three passes in one long frame", true, 0.5f, 0.1f, 1.2f, 1, {1, 1, 1}},
      {"odd frame time", false, 1.767f, 0.9f, 1 / 60.f, 200, {54}},
      // Three frames of 0.9f sum to a hair under 2.7f: the event still belongs to frame 3.
      {"frame times summing a hair short", false, 4.0f, 2.7f, 0.9f, 5, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationClipPtr clip = AddClip(c.what, c.length, c.loop);
    clip->AddEvent(c.eventTime, "Kick");
    recorder->heard.clear();
    int64_t start = engine.frameCount;
    animator->Play(c.what);
    engine.RunFrames(c.frames, c.dt);
    std::vector<int64_t> frames;
    for (int64_t f : recorder->Frames("Kick")) frames.push_back(f - start);
    EXPECT_EQ(frames, c.expected);
  }
}

TEST_F(AnimatorTest, EventsReachOnlyTheAnimatorsOwnScripts) {
  AddClip("Run", 1, false)->AddEvent(0.2f, "ShootBall");
  auto& other = figure->transform().Find("Arm")->gameObject().AddComponent<EventRecorder>();
  animator->Play("Run");
  engine.RunFrames(30, 0.05f);
  EXPECT_EQ(recorder->Frames("ShootBall").size(), 1u);
  EXPECT_TRUE(other.heard.empty());
}

TEST_F(AnimatorTest, PlayRestartsTheStateAndNormalizedTimeFollowsTheClock) {
  AddClip("Walk", 2, true)->AddEvent(0.05f, "Step");
  AddClip("Idle-0", 4, false);
  animator->Play("Walk");
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);
  engine.RunFrames(20, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-5f);  // loops keep counting past 1
  EXPECT_EQ(recorder->Frames("Step").size(), 2u);

  // Playing the same state again starts it over, and its events come again.
  animator->Play("Walk");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
  engine.RunFrames(1, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 0.05f, 1e-5f);
  EXPECT_EQ(recorder->Frames("Step").size(), 3u);

  animator->speed = 2;
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 0.55f, 1e-5f);

  animator->Play("Idle-0", 0.5f);
  EXPECT_TRUE(animator->IsInState("Idle-0"));
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-6f);
}

TEST_F(AnimatorTest, UnknownStateLogsOnceAndChangesNothing) {
  AddClip("Walk", 1, true);
  animator->Play("Walk");
  engine.RunFrames(3, 0.1f);
  float before = animator->normalizedTime();
  animator->Play("LeftSideways");
  animator->Play("LeftSideways");
  EXPECT_EQ(animator->currentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
  int lines = 0;
  for (auto& l : Log::All())
    if (l.find("LeftSideways") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  engine.RunFrames(1, 0.1f);
  EXPECT_GT(animator->normalizedTime(), before);
}

TEST_F(AnimatorTest, AHandlerThatPlaysAnotherStateEndsTheOldStatesEvents) {
  AnimationClipPtr drop = AddClip("DropBall", 1, false);
  drop->AddEvent(0.1f, "Drop");
  drop->AddEvent(0.15f, "Late");
  AddClip("Walk Backward", 1, true)->AddEvent(0.0f, "Back");
  recorder->playOnEvent = "Walk Backward";
  animator->Play("DropBall");
  engine.RunFrames(1, 0.2f);  // both of DropBall's events lie in this frame
  recorder->playOnEvent.clear();
  EXPECT_EQ(recorder->Frames("Drop").size(), 1u);
  EXPECT_TRUE(recorder->Frames("Late").empty());
  EXPECT_EQ(animator->currentStateName(), "Walk Backward");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
  engine.RunFrames(1, 0.2f);
  EXPECT_EQ(recorder->Frames("Back").size(), 1u);
}

TEST_F(AnimatorTest, EventsComeBeforeTheIKPassEachFrame) {
  AddClip("Joy0", 1, false)->AddEvent(0.05f, "Cheer");
  animator->Play("Joy0");
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(recorder->order, (std::vector<std::string>{"event:Cheer", "ik", "ik"}));
  animator->ikPass = false;
  engine.RunFrames(1, 0.1f);
  EXPECT_EQ(recorder->order.size(), 3u);
}

TEST_F(AnimatorTest, PoseFollowsEasedKeysAndAStateChangeRestsBonesItDoesNotMove) {
  AnimationClipPtr raise = AddClip("Raise", 1, false);
  raise->AddRotation("Arm", 0, Vec3(0), Ease::Linear);
  raise->AddRotation("Arm", 1, Vec3(0, 0, 90), Ease::Linear);
  raise->AddPosition("Arm", 0, Vec3(0.2f, 1.4f, 0), Ease::InQuad);
  raise->AddPosition("Arm", 1, Vec3(0.2f, 1.6f, 0), Ease::InQuad);
  AddClip("Still", 1, false)->AddPosition("Arm/Hand", 0, Vec3(0, -0.5f, 0));

  animator->Play("Raise");
  engine.RunFrames(5, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 45, 0.01f);
  EXPECT_NEAR(Arm().localPosition().y, 1.4f + 0.2f * 0.25f, 1e-4f);  // InQuad: u*u
  engine.RunFrames(10, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 90, 0.01f);  // a clip that ended holds its last pose
  EXPECT_GT(animator->normalizedTime(), 1.4f);

  animator->Play("Still");
  engine.RunFrames(1, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 0, 0.01f);
  EXPECT_NEAR(Arm().localPosition().y, 1.4f, 1e-5f);
}

class IKCounter : public Behaviour {
 public:
  int* calls = nullptr;
  void OnAnimatorIK(int) override { ++*calls; }
};

// Posing and the callbacks remember what they looked up; nothing they remember may outlive a
// change made while a state plays.
TEST_F(AnimatorTest, AStateFollowsBonesCurvesAndScriptsThatChangeWhileItPlays) {
  AnimationClipPtr wave = AddClip("Wave", 1, true);
  wave->curves.reserve(4);  // so a curve added later grows the list in place
  wave->AddRotation("Arm", 0, Vec3(0, 0, 30));
  animator->Play("Wave");
  engine.RunFrames(2, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 30, 0.01f);

  // A key for another bone, added to the playing clip, moves that bone from the next frame.
  wave->AddRotation("Arm/Hand", 0, Vec3(40, 0, 0));
  engine.RunFrames(1, 0.1f);
  EXPECT_NEAR(Arm().Find("Hand")->localEulerAngles().x, 40, 0.01f);

  // The arm replaced by a new one of the same name: the clip poses the new arm.
  sk::Destroy(Arm().gameObject());
  engine.RunFrames(1, 0.1f);
  Transform& arm = scene().CreateObject("Arm", &figure->transform()).transform();
  engine.RunFrames(1, 0.1f);
  EXPECT_NEAR(arm.localEulerAngles().z, 30, 0.01f);

  // A script taken off stops hearing the IK pass, and one put on in its place starts.
  int goneCalls = 0, newCalls = 0;
  auto& gone = figure->AddComponent<IKCounter>();
  gone.calls = &goneCalls;
  engine.RunFrames(1, 0.1f);
  EXPECT_EQ(goneCalls, 1);
  engine.Destroy(gone);
  engine.RunFrames(1, 0.1f);
  const int heard = goneCalls;
  figure->AddComponent<IKCounter>().calls = &newCalls;
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(goneCalls, heard);
  EXPECT_EQ(newCalls, 2);
}

TEST_F(AnimatorTest, AFadedPlayBlendsFromThePoseInHand) {
  animator->controller->fadeSeconds = 0.2f;
  AnimationClipPtr up = AddClip("Up", 1, false);
  up->AddRotation("Arm", 0, Vec3(0, 0, 90));
  AddClip("Down", 1, false)->AddRotation("Arm", 0, Vec3(0, 0, 0));
  animator->Play("Up");
  engine.RunFrames(2, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 90, 0.01f);  // nothing to fade from
  animator->Play("Down");
  engine.RunFrames(1, 0.1f);
  float mid = Arm().localEulerAngles().z;
  EXPECT_GT(mid, 10);
  EXPECT_LT(mid, 80);
  engine.RunFrames(2, 0.1f);
  EXPECT_NEAR(Arm().localEulerAngles().z, 0, 0.01f);
}

TEST_F(AnimatorTest, DefaultStateStartsAndInactiveAnimatorsStandStill) {
  AddClip("Idle-1", 1, true);
  animator->controller->defaultState = "Idle-1";
  engine.RunFrames(1, 0.1f);
  EXPECT_EQ(animator->currentStateName(), "Idle-1");
  float t = animator->normalizedTime();
  animator->SetEnabled(false);
  engine.RunFrames(3, 0.1f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), t);
  animator->SetEnabled(true);
  figure->SetActive(false);
  engine.RunFrames(3, 0.1f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), t);
}

TEST_F(AnimatorTest, DestroyedAnimatorLeavesTheSystem) {
  size_t before = engine.animation().AnimatorCount();
  sk::Destroy(*figure);
  engine.RunFrames(2, 0.1f);
  EXPECT_EQ(engine.animation().AnimatorCount(), before - 1);
}

// [IK] on the humanoid rig.

class IKScript : public Behaviour {
 public:
  struct LimbGoal {
    bool on = false;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    float positionWeight = 1, rotationWeight = 0;
  };
  LimbGoal goals[4];
  float lookWeight = 0;
  Vec3 lookAt{0};
  Vec3 posedBeforeIK[4];
  void OnAnimatorIK(int) override {
    Animator* a = GetComponent<Animator>();
    for (int i = 0; i < 4; ++i) {
      posedBeforeIK[i] = a->GetIKPosition(AvatarIKGoal(i));
      if (!goals[i].on) continue;
      a->SetIKPosition(AvatarIKGoal(i), goals[i].position);
      a->SetIKRotation(AvatarIKGoal(i), goals[i].rotation);
      a->SetIKPositionWeight(AvatarIKGoal(i), goals[i].positionWeight);
      a->SetIKRotationWeight(AvatarIKGoal(i), goals[i].rotationWeight);
    }
    a->SetLookAtPosition(lookAt);
    a->SetLookAtWeight(lookWeight);
  }
};

class IKTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    GameObject& keeper = engine.scenes().ActiveScene().CreateObject("GoalKeeper");
    keeper.transform().SetPosition({1.5f, 0, -50});
    keeper.transform().SetEulerAngles({0, 180, 0});  // facing the penalty spot
    rig = BuildHumanoid(keeper);
    auto controller = std::make_shared<AnimatorController>();
    // An idle with a slightly bent elbow and the head tipped down a little.
    controller->Add("Idle-0", ClipBuilder(rig, "Idle-0")
                                  .Rotate("LeftLowerArm", 0, {-20, 0, 0})
                                  .Rotate("RightLowerArm", 0, {-20, 0, 0})
                                  .Rotate("Head", 0, {10, 5, 0})
                                  .Length(1)
                                  .Loop()
                                  .Build());
    rig.animator->controller = controller;
    rig.animator->Play("Idle-0");
    script = &keeper.AddComponent<IKScript>();
  }
  void TearDown() override { Log::SetQuiet(false); }
  Vec3 BonePos(const char* name) { return rig.Bone(name)->position(); }
  float BoneLength(const char* a, const char* b) { return glm::length(BonePos(a) - BonePos(b)); }

  Engine engine;
  HumanoidRig rig;
  IKScript* script = nullptr;
};

TEST_F(IKTest, AHandOrFootReachesAReachableTargetWithinOneCentimetre) {
  struct Case {
    const char* what;
    AvatarIKGoal goal;
    const char* upper;
    const char* lower;
    const char* end;
    Vec3 offset;  // from the figure's origin, in the figure's own axes (+z forward)
  };
  const Case cases[] = {
      {"left hand ahead at chest height",
       AvatarIKGoal::LeftHand,
       "LeftUpperArm",
       "LeftLowerArm",
       "LeftHand",
       {-0.3f, 1.3f, 0.35f}},
      {"left hand high above the head",
       AvatarIKGoal::LeftHand,
       "LeftUpperArm",
       "LeftLowerArm",
       "LeftHand",
       {-0.35f, 1.85f, 0.1f}},
      {"right hand out to the side",
       AvatarIKGoal::RightHand,
       "RightUpperArm",
       "RightLowerArm",
       "RightHand",
       {0.65f, 1.35f, 0.05f}},
      {"right hand low across the body",
       AvatarIKGoal::RightHand,
       "RightUpperArm",
       "RightLowerArm",
       "RightHand",
       {0.0f, 1.1f, 0.3f}},
      {"left foot forward",
       AvatarIKGoal::LeftFoot,
       "LeftUpperLeg",
       "LeftLowerLeg",
       "LeftFoot",
       {-0.15f, 0.25f, 0.45f}},
      {"right foot out to the side",
       AvatarIKGoal::RightFoot,
       "RightUpperLeg",
       "RightLowerLeg",
       "RightFoot",
       {0.4f, 0.3f, 0.1f}},
  };
  Transform& figure = rig.root->transform();
  engine.RunFrames(1, 1 / 60.f);
  Vec3 posed[4];
  for (int i = 0; i < 4; ++i) posed[i] = script->posedBeforeIK[i];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    float upperLen = BoneLength(c.upper, c.lower), lowerLen = BoneLength(c.lower, c.end);
    Vec3 target = figure.TransformPoint(c.offset);
    for (auto& g : script->goals) g.on = false;
    script->goals[int(c.goal)] = {true, target, Identity(), 1, 0};
    engine.RunFrames(1, 1 / 60.f);
    EXPECT_LT(glm::length(BonePos(c.end) - target), 0.01f);
    // The limb's bones keep their lengths.
    EXPECT_NEAR(BoneLength(c.upper, c.lower), upperLen, 1e-4f);
    EXPECT_NEAR(BoneLength(c.lower, c.end), lowerLen, 1e-4f);
  }

  // Goals last one frame: with nobody setting them again every limb goes back to its pose,
  // including legs the idle does not key.
  for (auto& g : script->goals) g.on = false;
  engine.RunFrames(1, 1 / 60.f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(glm::length(script->posedBeforeIK[i] - posed[i]), 1e-4f) << i;
    EXPECT_LT(glm::length(rig.animator->GetIKPosition(AvatarIKGoal(i)) - posed[i]), 1e-4f) << i;
  }
}

TEST_F(IKTest, WeightsBlendThePoseWithTheGoals) {
  Transform& figure = rig.root->transform();
  engine.RunFrames(1, 1 / 60.f);
  Vec3 posed = BonePos("LeftHand");
  // The posed rotation reads back in goal terms: its forward is where the fingers point.
  Quat posedGoal = rig.animator->GetIKRotation(AvatarIKGoal::LeftHand);
  EXPECT_GT(glm::dot(posedGoal * Vec3(0, 0, 1), rig.Bone("LeftHand")->rotation() * Vec3(0, -1, 0)),
            0.9999f);
  Vec3 target = figure.TransformPoint({-0.3f, 1.2f, 0.4f});
  Quat goalRot = LookRotation(target - figure.position());
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, target, goalRot, 0.5f, 1};
  engine.RunFrames(1, 1 / 60.f);
  EXPECT_LT(glm::length(BonePos("LeftHand") - glm::mix(posed, target, 0.5f)), 0.01f);
  // The goal points the fingers (the hand bone's -y) along its forward, palm (+x) down.
  Quat got = rig.Bone("LeftHand")->rotation();
  EXPECT_GT(glm::dot(got * Vec3(0, -1, 0), goalRot * Vec3(0, 0, 1)), 0.9999f);
  EXPECT_GT(glm::dot(got * Vec3(1, 0, 0), goalRot * Vec3(0, -1, 0)), 0.9999f);

  // Out of reach: the arm points straight at the target, stretched to its full length.
  Vec3 far = figure.TransformPoint({-2.5f, 1.4f, 1.0f});
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, far, Identity(), 1, 0};
  engine.RunFrames(1, 1 / 60.f);
  Vec3 shoulder = BonePos("LeftUpperArm");
  float reach = BoneLength("LeftUpperArm", "LeftLowerArm") + BoneLength("LeftLowerArm", "LeftHand");
  Vec3 hand = BonePos("LeftHand");
  EXPECT_NEAR(glm::length(hand - shoulder), reach, 0.002f);
  EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), glm::normalize(far - shoulder)), 0.9999f);
}

// A figure without the IK pass: the goals the script would set never bend a limb, and the goals'
// bones read back as they stand when asked, with or without the pass alike.
TEST_F(IKTest, WithoutTheIKPassTheGoalBonesReadAsTheyStand) {
  const char* ends[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
  engine.RunFrames(1, 1 / 60.f);
  Vec3 withPass[4];
  Quat withPassRot[4];
  for (int i = 0; i < 4; ++i) {
    withPass[i] = rig.animator->GetIKPosition(AvatarIKGoal(i));
    withPassRot[i] = rig.animator->GetIKRotation(AvatarIKGoal(i));
  }

  rig.animator->ikPass = false;
  Transform& figure = rig.root->transform();
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, figure.TransformPoint({-0.3f, 1.2f, 0.4f}),
                                                Identity(), 1, 1};
  engine.RunFrames(1, 1 / 60.f);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ends[i]);
    // The idle holds still: the same pose as with the pass, where the clip put it.
    EXPECT_EQ(rig.animator->GetIKPosition(AvatarIKGoal(i)), withPass[i]);
    EXPECT_EQ(rig.animator->GetIKRotation(AvatarIKGoal(i)), withPassRot[i]);
    EXPECT_EQ(BonePos(ends[i]), withPass[i]);
  }
  // Moved after the frame, the figure's goals read where its bones now are.
  figure.SetPosition(figure.position() + Vec3(2, 0, 0));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ends[i]);
    EXPECT_EQ(rig.animator->GetIKPosition(AvatarIKGoal(i)), BonePos(ends[i]));
    EXPECT_LT(
        glm::length(rig.animator->GetIKPosition(AvatarIKGoal(i)) - withPass[i] - Vec3(2, 0, 0)),
        1e-4f);
  }
}

// A clip may keep the arms as it poses them: the hands' goals count by its share while it
// plays, the feet's in full, and the next clip that gives its arms to IK reaches again.
TEST_F(IKTest, AClipsHandShareScalesTheHandsGoalsButNotTheFeet) {
  auto& controller = *rig.animator->controller;
  AnimationClipPtr stance = ClipBuilder(rig, "Stance")
                                .Rotate("LeftLowerArm", 0, {-20, 0, 0})
                                .Rotate("RightLowerArm", 0, {-20, 0, 0})
                                .Length(1)
                                .Loop()
                                .Build();
  stance->handIkWeight = 0;
  controller.Add("Stance", stance);
  Transform& figure = rig.root->transform();
  const Vec3 handGoal = figure.TransformPoint({-0.3f, 1.3f, 0.35f});
  const Vec3 footGoal = figure.TransformPoint({0.4f, 0.3f, 0.1f});
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, handGoal, Identity(), 1, 1};
  script->goals[int(AvatarIKGoal::RightFoot)] = {true, footGoal, Identity(), 1, 0};
  struct Case {
    const char* state;
    float share;
  };
  for (Case c : {Case{"Stance", 0.f}, Case{"Stance", 0.5f}, Case{"Idle-0", 1.f}}) {
    SCOPED_TRACE(std::string(c.state) + " " + std::to_string(c.share));
    if (std::string(c.state) == "Stance") stance->handIkWeight = c.share;
    rig.animator->Play(c.state);
    engine.RunFrames(1, 1 / 60.f);
    const Vec3 posed = script->posedBeforeIK[int(AvatarIKGoal::LeftHand)];
    EXPECT_LT(glm::length(BonePos("LeftHand") - glm::mix(posed, handGoal, c.share)), 0.01f);
    EXPECT_LT(glm::length(BonePos("RightFoot") - footGoal), 0.01f);
  }
}

// The rig's paths may change at any time; IK works on the bones they name now.
TEST_F(IKTest, ALimbRepointedInTheRigMovesItsNewBones) {
  Transform& figure = rig.root->transform();
  const Vec3 left = figure.TransformPoint({-0.3f, 1.3f, 0.35f});
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, left, Identity(), 1, 0};
  engine.RunFrames(1, 1 / 60.f);
  EXPECT_LT(glm::length(BonePos("LeftHand") - left), 0.01f);

  IKRig& ik = rig.animator->ikRig;
  ik.leftUpperArm = ik.rightUpperArm;
  ik.leftLowerArm = ik.rightLowerArm;
  ik.leftHand = ik.rightHand;
  const Vec3 right = figure.TransformPoint({0.3f, 1.3f, 0.35f});
  script->goals[int(AvatarIKGoal::LeftHand)] = {true, right, Identity(), 1, 0};
  engine.RunFrames(1, 1 / 60.f);
  EXPECT_LT(glm::length(BonePos("RightHand") - right), 0.01f);
}

TEST_F(IKTest, LookAtOfWeightZeroLeavesTheHeadAndWeightOneTurnsIt) {
  Transform& figure = rig.root->transform();
  Transform& head = *rig.Bone("Head");
  engine.RunFrames(1, 1 / 60.f);
  Quat animated = head.rotation();

  script->lookAt = figure.TransformPoint({1.0f, 2.5f, 3.0f});
  script->lookWeight = 0;
  engine.RunFrames(1, 1 / 60.f);
  EXPECT_EQ(head.rotation(), animated);

  script->lookWeight = 1;
  engine.RunFrames(1, 1 / 60.f);
  Vec3 toTarget = glm::normalize(script->lookAt - head.position());
  EXPECT_GT(glm::dot(head.forward(), toTarget), std::cos(0.5f * kDeg2Rad));

  script->lookWeight = 0.5f;
  engine.RunFrames(1, 1 / 60.f);
  float full = std::acos(std::clamp(glm::dot(animated * Vec3(0, 0, 1), toTarget), -1.f, 1.f));
  float half = std::acos(std::clamp(glm::dot(head.forward(), animated * Vec3(0, 0, 1)), -1.f, 1.f));
  EXPECT_NEAR(half, full * 0.5f, 0.01f);

  // Behind the figure: the head turns only as far as its limit.
  script->lookAt = figure.TransformPoint({0.0f, 1.7f, -3.0f});
  script->lookWeight = 1;
  engine.RunFrames(1, 1 / 60.f);
  float turned =
      std::acos(std::clamp(glm::dot(head.forward(), animated * Vec3(0, 0, 1)), -1.f, 1.f));
  EXPECT_NEAR(turned * kRad2Deg, rig.animator->lookAtMaxDegrees, 0.5f);
}

}  // namespace
}  // namespace sk
