/*
 * Builds the SDK's panels and service objects as children of one root and wires them together.
 * Each dialog is created hidden with a canvas, and its orientation variants are hidden children of
 * it. Components get pointers to the objects they work on, while the rate-us and no-internet
 * dialogs are also stored in the SDK object's scene values. The tracking panels, review manager
 * and reminder are not stored there, being only children of the root.
 */
#include "content/sdk/SdkDialogs.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/ATTDialog.h"
#include "sdk/CustomATT.h"
#include "sdk/NoInternetDialog.h"
#include "sdk/Tallyra.h"
#include "sdk/device/DailyNotification.h"
#include "sdk/device/EmptyStarModel.h"
#include "sdk/device/GooglePlayReviewManager.h"
#include "sdk/device/RateUSManager.h"
#include "sdk/device/RateUSManagerType2.h"
#include "sdk/device/RateUsOrientationManager.h"

namespace content::sdk {
namespace {

// Scene values of the reminder.
constexpr int kReminderHours = 24;
constexpr const char* kReminderText = "The city misses you. Your next job is waiting!";

// The object is switched off before the caller adds anything, so components added to the result
// land on an inactive object.
engine::GameObject* Hidden(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->SetActive(false);
    return o;
}

// Image and button share one object; the caller gets the button and reaches the object through
// gameObject().
ui::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = e.CreateObject(name, parent);
    o->AddComponent<ui::Image>();
    return o->AddComponent<ui::Button>();
}

// Fills one five-star layout. It runs once per orientation, so each variant has its own manager
// and its own stars, and both managers point at the same dialog.
void FiveStarVariant(engine::Engine& e, engine::GameObject* variant, engine::GameObject* dialog) {
    RateUSManager* manager = variant->AddComponent<RateUSManager>();
    manager->parentObj = dialog;
    for (int i = 1; i <= 5; ++i) {
        engine::GameObject* star = e.CreateObject("Star" + std::to_string(i), variant);
        star->AddComponent<ui::Image>();
        star->AddComponent<ui::Button>();
        EmptyStarModel* model = star->AddComponent<EmptyStarModel>();
        model->manager = manager;
        // Counts from 1, while filledStars counts from 0: the star with currentIndex 3 has its
        // filled picture at filledStars[2].
        model->currentIndex = i;  // a number of stars
        engine::GameObject* filled = e.CreateObject("Filled", star);
        filled->AddComponent<ui::Image>();
        // Appended in star order; the position in this list is what links a picture to its star.
        manager->filledStars.emplace_back(filled);
    }
    ui::Button* notNow = MakeButton(e, "NotNowButton", variant);
    manager->NotNowBtn = notNow;
    // The label sits on the button's own object, not on a child.
    manager->NotNowButtonTxt = notNow->gameObject().AddComponent<ui::Text>();
    manager->CloseBtn = MakeButton(e, "CloseButton", variant);
}

// The variant without stars: three buttons handed to the manager, with no click handlers added
// here.
void OneButtonVariant(engine::Engine& e, engine::GameObject* variant, engine::GameObject* dialog) {
    RateUSManagerType2* manager = variant->AddComponent<RateUSManagerType2>();
    manager->parentObj = dialog;
    manager->ReviewButton = MakeButton(e, "ReviewButton", variant);
    manager->NotNowBtn = MakeButton(e, "NotNowButton", variant);
    manager->CloseBtn = MakeButton(e, "CloseButton", variant);
}

// Both orientations share one panel component on the dialog, so their retry and quit buttons end
// in the same two methods.
void NoInternet(engine::Engine& e, engine::GameObject* root, Tallyra& sdk) {
    engine::GameObject* dialog = Hidden(e, "NoInternetDialog", root);
    dialog->AddComponent<ui::Canvas>();
    ::NoInternetDialog* panel = dialog->AddComponent<::NoInternetDialog>();
    engine::Ref<::NoInternetDialog> ref(panel);
    for (const char* name : {"NoInternetLandscape", "NoInternetPortrait"}) {
        engine::GameObject* variant = Hidden(e, name, dialog);
        variant->AddComponent<ui::Image>();
        // The handler holds a Ref by value and tests it at each click, so a click does nothing
        // once the panel is gone.
        MakeButton(e, "RetryButton", variant)->onClick.Add([ref] {
            if (ref) ref->retry();
        });
        MakeButton(e, "QuitButton", variant)->onClick.Add([ref] {
            if (ref) ref->quite();
        });
        // Wrapped in a string to compare the text; two plain character pointers would compare
        // addresses. Any other name in the list would land in portrait.
        if (std::string(name) == "NoInternetLandscape") {
            panel->landscape = variant;
        } else {
            panel->portrait = variant;
        }
    }
    sdk.scene.NoInternetDialog = dialog;
}

void TrackingPanels(engine::Engine& e, engine::GameObject* root) {
    // Tracking consent is asked on iOS only; on Android the panels stay
    // hidden and nothing calls them.
    engine::GameObject* att = Hidden(e, "ATTDialog", root);
    att->AddComponent<ui::Canvas>();
    ATTDialog* attDialog = att->AddComponent<ATTDialog>();
    attDialog->portrait = Hidden(e, "ATTPortrait", att);
    attDialog->landscape = Hidden(e, "ATTLandscape", att);
    engine::Ref<ATTDialog> attRef(attDialog);
    // Reads the variants back from the component, so both fields must be set before this loop.
    for (engine::GameObject* variant : {attDialog->portrait.get(), attDialog->landscape.get()}) {
        MakeButton(e, "ATTOKButton", variant)->onClick.Add([attRef] {
            if (attRef) attRef->OKClicked();
        });
    }

    engine::GameObject* custom = Hidden(e, "CustomATT", root);
    custom->AddComponent<ui::Canvas>();
    CustomATT* customAtt = custom->AddComponent<CustomATT>();
    customAtt->portait = Hidden(e, "CustomATTPortrait", custom);
    customAtt->landscape = Hidden(e, "CustomATTLandscape", custom);
}

}  // namespace

