#pragma once
/// The reward purpose protocol, the part that belongs to the run's state: a requester writes
/// GameManager::RewardPurpose just before it asks for a rewarded video or survey, and the
/// completion point that hears of the reward later performs the effect of the code that stands
/// then (RouteReward, in game/rewards/reward_routing.h, beside the components it routes to).
/// Game loop only.

/// What every requester does just before it asks for the ad or survey: writes `code` to
/// GameManager::RewardPurpose and counts one more request.
void RequestReward(int code);
/// Requests written through RequestReward since start-up. A step that clears the code later
/// (the restart wait) compares it, so that it never clears a request made after it began.
unsigned RewardRequests();
