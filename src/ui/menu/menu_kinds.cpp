#include "ui/menu/menu_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/menu/intro.h"
#include "ui/menu/load_gameplay.h"

namespace kestrel::game {

void RegisterMenuKinds() {
  ComponentKinds::Register<Intro>("Intro")
      .Field("done_transition", &Intro::done_transition)
      .Field("check_finished", &Intro::check_finished)
      .Field("logo_game", &Intro::logo_game)
      .Field("logo_seconds", &Intro::logo_seconds)
      .Method("FinishedAllTrans", &Intro::FinishedAllTrans)
      .Method("LoadMainMenu", &Intro::LoadMainMenu);
  ComponentKinds::Register<LoadGameplay>("LoadGameplay")
      .Field("screen", &LoadGameplay::screen)
      .Field("loading_image", &LoadGameplay::loading_image)
      .Field("spinner", &LoadGameplay::spinner);
}

}  // namespace kestrel::game
