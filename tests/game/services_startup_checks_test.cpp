// The two start-up checks on their fakes: the in-app update check's three outcomes and the
// cloud-services check's one log line per status.

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/scene.h"
#include "game/services/cloud_services_check.h"
#include "game/services/in_app_updates.h"
#include "platform/services/fakes.h"
#include "platform/services/service_registry.h"

namespace {

namespace ps = platform::services;

// Each test installs scriptable fakes, begins a scene holding one component and completes the
// pending request from another thread. It then steps frames so that the answer, passed on through
// the main-thread queue, can take effect. The queue and the captured log are shared by the whole
// process, so both are emptied before a test and the queue again after it; a leftover hand-over or
// log line could otherwise decide the next test.
class StartupChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThreadQueue::Main().Drain();
    engine::Log::ClearCaptured();
  }
  void TearDown() override { engine::MainThreadQueue::Main().Drain(); }
  void Frames(engine::Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.Frame({}, 1.0 / 60.0);
  }
  static bool Logged(const std::string& text) {
    return engine::Log::Captured().find(text) != std::string::npos;
  }
};

TEST_F(StartupChecksTest, TheUpdateCheckShowsItsAnswerAndStartsTheImmediateFlow) {
  struct Case {
    const char* name;
    ps::UpdateAvailability availability;
    ps::UpdateErrorCode error;
    std::string status;
    size_t flows;
  } cases[] = {
      {"no update", ps::UpdateAvailability::UpdateNotAvailable, ps::UpdateErrorCode::NoError,
       "No Updates Available", 1},
      {"update", ps::UpdateAvailability::UpdateAvailable, ps::UpdateErrorCode::NoError,
       "UpdateAvailable", 1},
      {"error", ps::UpdateAvailability::Unknown, ps::UpdateErrorCode::ErrorPlayStoreNotFound, "",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::ClearCaptured();
    // Locals are destroyed in reverse order: the scene with its component goes first, then the
    // installation, then the fakes. Declaring the scene earlier would let the component outlive
    // its services.
    ps::FakeServices fakes;
    ps::ScopedServices installed(fakes.set());
    engine::Scene scene;
    auto& updates = scene.CreateObject("InAppUpdates").AddComponent<InAppUpdates>();
    scene.Begin();
    Frames(scene, 2);
    ASSERT_EQ(fakes.updates.infoRequests(), 1u);
    EXPECT_EQ(updates.status(), "") << "waits for the answer";
    ps::RunOnOtherThread([&] {
      if (c.error == ps::UpdateErrorCode::NoError)
        fakes.updates.CompleteInfo(0, {c.availability, "0.1.0", "0.2.0"});
      else
        fakes.updates.FailInfo(0, c.error);
    });
    // The answer was given on another thread, so status and flow are read only after frames have
    // run on this one.
    Frames(scene, 2);
    EXPECT_EQ(updates.status(), c.status);
    // The flow follows from the request succeeding, not from the availability: "no update" also
    // expects 1 flow, and only the failed request expects 0.
    ASSERT_EQ(fakes.updates.flows().size(), c.flows);
    if (c.flows) {
      EXPECT_EQ(fakes.updates.flows()[0].info.availability, c.availability);
      EXPECT_EQ(fakes.updates.flows()[0].options.type, ps::UpdateType::Immediate);
      EXPECT_FALSE(fakes.updates.flows()[0].options.allowAssetPackDeletion);
      fakes.updates.CompleteFlow(0, ps::UpdateFlowStatus::Canceled,
                                 ps::UpdateErrorCode::ErrorUserCanceled);
      Frames(scene, 2);
    } else {
      EXPECT_TRUE(Logged("App Update error : ErrorPlayStoreNotFound"));
    }
    EXPECT_EQ(updates.runningSequences(), 0);
    EXPECT_EQ(fakes.updates.infoRequests(), 1u) << "one check per start";
  }
}

TEST_F(StartupChecksTest, TheCloudCheckLogsOneLineForItsStatus) {
  // Casting 0 up to UnavailableOther covers every status only while the enum runs without gaps
  // from 0 and UnavailableOther stays last.
  for (int i = 0; i <= static_cast<int>(ps::DependencyStatus::UnavailableOther); ++i) {
    const auto status = static_cast<ps::DependencyStatus>(i);
    SCOPED_TRACE(ps::DependencyStatusName(status));
    engine::Log::ClearCaptured();
    ps::FakeServices fakes;
    ps::ScopedServices installed(fakes.set());
    engine::Scene scene;
    scene.CreateObject("CloudServicesCheck").AddComponent<CloudServicesCheck>();
    scene.Begin();
    ASSERT_EQ(fakes.cloud.checks(), 1u);
    ps::RunOnOtherThread([&] { fakes.cloud.CompleteCheck(0, status); });
    const bool available = status == ps::DependencyStatus::Available;
    // No frame has run since the completion, so this read must come from the callback itself,
    // while the log line still waits in the queue.
    EXPECT_EQ(fakes.cloud.defaultInstanceReads(), available ? 1 : 0);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0) << "the log waits for the game loop";
    Frames(scene, 1);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), available ? 0 : 1);
    if (!available)
      EXPECT_TRUE(Logged(std::string("[error] Could not resolve all cloud SDK dependencies: ") +
                         ps::DependencyStatusName(status)));
    else
      EXPECT_TRUE(Logged("Cloud services are available and running"));
    EXPECT_EQ(fakes.cloud.checks(), 1u);
  }
}

}  // namespace
