/*
 * Checks a simulated Android side reached through a JNI-like bridge: the activity, system
 * services, memory information, toasts and plugin classes. Methods are named by string and take
 * variant arguments, the template argument picks the result type, and Java errors arrive as
 * JavaException. Device readings come from the engine's device settings at the time of the call.
 * The bridge records the calls it gets, including failed ones, and several tests read that record
 * back.
 */
#include "platform/vendors/android/JavaBridge.h"

#include <climits>
#include <string>

#include "support/EngineTest.h"

using vendors::android::JavaBridge;
using vendors::android::JavaException;
using vendors::android::JavaObject;
using vendors::android::JavaRef;
using vendors::android::JavaValue;

namespace {

class JavaBridgeTest : public EngineTest {
  protected:
    JavaBridge& bridge() { return eng->Service<JavaBridge>(); }

    // Goes through the current activity, so one must be present. An unknown name gives a null
    // reference, which callers must not call through.
    JavaRef Service(const std::string& name) {
        return bridge().CurrentActivity()->Call<JavaRef>("getSystemService", {name});
    }

    // One complete memory probe. getMemoryInfo returns nothing useful itself; it fills the object
    // passed to it, and the field is read from that object afterwards.
    std::int64_t AvailableBytes() {
        JavaRef info = bridge().NewObject(JavaBridge::kMemoryInfo);
        Service("activity")->Call("getMemoryInfo", {info});
        return info->GetLongField("availMem");
    }
};

TEST_F(JavaBridgeTest, MemoryInfoReportsTheDeviceAtTheMomentOfTheCall) {
    eng->device().availableMemoryMB = 1500;
    eng->device().systemMemoryMB = 4096;
    EXPECT_EQ(AvailableBytes(), 1500LL * 1024 * 1024);

    // Changed between two probes to show that the reading is not cached: 499 MB is 523239424
    // bytes.
    eng->device().availableMemoryMB = 499;
    JavaRef info = bridge().NewObject(JavaBridge::kMemoryInfo);
    Service("activity")->Call("getMemoryInfo", {info});
    EXPECT_EQ(info->GetLongField("availMem"), 499LL * 1024 * 1024);
    // The LL suffix matters here, because 4096 MB is 4294967296 bytes and does not fit a 32-bit
    // int.
    EXPECT_EQ(info->GetLongField("totalMem"), 4096LL * 1024 * 1024);
    EXPECT_THROW(info->GetLongField("noSuchField"), JavaException);
    EXPECT_THROW(info->GetIntField("availMem"), JavaException);  // a long, not an int
}

TEST_F(JavaBridgeTest, BatteryPropertyFourIsTheRemainingCapacity) {
    eng->device().batteryCapacityPercent = 19;
    JavaRef battery = Service("batterymanager");
    // The braces pick the 32-bit int alternative of the variant, which is the argument type this
    // method takes.
    EXPECT_EQ(battery->Call<std::int32_t>("getIntProperty",
                                          {std::int32_t{JavaBridge::kBatteryPropertyCapacity}}),
              19);
    // A property without a reading gives INT_MIN instead of throwing, so a caller has to rule that
    // value out before treating the result as a percentage.
    EXPECT_EQ(battery->Call<std::int32_t>("getIntProperty", {std::int32_t{6}}), INT_MIN);
}

TEST_F(JavaBridgeTest, UnknownServiceIsNullAndBadSignaturesThrow) {
    // A missing service is an ordinary null result. The cases below throw instead: a wrong
    // argument type, a missing argument, a null object to fill, an unknown class and an unknown
    // static method.
    EXPECT_EQ(Service("vibrator"), nullptr);
    JavaRef activity = bridge().CurrentActivity();
    EXPECT_THROW(activity->Call("getSystemService", {std::int32_t{4}}), JavaException);
    EXPECT_THROW(activity->Call("getSystemService"), JavaException);
    EXPECT_THROW(Service("activity")->Call("getMemoryInfo", {JavaRef{}}), JavaException);
    EXPECT_THROW(bridge().NewObject("android.app.Nowhere"), JavaException);
    EXPECT_THROW(bridge().CallStatic(JavaBridge::kQualityControl, "stop"), JavaException);
}

TEST_F(JavaBridgeTest, ToastShownFromTheUiThreadIsRecordedOnALaterFrame) {
    JavaRef activity = bridge().CurrentActivity();
    // The task holds its own reference to the activity, as it runs after this statement has
    // finished.
    activity->RunOnUiThread([this, activity] {
        JavaValue toast =
            bridge().CallStatic(JavaBridge::kToast, "makeText",
                                {activity, std::string("Check your Internet Connection."),
                                 std::int32_t{JavaBridge::kToastLengthShort}});
        std::get<JavaRef>(toast)->Call("show");
    });
    // RunOnUiThread queues the task even when called from the test's own thread, so nothing is
    // recorded until a frame runs.
    EXPECT_TRUE(bridge().toasts().empty());
    StepFrames(1);
    ASSERT_EQ(bridge().toasts().size(), 1u);
    EXPECT_EQ(bridge().toasts()[0].text, "Check your Internet Connection.");
    EXPECT_EQ(bridge().toasts()[0].duration, JavaBridge::kToastLengthShort);
    EXPECT_THROW(bridge().CallStatic(JavaBridge::kToast, "makeText",
                                     {JavaRef{}, std::string("x"), std::int32_t{0}}),
                 JavaException);
}

TEST_F(JavaBridgeTest, QualityControlPluginRecordsCreateThenStart) {
    bridge().CallStatic(JavaBridge::kQualityControl, "create");
    bridge().CallStatic(JavaBridge::kQualityControl, "start");
    ASSERT_EQ(bridge().calls().size(), 2u);
    EXPECT_EQ(bridge().calls()[0].member, "create");
    EXPECT_EQ(bridge().calls()[1].member, "start");
    EXPECT_FALSE(bridge().calls()[1].failed);
}

TEST_F(JavaBridgeTest, HiddenPluginClassIsNotFound) {
    bridge().SetClassPresent(JavaBridge::kQualityControl, false);
    // Caught by hand because the exact text matters: the Java exception class, a colon, then the
    // missing class name.
    try {
        bridge().CallStatic(JavaBridge::kQualityControl, "create");
        FAIL() << "expected a Java exception";
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: QualityControl");
    }
    // A call that throws is still recorded, with its failed flag set.
    EXPECT_TRUE(bridge().calls().back().failed);
    bridge().SetClassPresent(JavaBridge::kQualityControl, true);
    EXPECT_NO_THROW(bridge().CallStatic(JavaBridge::kQualityControl, "create"));
}

TEST_F(JavaBridgeTest, ScriptedFailureLastsForTheGivenNumberOfCalls) {
    // The key is the full class name, a dot and the method. The count of 2 makes the first two
    // probes throw and lets the third through.
    bridge().Fail("android.app.ActivityManager.getMemoryInfo", "java.lang.SecurityException: no",
                  2);
    EXPECT_THROW(AvailableBytes(), JavaException);
    EXPECT_THROW(AvailableBytes(), JavaException);
    EXPECT_NO_THROW(AvailableBytes());
    // Failed calls count too: two that threw plus one that worked.
    EXPECT_EQ(bridge().Count(JavaBridge::kActivityManager, "getMemoryInfo"), 3);

    // Without a count the failure lasts until ClearFailures.
    bridge().Fail("android.os.BatteryManager.getIntProperty", "java.lang.IllegalStateException");
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(Service("batterymanager")->Call("getIntProperty", {std::int32_t{4}}),
                     JavaException);
    }
    bridge().ClearFailures();
    EXPECT_NO_THROW(Service("batterymanager")->Call("getIntProperty", {std::int32_t{4}}));
}