// The dialogs and services become children of root, so they share its lifetime across scene loads.
void BuildSdkDialogs(engine::Engine& e, engine::GameObject* root, Tallyra& sdk) {
    e.CreateObject("GooglePlayReviewManager", root)->AddComponent<GooglePlayReviewManager>();

    engine::GameObject* rateUs = Hidden(e, "RateUsDialog", root);
    rateUs->AddComponent<ui::Canvas>();
    RateUsOrientationManager* orientation = rateUs->AddComponent<RateUsOrientationManager>();
    // The variants are hidden in their own right, so switching on the dialog alone shows none of
    // them; one variant has to be switched on too.
    engine::GameObject* l1 = Hidden(e, "RateUsLandscapeType1", rateUs);
    engine::GameObject* p1 = Hidden(e, "RateUsPortraitType1", rateUs);
    engine::GameObject* l2 = Hidden(e, "RateUsLandscapeType2", rateUs);
    engine::GameObject* p2 = Hidden(e, "RateUsPortraitType2", rateUs);
    FiveStarVariant(e, l1, rateUs);
    FiveStarVariant(e, p1, rateUs);
    OneButtonVariant(e, l2, rateUs);
    OneButtonVariant(e, p2, rateUs);
    // The orientation component holds all four variants, two layouts by two orientations.
    orientation->LandscapeDialogType1 = l1;
    orientation->PortraitDialogType1 = p1;
    orientation->LandscapeDialogType2 = l2;
    orientation->PortraitDialogType2 = p2;
    sdk.scene.RateUsDialog = rateUs;

    NoInternet(e, root, sdk);
    TrackingPanels(e, root);

    DailyNotification* reminder =
        e.CreateObject("DailyNotification", root)->AddComponent<DailyNotification>();
    reminder->Hours = kReminderHours;
    reminder->MessageText = kReminderText;
}

}  // namespace content::sdk
