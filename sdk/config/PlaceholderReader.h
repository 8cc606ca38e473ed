#pragma once

#include <optional>
#include <string>

#include "platform/engine/SceneInstance.h"
#include "sdk/Tallyra.h"
#include "sdk/config/Placeholder.h"
#include "sdk/config/Root.h"

class FirebaseManager;

// Holds the current ads configuration and answers every ad call's question
// about it: which section applies to a placement, which networks and formats
// are configured at all. The first document is the app's text resource; a
// remote one may replace it. A document may leave sections and formats out;
// each look-up answers for what is absent. Text that is not a document
// (not JSON, a value of the wrong type) never becomes current.
//
// A plain object, one per engine (so every test starts from a fresh reader),
// made on first use and kept for the run.
class PlaceholderReader {
  public:
    PlaceholderReader() = default;

    // The reader of the current engine, made on first use; nullptr only when
    // there is no engine.
    static PlaceholderReader* Instance();

    // Reads the app's text resource named jsonFileName; a document becomes
    // current, its network flags are added and its switches copied into the
    // SDK objects. A failure ends the read silently. Never throws.
    void getfromFile();
    // Takes the remote document text. Fewer than 50 characters are refused;
    // a text that is no document at all falls back to the local one. True
    // when the remote text became the current document and was traversed
    // whole. `unusable` (when given) is set when the step that passed the
    // text must end: the text is malformed (the current document stays) or
    // a section lacks a format. Never throws.
    bool setRemoteJson(const std::string& jsonStrVal, bool* unusable = nullptr);
    // Adds the network flags of a document; nullptr logs "Root is null".
    // False when there was no document or a present section lacks one of
    // the formats the flags look at (flags set before stay set).
    bool TraverseRoot(const Root* root);

    // The section of a placement; nullopt while there is no current
    // document. A value outside the thirteen placements answers Default
    // quietly; a placement section the document left out, or one without
    // its Inter, answers Default with a log line (nullopt when Default
    // itself is absent). A copy, so a later document cannot pull it from
    // under the caller.
    std::optional<Placeholder> getPlceHolderObj(Tallyra::Placeholders placeholders) const;
    // A section by one of the name fields below (exact, case-sensitive);
    // nullopt for any other text, for a section the document left out, or
    // while there is no current document.
    std::optional<Placeholder> getPlceHolderObj(const std::string& placeholders) const;

    // The reader's own diagnostics; deliberately silent.
    void log(const std::string& msg);

    // The current document, or nullptr while there is none. Valid until the
    // next document is taken; callers read it at once.
    const Root* currentConfig() const { return _root ? &*_root : nullptr; }

    std::string jsonFileName = "AdsConfig";

    // Copies the switches of the current document's Configs section (and the
    // open-ad preload flag) into the SDK object, FirebaseManager,
    // GooglePlayReviewManager and OpenAdsManager, each when it exists, in the
    // order of the switch table. The local read does this, and so does
    // remote configuration once its document is in (which alone applies
    // ScreenNeverSleep). False when the copy ended early: no document, or a
    // section or format it reads from left out.
    bool CopySwitches(bool applyScreenSleep = false);

  private:
    // What this one reaches, held instead of looked up in every method.
    engine::HeldInstance<Tallyra> sdk_;
    engine::HeldService<FirebaseManager> firebase_;
    std::optional<Root> _root;

  public:
    std::string SimpleBannerPlaceHolder = "BannerAds";
    std::string MrectPlaceHolder = "Mrect";
    std::string OpenAdPlaceHolder = "OpenAds";
    std::string RVInterPlaceholder = "RVInters";
    std::string ConfigName = "Configs";

    // Only ever set: a later document adds to what an earlier one set.
    bool DoubleAdsEnabled = false;
    bool isMaxEnabled = false;
    bool isAdmobEnabled = false;
    bool areRewardedAdmob = false;
    bool areRewardedMax = false;
    bool areInterAdmob = false;
    bool areInterMax = false;
    bool areBannerAdmob = false;
    bool areBannerMax = false;

  private:
    // The lines the SDK log carries, through the registered SDK object.
    static void sdkLog(const std::string& text);
    std::optional<Placeholder> DefaultSection() const;
    // A section by index of Root::Sections(), none when left out.
    std::optional<Placeholder> Named(int index) const;
};
