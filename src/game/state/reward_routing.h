#pragma once
/// The reward routing: what a completed rewarded video or survey does. A requester writes
/// GameManager::RewardPurpose just before it asks for the ad or survey; whichever completion
/// point hears of the reward later calls RouteReward, which performs the effect of the code
/// that stands at that moment:
///
///   0 nothing pending      → nothing
///   1 shop ball            → InAppPurchase::instance->GrantReward()
///   2 revive the lost run  → popup 0, GamePlayManager::Instance->Revive(), stored lives + 1
///   3 random gift          → GeneralFunctions::instance->ButtonClick("GrantRandomReward")
///   4 reopen today's gifts → GeneralFunctions::instance->ButtonClick("PlayMoreAfterAd")
///   any other              → nothing
///
/// RouteReward never writes the code: each effect clears it as part of its own work (code 2 is
/// cleared by the revive's restart wait). A component an effect needs that is not in the scene
/// is skipped with a logged warning; the rest of that effect still happens.
/// Game loop only: completion points that hear of a reward on another thread must hand it to
/// the main-thread queue before calling this.

/// Performs the effect of the current GameManager::RewardPurpose (see above).
void RouteReward();

/// What every requester does just before it asks for the ad or survey: writes `code` to
/// GameManager::RewardPurpose and counts one more request.
void RequestReward(int code);
/// Requests written through RequestReward since start-up. A step that clears the code later
/// (the restart wait) compares it, so that it never clears a request made after it began.
unsigned RewardRequests();
