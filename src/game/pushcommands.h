#pragma once
// Push and pop of pictures, sounds and text: each push stores one image per
// object of its group on the push stack, in list order; the matching pop
// restores the same objects from the newest images in reverse order and
// drops them.
#include <functional>
#include <vector>

#include "graphics/graphiccomponent.h"
#include "save/pushobject.h"
#include "script/commandtable.h"
#include "sound/musiccomponent.h"
#include "text/alltext.h"

class TPushCommands {
public:
  struct TContext {
    TPushObject& push;
    TGraphicComponent& graphics;
    TMusicComponent& music;
    TAllText& text;
    std::function<TLoadContext()> loadContext;
  };

  explicit TPushCommands(TContext context) : c(std::move(context)) {}
  void Register(script::TCommandTable& table);

private:
  using TGroup = std::function<std::vector<TSavableObject*>()>;

  void RegisterPair(script::TCommandTable& table, uint16_t pushOpcode, uint16_t popOpcode, TGroup group);
  std::vector<TSavableObject*> GraphicList(TGraphicList list);
  void Push(const std::vector<TSavableObject*>& objects);
  void Pop(const std::vector<TSavableObject*>& objects);

  TContext c;
};
