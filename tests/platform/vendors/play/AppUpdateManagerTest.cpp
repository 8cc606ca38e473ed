/*
 * Takes the simulated store through an app update: check, start, dialog, download and completion.
 * The calls hand back operations that are still open, so a test steps frames or seconds before it
 * reads one. What the store and the player will do is set on store() before the call concerned.
 * The focus notes in the timeline show when the store's dialog covers the game.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/vendors/market/AdsFixture.h"
#include "platform/vendors/play/AppUpdateManager.h"

namespace {

using vendors::play::AppUpdateErrorCode;
using vendors::play::AppUpdateManager;
using vendors::play::AppUpdateOptions;
using vendors::play::AppUpdateStatus;
using vendors::play::UpdateAvailability;

class AppUpdateManagerTest : public AdsTest {
  protected:
    AppUpdateManager& store() { return eng->Service<AppUpdateManager>(); }

    // Steps the single frame that an unscripted reply takes, so it suits tests that leave
    // infoReply alone. A delayed reply needs its own stepping, as in the failing check below.
    vendors::play::AppUpdateInfo Info() {
        auto op = store().GetAppUpdateInfo();
        StepFrames(1);
        EXPECT_TRUE(op->IsDone());
        return op->GetResult();
    }
};

TEST_F(AppUpdateManagerTest, ByDefaultNoUpdateIsAvailableAndStartingOneFailsAtOnce) {
    auto op = store().GetAppUpdateInfo();
    EXPECT_FALSE(op->IsDone());
    StepFrames(1);
    ASSERT_TRUE(op->IsSuccessful());
    EXPECT_EQ(op->GetResult().Availability, UpdateAvailability::UpdateNotAvailable);
    // The staleness is optional and stays empty when there is no update.
    EXPECT_FALSE(op->GetResult().ClientVersionStalenessDays);
    auto request =
        store().StartUpdate(op->GetResult(), AppUpdateOptions::FlexibleAppUpdateOptions());
    StepFrames(1);
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), AppUpdateErrorCode::ErrorUpdateUnavailable);
    // A refused start opens no dialog, so the app never loses focus.
    EXPECT_EQ(probe->lost, 0);
}

TEST_F(AppUpdateManagerTest, AFailingCheckAnswersItsErrorCode) {
    store().infoReply = vendors::Reply::Failing(2);
    store().infoError = AppUpdateErrorCode::ErrorApiNotAvailable;
    auto op = store().GetAppUpdateInfo();
    // The failure is scripted to arrive after 2 s, and this steps just past it.
    StepSeconds(2.1);
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->IsSuccessful());
    EXPECT_STREQ(vendors::play::ToString(op->Error()), "ErrorApiNotAvailable");
}

TEST_F(AppUpdateManagerTest, AFlexibleUpdateAsksInTheStoresDialogThenDownloads) {
    store().updateAvailable = true;
    store().stalenessDays = 4;
    store().updatePriority = 3;
    store().dialogSeconds = 3;
    store().downloadSeconds = 20;
    auto info = Info();
    EXPECT_EQ(info.Availability, UpdateAvailability::UpdateAvailable);
    EXPECT_EQ(info.ClientVersionStalenessDays, 4);
    auto request = store().StartUpdate(info, AppUpdateOptions::FlexibleAppUpdateOptions(false));
    StepFrames(1);
    EXPECT_EQ(timeline, (std::vector<std::string>{"focus lost"}));
    StepSeconds(3);
    EXPECT_EQ(timeline, (std::vector<std::string>{"focus lost", "focus gained"}));
    EXPECT_EQ(request->Status(), AppUpdateStatus::Downloading);
    // The dialog's 3 s and the download's 20 s make 23 s. About 22 s have gone after this step, so
    // the request is still open, and the next 1.1 s take it past the end.
    StepSeconds(19);
    EXPECT_FALSE(request->IsDone());
    StepSeconds(1.1);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), AppUpdateStatus::Downloaded);
    EXPECT_FLOAT_EQ(request->DownloadProgress(), 1);
    // Completing installs and restarts the app.
    auto complete = store().CompleteUpdate();
    StepFrames(1);
    EXPECT_TRUE(store().restarted());
    EXPECT_TRUE(eng->app().quitRequested());
    // A completion that works never reports back, because the app is quitting. Code that waits on
    // this operation hears of failures alone.
    EXPECT_FALSE(complete->IsDone());
}

TEST_F(AppUpdateManagerTest, ADeclinedUpdateIsDoneAndCompletingItFails) {
    store().updateAvailable = true;
    store().playerAccepts = false;
    auto request = store().StartUpdate(Info(), AppUpdateOptions::FlexibleAppUpdateOptions());
    // Waits for the dialog to be answered. Declining finishes the request too, so IsDone alone
    // does not mean that a download exists.
    StepSeconds(3.1);
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Status(), AppUpdateStatus::Canceled);
    // The declined update left nothing to install, so this fails and the app keeps running.
    auto complete = store().CompleteUpdate();
    StepFrames(1);
    ASSERT_TRUE(complete->IsDone());
    EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorDownloadNotPresent);
    EXPECT_FALSE(eng->app().quitRequested());
}

TEST_F(AppUpdateManagerTest, AScriptedInstallFailureAnswersItsError) {
    store().updateAvailable = true;
    store().completeReply = vendors::Reply::Failing();
    // The request is not kept, since the outcome is read from CompleteUpdate. The 25 s leave room
    // for the dialog and the download first.
    store().StartUpdate(Info(), AppUpdateOptions::FlexibleAppUpdateOptions());
    StepSeconds(25);
    auto complete = store().CompleteUpdate();
    StepFrames(1);
    ASSERT_TRUE(complete->IsDone());
    EXPECT_EQ(complete->Error(), AppUpdateErrorCode::ErrorUpdateFailed);
    EXPECT_EQ(store().CallCount("StartUpdate"), 1);
}

}  // namespace
