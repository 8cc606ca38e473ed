#include <functional>
#include <string>

#include "content/AudioClips.h"
#include "content/Scenes.h"
#include "content/sdk/SdkSettings.h"
#include "game/ui/LevelSelection.h"
#include "game/ui/MainMenu.h"
#include "platform/engine/Engine.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vendors/nativeads/NativeAdHolder.h"
#include "sdk/ads/Tallyra_NativeAdsHandler.h"

namespace content {
namespace {

engine::GameObject* AddButton(engine::Engine& engine, engine::GameObject* parent, const char* name,
                              const char* sprite, engine::Ref<MainMenu> menu,
                              std::function<void(MainMenu&)> call) {
    engine::GameObject* object = engine.CreateObject(name, parent);
    object->AddComponent<ui::Image>()->SetSprite(sprite);
    object->AddComponent<ui::Button>()->onClick.Add([menu, call] {
        if (MainMenu* m = menu.get()) call(*m);
    });
    return object;
}

// One level button for each mission of assets/missions.json, in its order.
constexpr int kLevels = 5;

// The level picker, a panel of the menu that its levels button opens; it
// reads the unlocked levels and the coins the first time it opens in a visit
// of the menu.
void BuildLevelSelection(engine::Engine& engine, engine::GameObject* canvas,
                         engine::Ref<MainMenu> menu) {
    engine::GameObject* panel = engine.CreateObject("LevelSelectionPanel", canvas);
    auto* source = panel->AddComponent<media::AudioSource>();
    source->SetPlayOnAwake(false);
    auto* levels = panel->AddComponent<LevelSelection>();
    engine::Ref<LevelSelection> ref = levels;
    levels->Source = source;
    levels->BtnSound = Clip("ui_button");
    levels->CoinsText = engine.CreateObject("LevelCoinsText", panel)->AddComponent<ui::Text>();
    for (int i = 0; i < kLevels; ++i) {
        engine::GameObject* o =
            engine.CreateObject("Level" + std::to_string(i + 1) + "Button", panel);
        o->AddComponent<ui::Image>()->SetSprite("button_level");
        auto* button = o->AddComponent<ui::Button>();
        button->onClick.Add([ref, i] {
            if (LevelSelection* l = ref.get()) l->SelectLevel(i);
        });
        levels->Levels.emplace_back(button);
    }
    AddButton(engine, panel, "LevelBackButton", "button_back", menu, [ref](MainMenu&) {
        if (LevelSelection* l = ref.get()) l->BackToMainMenu();
    });
    panel->SetActive(false);

    engine::Ref<engine::GameObject> panelRef = panel;
    AddButton(engine, canvas, "LevelsButton", "button_levels", menu, [panelRef](MainMenu& m) {
        m.BtnClickSound();
        if (engine::GameObject* p = panelRef.get()) p->SetActive(true);
    });
}

}  // namespace

void BuildMainMenu(engine::Engine& engine) {
    EnsureLoadingScreen(engine);

    engine::GameObject* canvas = engine.CreateObject("MainMenuCanvas");
    canvas->AddComponent<ui::Canvas>();
    auto* menu = canvas->AddComponent<MainMenu>();
    engine::Ref<MainMenu> ref = menu;
    engine.CreateObject("Title", canvas)->AddComponent<ui::Text>()->SetText("CITY RUN");

    AddButton(engine, canvas, "PlayButton", "button_play", ref, &MainMenu::Play);
    AddButton(engine, canvas, "CharacterSelectionButton", "button_characters", ref,
              &MainMenu::CharacterSelection);
    BuildLevelSelection(engine, canvas, ref);
    AddButton(engine, canvas, "RateUsButton", "button_rate", ref, &MainMenu::RateUs);
    AddButton(engine, canvas, "PrivacyPolicyButton", "button_privacy", ref,
              &MainMenu::PrivacyPolicy);
    AddButton(engine, canvas, "MoreGamesButton", "button_more_games", ref, &MainMenu::MoreGames);
    // Each sound button shows while the other state is on; the menu sets
    // them from the saved choice when it starts.
    engine::GameObject* soundOn = AddButton(engine, canvas, "SoundOnBtn", "button_sound_on", ref,
                                            [](MainMenu& m) { m.SetAudio(true); });
    engine::GameObject* soundOff = AddButton(engine, canvas, "SoundOffBtn", "button_sound_off", ref,
                                             [](MainMenu& m) { m.SetAudio(false); });
    soundOn->SetActive(false);
    menu->SoundOnBtn = soundOn;
    menu->SoundOffBtn = soundOff;

    // The outside pages are settings of the app, not of the scene's code.
    const sdk::MenuLinks links = sdk::LoadMenuLinks();
    menu->RateUsURL = links.StoreLink;
    menu->PrivacyPolicyURL = links.PrivacyPolicyLink;
    menu->MoreGamesURL = links.MoreGamesLink;

    // The menu's native ad: the handler switches its holder on when the ads
    // configuration allows native ads, so it starts switched off.
    engine::GameObject* native = engine.CreateObject("NativeAdHolder", canvas);
    auto* holder = native->AddComponent<vendors::nativeads::NativeAdHolder>();
    holder->adUnitId = sdk::LoadNativeAdUnit();
    native->SetActive(false);
    canvas->AddComponent<Tallyra_NativeAdsHandler>()->nativeAdHolder = holder;
}

}  // namespace content
