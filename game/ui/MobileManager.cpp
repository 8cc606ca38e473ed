/*
 * Runs the phone's screens, sticky notes, dial pad and cheats. Opening shows the panel, signals
 * the HUD and holds game time at zero; closing undoes all three. The dialled digits and the result
 * messages share one string. Dialling compares it with the notes' codes, and the position of the
 * first match becomes the cheat index once the rewarded video reports completion. Timed cheats are
 * routines that wait and then put things back. Tween and ad callbacks keep references they test
 * before use, since they can run after their objects have gone.
 */
#include "game/ui/MobileManager.h"

#include "game/AddsCalling.h"
#include "game/world/PoliceManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Signals.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/tween/Factories.h"

using engine::Log;

namespace {

// Length at which the pad stops taking keys. Both result texts are longer, 18 and 20 characters,
// which is how PressDialButton tells them from a number.
constexpr std::size_t kMaxDialled = 10;
constexpr double kSpeedCheatSeconds = 60;
constexpr double kJumpCheatSeconds = 30;
constexpr double kWeatherSeconds = 60;

// An empty reference is skipped, so callers need no test for panels the scene leaves out.
void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.get()) o->SetActive(on);
}

}  // namespace

MobileManager* MobileManager::Instance() {
    return engine::FindInstance(instance);
}

void MobileManager::OnCreate() {
    engine::ClaimInstance(instance, this);
}

void MobileManager::OnDestroy() {
    engine::ReleaseInstance(instance, this);
}

// ---- screens

void MobileManager::OpenMobilePanel() {
    Show(MobilePanel, true);
    gameObject().engine().Service<engine::Signals>().Emit(PanelShown{true});
    // The panel object is the key of the hold; CloseMobilePanel has to release with the same
    // object or time stays stopped.
    engine::TimeScaleHolds::Current().Hold(MobilePanel.get(), 0.f);
    // CompleteTutorial writes this key, so a player who leaves the phone before finishing gets
    // page 0 again at the next opening.
    if (!engine::Prefs::HasKey("MobileTurorial")) ShowTutorial(0);
}

void MobileManager::CloseMobilePanel(bool CanShowAdd) {
    Show(MobilePanel, false);
    gameObject().engine().Service<engine::Signals>().Emit(PanelShown{false});
    engine::TimeScaleHolds::Current().Release(MobilePanel.get());
    AddsCalling* ads = AddsCalling::Instance();
    // Callers inside this class pass false: a cheat has normally just cost the player a video, and
    // the tutorial ends without an ad.
    if (CanShowAdd && ads) {
        ads->ShowInterestitial(Tallyra::Placeholders::GamePlay, "MobileBackBtn", {});
    }
}

void MobileManager::OpenStickyNotesPanel(bool status) {
    Show(StickyNotesPanel, status);
    Show(MenuPanel, !status);
    // Runs on opening and on closing alike, so an expanded note is collapsed either way.
    ResetStickyNotes();
}

void MobileManager::OpenMessagePanel(bool status) {
    Show(MessagePanel, status);
    Show(MenuPanel, !status);
}

void MobileManager::OpenDialPadPanel(bool status) {
    if (ui::Text* display = DialedNumber.get()) display->SetText("");
    Show(DialPadPanel, status);
    Show(MenuPanel, !status);
}

// ---- tutorial

void MobileManager::ShowTutorial(int index) {
    // All pages go off before the index is tested, so at most one page shows and a bad index
    // leaves none.
    for (auto& page : TutorialPanels) Show(page, false);
    if (index < 0 || static_cast<std::size_t>(index) >= TutorialPanels.size()) {
        Log::Error("MobileManager: no tutorial page " + std::to_string(index));
        return;
    }
    Show(TutorialPanels[static_cast<std::size_t>(index)], true);
}

void MobileManager::CompleteTutorial() {
    // Cheat 8 is the monster truck, given here without a code or a video.
    ActivateCheatCode(8);
    engine::Prefs::SetInt("MobileTurorial", 1);
    for (auto& page : TutorialPanels) Show(page, false);
    CloseMobilePanel(false);
}

// ---- notes

