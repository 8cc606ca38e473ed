/*
 * Builds the phone: its panels and buttons on the canvas, and the cheat vehicles and weather for
 * the world. BuildPhone makes the MobileManager first and passes it to the later steps, which read
 * from it the panels, sprites and sizes PhonePanels stored and add pages, notes and templates to
 * it. PhonePanels therefore has to run before the rest. Buttons hold no logic of their own: each
 * calls one method of the manager, so what a press does is decided there.
 */
#include "content/Phone.h"

#include <string>

#include "content/MissionPieces.h"
#include "game/ui/MobileManager.h"
#include "platform/engine/Engine.h"
#include "platform/media/ParticleSystem.h"
#include "platform/packages/Health.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectSize.h"
#include "platform/ui/Text.h"

using engine::GameObject;

namespace content {
namespace {

// The component lives on the "MobileManager" object under the canvas; callers get a plain pointer
// to it and do not own it.
MobileManager* PhonePanels(engine::Engine& e, GameObject* canvas) {
    GameObject* root = e.CreateObject("MobileManager", canvas);
    auto* phone = root->AddComponent<MobileManager>();
    GameObject* panel = Panel(e, "MobilePanel", root);
    phone->MobilePanel = panel;
    GameObject* menu = e.CreateObject("MenuPanel", panel);
    phone->MenuPanel = menu;
    GameObject* notes = Panel(e, "StickyNotesPanel", panel);
    phone->StickyNotesPanel = notes;
    phone->StickyNotesScroller = e.CreateObject("StickyNotesScroller", notes);
    phone->MessagePanel = Panel(e, "MessagePanel", panel);
    GameObject* pad = Panel(e, "DialPadPanel", panel);
    phone->DialPadPanel = pad;
    phone->DialedNumber = e.CreateObject("DialedNumber", pad)->AddComponent<ui::Text>();
    phone->CheatCodeActivatedText = Panel(e, "CheatCodeActivatedText", canvas);
    phone->ArrowDownSprite = "arrow_down";
    phone->ArrowUpSprite = "arrow_up";
    // Only the height differs, 80 against 360. StickyNotesOf gives each note the start size, so
    // these must be set before it runs.
    phone->AnimationStartValue = {300.f, 80.f};
    phone->AnimationEndValue = {300.f, 360.f};
    return phone;
}

void PhoneButtons(engine::Engine& e, GameObject* canvas, MobileManager* phone) {
    GameObject* panel = phone->MobilePanel.get();
    GameObject* menu = phone->MenuPanel.get();
    GameObject* notes = phone->StickyNotesPanel.get();
    GameObject* pad = phone->DialPadPanel.get();
    Button(e, "PhoneButton", canvas, On(phone, [](MobileManager& p) { p.OpenMobilePanel(); }));
    Button(e, "PhoneBackButton", panel,
           On(phone, [](MobileManager& p) { p.CloseMobilePanel(true); }));
    // The sub-panels follow one pattern: the menu's button calls the method with true, and the
    // back button inside the panel calls it with false.
    Button(e, "NotesButton", menu,
           On(phone, [](MobileManager& p) { p.OpenStickyNotesPanel(true); }));
    Button(e, "NotesBackButton", notes,
           On(phone, [](MobileManager& p) { p.OpenStickyNotesPanel(false); }));
    Button(e, "MessagesButton", menu,
           On(phone, [](MobileManager& p) { p.OpenMessagePanel(true); }));
    Button(e, "MessagesBackButton", phone->MessagePanel.get(),
           On(phone, [](MobileManager& p) { p.OpenMessagePanel(false); }));
    Button(e, "DialPadButton", menu, On(phone, [](MobileManager& p) { p.OpenDialPadPanel(true); }));
    Button(e, "DialPadBackButton", pad,
           On(phone, [](MobileManager& p) { p.OpenDialPadPanel(false); }));
    for (int k = 0; k <= 9; ++k) {
        std::string key = std::to_string(k);
        // `key` is copied into the handler because the string ends with this turn of the loop. For
        // k = 7 the button is "DialKey7" and passes "7".
        Button(e, "DialKey" + key, pad,
               On(phone, [key](MobileManager& p) { p.PressDialButton(key); }));
    }
    Button(e, "DialCrossButton", pad, On(phone, [](MobileManager& p) { p.PressCrossBtn(); }));
    Button(e, "DialCallButton", pad, On(phone, [](MobileManager& p) { p.PressDial(); }));
}

void PhoneTutorial(engine::Engine& e, MobileManager* phone, int pages) {
    GameObject* panel = phone->MobilePanel.get();
    for (int i = 0; i < pages; ++i) {
        GameObject* page = Panel(e, "PhoneTutorial" + std::to_string(i), panel);
        phone->TutorialPanels.emplace_back(page);
        // Pages form a chain. With two, page 0 gets "PhoneTutorialNext0", which shows page 1, and
        // page 1 gets "PhoneTutorialDone". With zero pages there is neither page nor button.
        if (i + 1 < pages) {
            Button(e, "PhoneTutorialNext" + std::to_string(i), page,
                   On(phone, [i](MobileManager& p) { p.ShowTutorial(i + 1); }));
        } else {
            Button(e, "PhoneTutorialDone", page,
                   On(phone, [](MobileManager& p) { p.CompleteTutorial(); }));
        }
    }
}

// `n` goes up in step with the push onto phone->Notes, so the number a note's buttons pass is its
// place in that list, counted from 0 on a new phone.
void StickyNotesOf(engine::Engine& e, MobileManager* phone, const std::vector<PhoneNote>& notes) {
    int n = 0;
    for (const PhoneNote& note : notes) {
        std::string id = std::to_string(n);
        StickyNotes s;
        s.CheatCodeNum = note.code;
        GameObject* box = e.CreateObject("StickyNote" + id, phone->StickyNotesScroller.get());
        s.Parent = box->AddComponent<ui::RectSize>();
        s.Parent->SetSizeDelta(phone->AnimationStartValue);
        s.DropArrow = e.CreateObject("Arrow", box)->AddComponent<ui::Image>();
        s.DropArrow->SetSprite(phone->ArrowDownSprite);
        s.DetailsObject = Panel(e, "Details", box);
        e.CreateObject("Title", box)->AddComponent<ui::Text>()->SetText(note.title);
        s.DetailsObject->AddComponent<ui::Text>()->SetText(s.CheatCodeNum);
        Button(e, "SelectNote" + id, box,
               On(phone, [n](MobileManager& p) { p.SelectStickyNote(n); }));
        Button(e, "DialNote" + id, s.DetailsObject.get(),
               On(phone, [n](MobileManager& p) { p.DialStickyNote(n); }));
        // Comes last, because the move empties `s`, which the lines above still read.
        phone->Notes.push_back(std::move(s));
        ++n;
    }
}

// What the cheat codes make in the world: the vehicles at their spawn point
// and the weather.
void CheatWorld(engine::Engine& e, GameObject* world, MobileManager* phone,
                const MissionPhone& setup) {
    phone->SpawnPos = Place(e, "CheatSpawnPoint", world, setup.spawn);
    // Makes a template whose setup tags and fits out the object. The five vehicles share a 2 by
    // 1.6 by 4.5 collider and differ in name and health, from 300 to 900. `health` is captured by
    // value, as the parameter is gone once this returns.
    auto vehicle = [](const char* name, float health) {
        return engine::Template(name, [health](GameObject& made) {
            made.SetTag("Vehicle");
            made.AddComponent<physics::BoxCollider>(glm::vec3(2.f, 1.6f, 4.5f));
            made.AddComponent<packages::Health>()->SetMaxHealth(health);
        });
    };
    phone->Lemo = vehicle("Limousine", 400.f);
    phone->MosterTruck = vehicle("MonsterTruck", 800.f);
    phone->LuxuryCar = vehicle("LuxuryCar", 300.f);
    phone->Bus = vehicle("Bus", 900.f);
    phone->Van = vehicle("CheatVan", 500.f);
    for (const std::string& w : setup.weather) {
        // A name such as "Rain" makes the object "WeatherRain"; WeatherParticles keeps the order
        // of the file's list.
        GameObject* weather = Panel(e, "Weather" + w, world);
        weather->AddComponent<media::ParticleSystem>()->loop = true;
        phone->WeatherParticles.emplace_back(weather);
    }
}

}  // namespace

MobileManager* BuildPhone(engine::Engine& e, GameObject* canvas, GameObject* world,
                          const MissionPhone& setup) {
    MobileManager* phone = PhonePanels(e, canvas);
    PhoneButtons(e, canvas, phone);
    PhoneTutorial(e, phone, setup.tutorialPages);
    StickyNotesOf(e, phone, setup.notes);
    CheatWorld(e, world, phone, setup);
    return phone;
}

}  // namespace content