TEST_F(JavaBridgeTest, NoActivityMeansNone) {
    bridge().SetActivityPresent(false);
    EXPECT_EQ(bridge().CurrentActivity(), nullptr);
    bridge().SetActivityPresent(true);
    EXPECT_NE(bridge().CurrentActivity(), nullptr);
}

TEST_F(JavaBridgeTest, ExceptionInAUiThreadTaskIsReportedNotThrown) {
    bridge().CurrentActivity()->RunOnUiThread(
        [] { throw JavaException("java.lang.RuntimeException: boom"); });
    // The exception is caught where the queued task runs and goes to the log, so it does not
    // unwind through the frame.
    EXPECT_NO_THROW(StepFrames(1));
    EXPECT_TRUE(Logged("Uncaught exception on the UI thread: java.lang.RuntimeException: boom"));
}

// A session of many hours probes memory and battery thousands of times; the
// bridge keeps the newest calls only, in order.
TEST_F(JavaBridgeTest, OnlyTheLatestCallsAreKept) {
    // Four calls each: <init>, getSystemService, getMemoryInfo, availMem.
    const std::size_t probes = vendors::kKeptRecords;
    for (std::size_t i = 0; i < probes; ++i) AvailableBytes();
    const auto& calls = bridge().calls();
    EXPECT_EQ(calls.size(), vendors::kKeptRecords);
    EXPECT_EQ(calls.total(), 4 * probes);
    // With N records kept out of 4N made, the oldest one left is call number 3N, counting from
    // zero. That is the start of a probe only while N is a multiple of four, so changing
    // kKeptRecords to another kind of number breaks these checks.
    EXPECT_EQ(calls.front().member, "<init>");
    EXPECT_EQ((calls.end() - 2)->member, "getMemoryInfo");
    EXPECT_EQ(calls.back().member, "availMem");
    // Count looks at the kept records, not at the running total, so it gives a quarter of the
    // limit and not one for each probe.
    EXPECT_EQ(bridge().Count(JavaBridge::kActivityManager, "getMemoryInfo"),
              static_cast<int>(vendors::kKeptRecords / 4));
}

// What a second probe is handed must be as good as new: the same services,
// and memory information that reads as freshly made until it is filled.
TEST_F(JavaBridgeTest, ProbesReuseServicesAndFreeInformationObjects) {
    EXPECT_EQ(Service("activity"), Service("activity"));
    EXPECT_EQ(Service("batterymanager"), Service("batterymanager"));
    EXPECT_NE(Service("activity"), Service("batterymanager"));

    eng->device().availableMemoryMB = 1500;
    JavaRef held = bridge().NewObject(JavaBridge::kMemoryInfo);
    Service("activity")->Call("getMemoryInfo", {held});
    JavaRef other = bridge().NewObject(JavaBridge::kMemoryInfo);
    EXPECT_NE(other, held) << "an object someone holds is never handed out again";
    EXPECT_EQ(other->GetLongField("availMem"), 0);

    // The call's record does not keep the object alive: once its caller lets
    // go, the next probe is handed the same object.
    const JavaObject* before = other.get();
    Service("activity")->Call("getMemoryInfo", {other});
    // Lets go of the last reference outside the bridge. The address was saved as a raw pointer
    // because a second JavaRef would have kept the object in use and prevented its reuse.
    other.reset();
    JavaRef again = bridge().NewObject(JavaBridge::kMemoryInfo);
    EXPECT_EQ(again.get(), before);
    EXPECT_EQ(again->GetLongField("availMem"), 0) << "handed out again, it reads as new";
    EXPECT_EQ(held->GetLongField("availMem"), 1500LL * 1024 * 1024);
}

}  // namespace