void MobileManager::ResetStickyNotes() {
    // With SelectedNote at -1 there is nothing to collapse, and the call has no effect.
    if (SelectedNote < 0 || static_cast<std::size_t>(SelectedNote) >= Notes.size()) return;
    StickyNotes& note = Notes[static_cast<std::size_t>(SelectedNote)];
    // The running animation is ended before the field takes a new one, so two tweens do not pull
    // the same box in different directions.
    note.sizeTween.CompleteSilently();
    if (ui::Image* arrow = note.DropArrow.get()) arrow->SetSprite(ArrowDownSprite);
    note.isSelected = false;
    ui::RectSize* box = note.Parent.get();
    if (!box) return;
    engine::Ref<MobileManager> self = this;
    engine::Ref<engine::GameObject> details = note.DetailsObject;
    // SetUpdate(true) lets the box move while the open phone holds game time at zero. The details
    // go off as the box starts to shrink, whereas on expanding they appear only when it has its
    // full size.
    note.sizeTween = tween::Size(box, AnimationStartValue, animationDuration)
                         .SetUpdate(true)
                         .OnStart([self, details] {
                             if (engine::GameObject* d = details.get()) d->SetActive(false);
                             if (self) self->SelectedNote = -1;
                         });
}

void MobileManager::SelectStickyNote(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Notes.size()) return;
    // Still the selected one during this call, even as it collapses; a tap
    // on the expanded note therefore only collapses it.
    int before = SelectedNote;
    ResetStickyNotes();
    StickyNotes& note = Notes[static_cast<std::size_t>(index)];
    // SelectedNote changes when an expansion completes, isSelected when it begins. The second test
    // therefore makes a tap on a note that is still growing do nothing.
    if (before == index || note.isSelected) return;
    note.isSelected = true;
    if (ui::Image* arrow = note.DropArrow.get()) arrow->SetSprite(ArrowUpSprite);
    note.sizeTween.CompleteSilently();
    ui::RectSize* box = note.Parent.get();
    if (!box) return;
    engine::Ref<MobileManager> self = this;
    engine::Ref<engine::GameObject> details = note.DetailsObject;
    note.sizeTween = tween::Size(box, AnimationEndValue, animationDuration)
                         .SetUpdate(true)
                         .OnComplete([self, details, index] {
                             if (engine::GameObject* d = details.get()) d->SetActive(true);
                             if (self) self->SelectedNote = index;
                         });
}

void MobileManager::DialStickyNote(int StickyNoteNum) {
    if (StickyNoteNum < 0 || static_cast<std::size_t>(StickyNoteNum) >= Notes.size()) {
        Log::Error("MobileManager: no sticky note " + std::to_string(StickyNoteNum));
        return;
    }
    // Replaces whatever was typed with the note's code; the player still has to press dial.
    DialPadNumber = Notes[static_cast<std::size_t>(StickyNoteNum)].CheatCodeNum;
    ShowDialled();
    // The panels are switched directly because OpenDialPadPanel would blank the display that
    // ShowDialled has just filled.
    Show(StickyNotesPanel, false);
    Show(DialPadPanel, true);
}

// ---- dial pad

void MobileManager::ShowDialled() {
    if (ui::Text* display = DialedNumber.get()) display->SetText(DialPadNumber);
}

void MobileManager::PressDialButton(const std::string& num) {
    // Longer than a number can grow: one of the result texts, which the next
    // key replaces.
    if (DialPadNumber.size() > kMaxDialled) DialPadNumber.clear();
    // With one-character keys, the tenth key is still added and an eleventh is ignored. After
    // "Invalid Cheat Code" the line above has emptied the string, so the key starts a new number.
    if (DialPadNumber.size() < kMaxDialled) DialPadNumber += num;
    ShowDialled();
}

void MobileManager::PressCrossBtn() {
    // The test is needed because pop_back on an empty string is undefined behaviour.
    if (!DialPadNumber.empty()) DialPadNumber.pop_back();
    ShowDialled();
}

void MobileManager::PressDial() {
    bool matched = false;
    // The position in Notes doubles as the cheat index, so reordering the notes changes what their
    // codes do. Of two notes with the same code, the earlier one wins.
    for (std::size_t i = 0; i < Notes.size(); ++i) {
        if (Notes[i].CheatCodeNum != DialPadNumber) continue;
        // Set before the ad facade is looked up: a correct code without a facade applies no cheat,
        // but is not reported as invalid either.
        matched = true;
        if (AddsCalling* ads = AddsCalling::Instance()) {
            // The video ends after this call has returned, so the callback holds a reference to
            // test and its own copy of the index.
            engine::Ref<MobileManager> self = this;
            int index = static_cast<int>(i);
            ads->ShowRewardedVideoAd(Tallyra::Placeholders::GamePlay, "CheatCodeActivation",
                                     [self, index] {
                                         if (self) self->ActivateCheatCode(index);
                                     },
                                     {});
        }
        break;
    }
    if (!matched) DialPadNumber = "Invalid Cheat Code";
    ShowDialled();
}

