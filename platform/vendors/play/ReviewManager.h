#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/vendors/Reply.h"

namespace vendors::play {

// The store's in-app review: the app asks for a review flow (the store may
// refuse), then launches it with what it got; the player may rate the app
// there, and the store tells the app only that the flow ended.
enum class ReviewErrorCode {
    NoError,
    ErrorUnknown,
    PlayStoreNotFound,
    NoActiveNetwork,
    InvalidRequest,
    PlayStoreVersionOutdated,
};
const char* ToString(ReviewErrorCode code);

// What a successful request hands the app; good for one launch.
class ReviewInfo {
  public:
    explicit ReviewInfo(int id) : id_(id) {}
    int id() const { return id_; }

  private:
    int id_;
};

// One pending store call. Done once the store answered; a call the store
// never answers stays not done.
class ReviewOperation {
  public:
    bool IsDone() const { return done_; }
    ReviewErrorCode Error() const { return error_; }
    // The review information of a request that succeeded, else nullptr.
    std::shared_ptr<ReviewInfo> GetResult() const { return result_; }

  private:
    friend class ReviewManager;
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    std::shared_ptr<ReviewInfo> result_;
};

class ReviewManager : public engine::EngineService {
  public:
    explicit ReviewManager(engine::Engine& engine) : engine_(engine) {}

    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    // A launch with no information, or with information already used, is an
    // invalid request.
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info);

    // ---- scripting. A failing reply answers with failureCode.
    Reply requestReply = Reply::AtOnce();
    Reply launchReply = Reply::AtOnce();
    ReviewErrorCode failureCode = ReviewErrorCode::ErrorUnknown;
    // What the player gives in the store's own dialog when a launch is shown
    // (1 to 5; 0 closes it without rating).
    int playerStars = 5;

    // ---- records, the newest kept (at most kKeptRecords)
    struct Call {
        std::string name;  // "RequestReviewFlow", "LaunchReviewFlow"
        double realTime;
        std::string outcome;  // "answered", "failed: NAME", "pending"
    };
    static constexpr std::size_t kKeptRecords = 64;
    const std::deque<Call>& calls() const { return calls_; }
    int requests() const { return requests_; }
    int launchesShown() const { return shown_; }
    // Stars given in the store's dialog, in the order given.
    const std::deque<int>& ratings() const { return ratings_; }

  private:
    void Record(std::string name, std::string outcome);
    void Settle(std::size_t index, std::string outcome);
    engine::Engine& engine_;
    std::deque<Call> calls_;
    std::deque<int> ratings_;
    std::size_t dropped_ = 0;  // records pushed out of calls_
    int requests_ = 0;
    int shown_ = 0;
    int nextInfo_ = 1;
    std::shared_ptr<ReviewInfo> issued_;  // the one launch the store will take
};

}  // namespace vendors::play
