/*
 * Plays the store's review flow, in which a request issues a ReviewInfo and a launch spends it.
 * Each call logs a "pending" record, and its answer later rewrites that record's outcome. As old
 * records are dropped, calls are tracked by a running index that counts the dropped ones too.
 */
#include "platform/vendors/play/ReviewManager.h"

#include <utility>

namespace vendors::play {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::ErrorUnknown:
            return "ErrorUnknown";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::NoActiveNetwork:
            return "NoActiveNetwork";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::PlayStoreVersionOutdated:
            return "PlayStoreVersionOutdated";
    }
    return "ErrorUnknown";
}

void ReviewManager::Record(std::string name, std::string outcome) {
    calls_.push_back({std::move(name), engine_.Time().realTime(), std::move(outcome)});
    // The 65th record pushes out the oldest. Raising dropped_ in the same step keeps every
    // surviving record's running index valid.
    if (calls_.size() > kKeptRecords) {
        calls_.pop_front();
        ++dropped_;
    }
}

void ReviewManager::Settle(std::size_t index, std::string outcome) {
    // The record may have been pushed out by newer ones meanwhile.
    if (index < dropped_) return;
    // With 70 calls made, 6 are dropped: index 10 is now at position 4, while index 3 is gone and
    // was turned away above.
    const std::size_t at = index - dropped_;
    if (at < calls_.size()) calls_[at].outcome = std::move(outcome);
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
    auto op = std::make_shared<ReviewOperation>();
    ++requests_;
    // Taken before Record, which may drop a record. With 64 held and none dropped the index is 64;
    // afterwards one is dropped and the new record sits at 63, the same sum.
    const std::size_t index = dropped_ + calls_.size();
    Record("RequestReviewFlow", "pending");
    // Copied now, so changing failureCode later does not affect a call already pending.
    const ReviewErrorCode failure = failureCode;
    auto answer = [this, op, index] {
        if (op->done_) return;  // a store that answers twice changes nothing
        op->done_ = true;
        op->error_ = ReviewErrorCode::NoError;
        op->result_ = std::make_shared<ReviewInfo>(nextInfo_++);
        // Replaces any information issued earlier, so only the newest can be launched.
        issued_ = op->result_;
        Settle(index, "answered");
    };
    auto fail = [this, op, index, failure](int, const std::string&) {
        if (op->done_) return;
        op->done_ = true;
        op->error_ = failure;
        Settle(index, std::string("failed: ") + ToString(failure));
    };
    Deliver(engine_, requestReply, "ReviewManager RequestReviewFlow", answer, fail);
    return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(
    const std::shared_ptr<ReviewInfo>& info) {
    auto op = std::make_shared<ReviewOperation>();
    const std::size_t index = dropped_ + calls_.size();
    Record("LaunchReviewFlow", "pending");
    // Compares the pointer, not the id. The null test is needed because issued_ is itself null
    // before the first request and after a launch, and would match.
    if (!info || info != issued_) {
        engine_.Scheduler().Post([this, op, index] {
            op->done_ = true;
            op->error_ = ReviewErrorCode::InvalidRequest;
            Settle(index, "failed: InvalidRequest");
        });
        return op;
    }
    // Spent before the reply is known, so a launch that fails also needs a new request.
    issued_.reset();  // one launch per piece of information
    const ReviewErrorCode failure = failureCode;
    auto answer = [this, op, index] {
        if (op->done_) return;
        op->done_ = true;
        ++shown_;
        // With 0 stars the launch still counts as shown but adds no rating.
        if (playerStars > 0) {
            ratings_.push_back(playerStars);
            if (ratings_.size() > kKeptRecords) ratings_.pop_front();
        }
        Settle(index, "answered");
    };
    auto fail = [this, op, index, failure](int, const std::string&) {
        if (op->done_) return;
        op->done_ = true;
        op->error_ = failure;
        Settle(index, std::string("failed: ") + ToString(failure));
    };
    Deliver(engine_, launchReply, "ReviewManager LaunchReviewFlow", answer, fail);
    return op;
}

}  // namespace vendors::play
