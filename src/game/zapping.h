#pragma once
// Zapping routes: parallel routes of the story, each kept as the state it
// had at its latest message. Set-up prepares one saved state per route,
// positioned at the route's start, and continues on the first; before every
// recorded message the active route's state is taken again. Saved with the
// game.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "save/dumpedobject.h"
#include "save/savableobject.h"

class TAllZapping final : public TSavableObject {
public:
  // The objects a route's state is made of, in the order they are taken and
  // restored: the script system, the message windows, the sound component
  // and the graphic component.
  static constexpr int32_t kParts = 4;
  // Every route holds a copy of the story's state, so a script (or a saved
  // game) asking for thousands of them must not be able to fill the memory:
  // set-up keeps the first kMaxRoutes, and a record with more is damaged.
  static constexpr int32_t kMaxRoutes = 64;
  using TParts = std::array<TSavableObject*, kParts>;

  struct TRoute {
    int32_t target;  // the jump target of the route's start
    int32_t value;
  };

  // Null parts make routes that hold nothing; the jump moves the script
  // system to a route's start (a failed jump leaves the route where it is).
  TAllZapping(TParts parts, std::function<void(int32_t target)> jump);

  // Prepares one state per route (the first kMaxRoutes) and continues on
  // route 0.
  void SetUp(const TLoadContext& context, std::span<const TRoute> routes);
  void Clear();
  // Takes the active route's state again; nothing without routes.
  void Refresh();
  // Makes route k the one that runs and is refreshed; false when there is no
  // route k.
  bool Activate(const TLoadContext& context, int32_t k);

  int32_t Count() const { return static_cast<int32_t>(slots.size()); }
  int32_t ActiveIndex() const { return active; }
  int32_t Value(int32_t k) const { return slots.at(static_cast<size_t>(k)).value; }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Checks the whole record before changing anything.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  struct TSlot {
    int32_t value = 0;
    std::array<TDumpedObject, kParts> parts;
  };

  void Take(TSlot& slot);
  void Restore(const TLoadContext& context, const TSlot& slot);

  TParts parts;
  std::function<void(int32_t target)> jump;
  std::vector<TSlot> slots;
  int32_t active = 0;
};
