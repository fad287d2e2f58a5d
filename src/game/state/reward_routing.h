#pragma once
/// The reward purpose protocol: what a completed rewarded video or survey does. A requester
/// writes GameManager::RewardPurpose (RequestReward) just before it asks for the ad or survey;
/// whichever completion point hears of the reward later calls RouteReward, which performs the
/// effect of the code that stands at that moment:
///
///   0 nothing pending      → nothing
///   1 shop ball            → InAppPurchase::instance->GrantReward()
///   2 revive the lost run  → popup 0, GamePlayManager::Instance->Revive(), stored lives + 1
///   3 random gift          → GeneralFunctions::instance->ButtonClick("GrantRandomReward")
///   4 reopen today's gifts → GeneralFunctions::instance->ButtonClick("PlayMoreAfterAd")
///   any other              → nothing
///
/// The protocol is declared here, on the game's ground floor, where the requesters (shop,
/// screens) and the completion points (ad and survey managers) both see it without seeing one
/// another. RouteReward's body lives in game/rewards/reward_routing.cpp, beside the components
/// it routes to; the rest of the protocol touches nothing but GameManager.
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