// ---- cheats

void MobileManager::ActivateCheatCode(int index) {
    DialPadNumber = "Cheat Code Activated";
    CurrentCheatCodeNum = index;
    OpenDialPadPanel(false);
    // Closing releases the time hold before the effect starts; the timed cheats wait in game time,
    // which would stand still under an open phone.
    CloseMobilePanel(false);
    Show(CheatCodeActivatedText, true);
    Log::Debug("MobileManager: cheat " + std::to_string(index) + " activated");
    switch (index) {
        case 0:
            SpeedUpPlayer();
            break;
        case 1:
            Kangroo();
            break;
        case 2:
            LeaveMeAlone();
            break;
        case 3:
            GetLimousine();
            break;
        case 4:
        case 5:
        case 6:
            // Positions 4, 5 and 6 become weather effects 0, 1 and 2; index 5, for example, gives
            // 5 - 4 = 1.
            ActivateWeather(index - 4);
            break;
        case 7:
            GetLuxuryCar();
            break;
        case 8:
            GetMonsterTruck();
            break;
        case 9:
            GetBus();
            break;
        case 10:
            GetVan();
            break;
        default:
            break;
    }
}

void MobileManager::SpeedUpPlayer() {
    if (PlayerController.SetSpeeds) PlayerController.SetSpeeds(20.f, 20.f);
    StartRoutine(RestoreSpeed());
}

engine::Routine MobileManager::RestoreSpeed() {
    co_await engine::WaitSeconds{kSpeedCheatSeconds};
    // Constants are used because Motor has only setters, so the speeds in force before the cheat
    // cannot be read back.
    if (PlayerController.SetSpeeds) PlayerController.SetSpeeds(4.f, 6.f);
}

void MobileManager::Kangroo() {
    if (PlayerController.SetJump) PlayerController.SetJump(20.f, 40.f);
    StartRoutine(RestoreJump());
}

engine::Routine MobileManager::RestoreJump() {
    co_await engine::WaitSeconds{kJumpCheatSeconds};
    if (PlayerController.SetJump) PlayerController.SetJump(4.f, 6.f);
}

void MobileManager::LeaveMeAlone() {
    if (PoliceManager* police = PoliceManager::Instance()) {
        police->DecreaseAlertWithCheatCode();
    } else {
        Log::Debug("MobileManager: no police to call off");
    }
}

void MobileManager::GetLimousine() {
    Spawn(Lemo, "limousine");
}

void MobileManager::GetLuxuryCar() {
    Spawn(LuxuryCar, "luxury car");
}

void MobileManager::GetMonsterTruck() {
    Spawn(MosterTruck, "monster truck");
}

void MobileManager::GetBus() {
    Spawn(Bus, "bus");
}

void MobileManager::GetVan() {
    Spawn(Van, "van");
}

// Shared by the five vehicle cheats. The new vehicle takes the position and rotation of SpawnPos,
// and each use adds another one; earlier vehicles are neither moved nor removed. The name is only
// for the log.
void MobileManager::Spawn(const engine::Template& vehicle, const char* what) {
    engine::GameObject* place = SpawnPos.get();
    if (!vehicle || !place) {
        Log::Error(std::string("MobileManager: no ") + what + " or no spawn point");
        return;
    }
    engine::GameObject* made = gameObject().engine().Objects().Instantiate(
        vehicle, place->transform().position(), place->transform().rotation());
    spawned_.emplace_back(made);
}

void MobileManager::ActivateWeather(int n) {
    for (auto& weather : WeatherParticles) Show(weather, false);
    // The old timer has to stop first. If effect 1 were chosen again after 50 of its 60 seconds,
    // that timer would switch it off 10 seconds later instead of after a full minute.
    StopRoutine(weatherCoroutine);
    weatherCoroutine = StartRoutine(EndWeather(n));
}

engine::Routine MobileManager::EndWeather(int n) {
    // Held as a reference across the wait and tested again afterwards, because the object may be
    // gone by then. An n outside the list leaves it empty, and the routine only waits.
    engine::Ref<engine::GameObject> weather;
    if (n >= 0 && static_cast<std::size_t>(n) < WeatherParticles.size()) {
        weather = WeatherParticles[static_cast<std::size_t>(n)];
    }
    if (engine::GameObject* w = weather.get()) w->SetActive(true);
    co_await engine::WaitSeconds{kWeatherSeconds};
    if (engine::GameObject* w = weather.get()) w->SetActive(false);
}
