#pragma once
// A stack of captured object images; element 0 is the newest. Scripts push the
// state of an object and later restore it from the newest image. Its own image
// is the element count followed by each element's image, newest first.
#include <cstdint>

#include "qelib/tlistobject.h"
#include "save/dumpedobject.h"
#include "save/savableobject.h"

class TPushObject final : public TSavableObject, public qelib::TListObject<TDumpedObject> {
public:
  TPushObject() = default;
  TPushObject(const TPushObject&) = delete;
  TPushObject& operator=(const TPushObject&) = delete;
  ~TPushObject() = default;

  // Captures object into a new element on top of the stack.
  void Push(TSavableObject& object);
  // Rebuilds target from the newest image, which stays on the stack. False
  // when the stack is empty or target did not take the whole image.
  bool RestoreTop(const TLoadContext& context, TSavableObject& target);
  // Removes and destroys the newest element.
  void Pop();

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;
};
