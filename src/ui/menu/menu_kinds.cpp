#include "ui/menu/menu_kinds.h"

#include "platform/core/component_kind.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/options.h"

namespace kestrel::game {

void RegisterMenuKinds() {
  ComponentKinds::Register<Options>("Options")
      .Field("mainMenu", &Options::mainMenu)
      .Field("screen", &Options::screen)
      .Field("metrics", &Options::metrics)
      .Field("controls", &Options::controls)
      .Field("inputLabel", &Options::inputLabel)
      .Field("invertPitch", &Options::invertPitch)
      .Field("graphics", &Options::graphics)
      .Field("resolution", &Options::resolution)
      .Field("sliderSensitivity", &Options::sliderSensitivity)
      .Field("sliderMusic", &Options::sliderMusic)
      .Field("languageMark", &Options::languageMark)
      .Method("Init", &Options::Init)
      .Method("ChangeControls", &Options::ChangeControls)
      .Method("ChangeControlsMobile", &Options::ChangeControlsMobile)
      .Method("ChangeMetrics", &Options::ChangeMetrics)
      .Method("ChangeInvertedAxis", &Options::ChangeInvertedAxis)
      .Method("ChangeGraphicsNext", &Options::ChangeGraphicsNext)
      .Method("ChangeGraphicsPrev", &Options::ChangeGraphicsPrev)
      .Method("ChangeResolutionNext", &Options::ChangeResolutionNext)
      .Method("ChangeResolutionPrev", &Options::ChangeResolutionPrev)
      .Method("SetSensitivity", &Options::SetSensitivity)
      .Method("SetMusic", &Options::SetMusic)
      .Method("SetSavedLanguage", &Options::SetSavedLanguage)
      .Method("SetLanguageEnglish", &Options::SetLanguageEnglish)
      .Method("SetLanguagePortuguese", &Options::SetLanguagePortuguese)
      .Method("SetLanguageItalian", &Options::SetLanguageItalian)
      .Method("SetLanguageFrench", &Options::SetLanguageFrench)
      .Method("SetLanguageGerman", &Options::SetLanguageGerman)
      .Method("SetLanguageSpanish", &Options::SetLanguageSpanish)
      .Method("SetLanguageTurkish", &Options::SetLanguageTurkish)
      .Method("SetLanguageIndonesian", &Options::SetLanguageIndonesian)
      .Method("SetLanguageJapanese", &Options::SetLanguageJapanese)
      .Method("SetLanguageHindi", &Options::SetLanguageHindi);
}

}  // namespace kestrel::game
