/*
 * Ties each push and pop opcode to a function that lists a group's objects when the command runs,
 * and passes that list to Push or Pop. The groups share one stack whose images are taken newest
 * first, whichever group stored them, so scripts have to nest their pairs: a group pushed last is
 * popped first.
 */
#include "game/pushcommands.h"

void TPushCommands::Register(script::TCommandTable& table) {
  RegisterPair(table, script::op::kBgPush, script::op::kBgPop,
               [this] { return GraphicList(kBackgroundList); });
  RegisterPair(table, script::op::kChrPush, script::op::kChrPop, [this] { return GraphicList(kSpriteList); });
  RegisterPair(table, script::op::kEffPush, script::op::kEffPop,
               [this] { return GraphicList(kUnderOverList); });
  RegisterPair(table, script::op::kMusicPush, script::op::kMusicPop, [this] {
    std::vector<TSavableObject*> objects;
    // The first index that yields null ends the list, so the objects' indices must run without a
    // gap.
    for (int32_t i = 0; TMusicObject* music = c.music.Music(i); ++i) objects.push_back(music);
    return objects;
  });
  RegisterPair(table, script::op::kEnvPush, script::op::kEnvPop, [this] {
    std::vector<TSavableObject*> objects;
    for (int32_t i = 0; TMusicObject* environment = c.music.Environment(i); ++i)
      objects.push_back(environment);
    return objects;
  });
  RegisterPair(table, script::op::kTextPush, script::op::kTextPop,
               [this] { return std::vector<TSavableObject*>{&c.text}; });
}

void TPushCommands::RegisterPair(script::TCommandTable& table, uint16_t pushOpcode, uint16_t popOpcode,
                                 TGroup group) {
  // Both handlers keep a copy of the group function and call it on each run, so the list matches
  // the objects of that moment, not those at registration.
  table.Register(pushOpcode,
                 [this, group](const script::TInstruction&, script::TStepContext&) { Push(group()); });
  table.Register(popOpcode,
                 [this, group](const script::TInstruction&, script::TStepContext&) { Pop(group()); });
}

std::vector<TSavableObject*> TPushCommands::GraphicList(TGraphicList list) {
  std::vector<TSavableObject*> objects;
  for (int32_t place = 0; place < c.graphics.Count(list); ++place)
    objects.push_back(&c.graphics.Object(list, place));
  return objects;
}

void TPushCommands::Push(const std::vector<TSavableObject*>& objects) {
  for (TSavableObject* object : objects) c.push.Push(*object);
}

// A pop with fewer images on the stack than the group has objects restores
// what is there and leaves the rest as they are.
void TPushCommands::Pop(const std::vector<TSavableObject*>& objects) {
  const TLoadContext load = c.loadContext();
  // With A, B and C pushed in that order, C's image is on top, so the walk goes C, B, A.
  for (auto it = objects.rbegin(); it != objects.rend() && c.push.Count() > 0; ++it) {
    c.push.RestoreTop(load, **it);
    c.push.Pop();
  }
}
