/*
 * These tests start a real Java VM with the probe classes and drive the bridge between native code
 * and Java in both directions. Calls are described as data (class, method, arguments, result kind,
 * call kind), handed to the bridge, and come back as a result that holds either a value or an
 * error text. The VM is shared by all tests here, so state in static Java fields outlives a single
 * test, while each test gets its own bridge. In the other direction, Java posts a message that
 * reaches a scene object when the application ticks.
 */
#include <gtest/gtest.h>
#include <jni.h>

#include <thread>

#include "runtime/core/application.h"
#include "runtime/core/component.h"
#include "runtime/host/java_vm.h"
#include "runtime/host/jni_host_bridge.h"

namespace {

// One VM serves the whole program: a process can start only one.
JavaVM* ProbeVm()
{
    // Initialised on the first call only, so a failed start is not tried again: the failure is
    // recorded once, and later calls return null.
    static const std::unique_ptr<rt::JavaVirtualMachine> vm = [] {
        std::string error;
        auto started = rt::JavaVirtualMachine::Start(HOST_PROBE_CLASSES, error);
        if (!started) ADD_FAILURE() << error;
        return started;
    }();
    return vm ? vm->vm() : nullptr;
}

// Fills only the first four fields; the call kind and the typed values keep their defaults, which
// callers overwrite where they need to.
rt::HostCall Probe(std::string method, std::vector<std::string> args, rt::HostResultKind result)
{
    return {"probe.Probe", std::move(method), std::move(args), result};
}

// The static Scan with its first argument taken from a static field of Probe.
rt::HostCall WithField(const char* field)
{
    rt::HostCall call = Probe("Scan", {}, rt::HostResultKind::String);
    call.kind = rt::HostCallKind::Static;
    // Each null names its Java type, because a null has no class from which the parameter type
    // could be told.
    call.values = {rt::HostValue::StaticField("probe.Probe", field, "probe.Probe"), rt::HostValue::Of(std::vector<std::string>{}),
                   rt::HostValue::Null("java.lang.String[]"), rt::HostValue::Null("java.lang.Runnable")};
    return call;
}

class JniHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a bridge
        // that was never made.
        ASSERT_NE(ProbeVm(), nullptr);
        bridge = std::make_unique<rt::JniHostBridge>(ProbeVm());
    }
    // The main thread stays attached once the VM started on it; nothing may be left pending.
    bool ExceptionPending()
    {
        JNIEnv* env = nullptr;
        // GetEnv succeeds only on a thread attached to the VM. On another thread this answers
        // false.
        if (ProbeVm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return false;
        return env->ExceptionCheck();
    }
    std::unique_ptr<rt::JniHostBridge> bridge;
};

TEST_F(JniHostBridgeTest, CallsWithStringArgumentsAndEachResultKind)
{
    const auto joined = bridge->Call(Probe("Join", {"a", "b"}, rt::HostResultKind::String));
    ASSERT_TRUE(joined.ok) << joined.error;
    EXPECT_EQ(joined.text, "a|b");

    // Text outside the basic plane and a NUL survive both ways, which JNI's modified UTF-8 would not.
    const std::string text = std::string("\xe7\x8e\x8b a\0b \xf0\x9f\x98\x80", 12);
    // The explicit length of 12 keeps the NUL inside the string: 3 bytes for the first character,
    // 5 for " a", NUL and "b ", and 4 for the last. Without it the string would end at the NUL.
    // Remember and Last are separate calls, so the text must survive in Java between them.
    ASSERT_TRUE(bridge->Call(Probe("Remember", {text}, rt::HostResultKind::Void)).ok);
    EXPECT_EQ(bridge->Call(Probe("Last", {}, rt::HostResultKind::String)).text, text);

    // The expected 2 counts code points: the same text is 5 bytes in UTF-8 and 3 units in UTF-16.
    // The literal is split so that the a is not read as part of the hex escape.
    const auto length = bridge->Call(Probe("Length", {"\xf0\x9f\x98\x80" "a"}, rt::HostResultKind::Int));
    ASSERT_TRUE(length.ok) << length.error;
    EXPECT_EQ(length.number, 2);
}

TEST_F(JniHostBridgeTest, TypedArgumentsStaticMethodsAndConstructors)
{
    using rt::HostValue;
    rt::HostCall sum = Probe("Sum", {}, rt::HostResultKind::Int);
    // Typed arguments go into values, while the plain string list stays empty.
    sum.values = {HostValue::Of(5), HostValue::Of(3)};
    EXPECT_EQ(bridge->Call(sum).number, 8);

    rt::HostCall scan = Probe("Scan", {}, rt::HostResultKind::String);
    scan.kind = rt::HostCallKind::Static;
    scan.values = {HostValue::StaticField("probe.Probe", "current", "probe.Probe"),
                   HostValue::Of(std::vector<std::string>{"/a/", "\xe7\x8e\x8b"}), HostValue::Null("java.lang.String[]"),
                   HostValue::Null("java.lang.Runnable")};
    const auto scanned = bridge->Call(scan);
    ASSERT_TRUE(scanned.ok) << scanned.error;
    EXPECT_EQ(scanned.text, "probe:/a/,\xe7\x8e\x8b:true:true");

    rt::HostCall count{"probe.Made", "Count", {}, rt::HostResultKind::Int, rt::HostCallKind::Static};
    // The count is read first and compared as a difference, since the VM may already hold a count
    // from earlier calls.
    const int before = bridge->Call(count).number;
    // The constructor has no name, so the method stays empty and the kind selects it. Its result
    // is Void; that an object was made shows only in the count.
    rt::HostCall make{"probe.Made", "", {}, rt::HostResultKind::Void, rt::HostCallKind::Construct};
    make.values = {HostValue::StaticField("probe.Probe", "current", "probe.Probe"), HostValue::Null("java.lang.Runnable")};
    const auto made = bridge->Call(make);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(bridge->Call(count).number, before + 1);
}

TEST_F(JniHostBridgeTest, EveryFailureIsReportedAndLeavesNoExceptionPending)
{
    struct Case {
        const char* what;
        rt::HostCall call;
        const char* errorPart;
    };
    // JNI looks a method up by name and full signature, return type included. That is why Join
    // fails when asked for as Void, and why an int argument searches for Length(I)I, which does
    // not match the declared String parameter.
    const Case cases[] = {
        {"missing class", {"probe.Missing", "Run", {}, rt::HostResultKind::Void}, "probe.Missing"},
        {"missing method", Probe("Absent", {}, rt::HostResultKind::Void), "Absent"},
        {"wrong argument count", Probe("Join", {"a"}, rt::HostResultKind::String), "Join"},
        {"wrong result kind", Probe("Join", {"a", "b"}, rt::HostResultKind::Void), "Join"},
        {"Java exception", Probe("Throw", {"boom"}, rt::HostResultKind::String), "IllegalStateException: boom"},
        {"null result", Probe("Nothing", {}, rt::HostResultKind::String), "returned null"},
        {"null instance", {"probe.NoInstance", "Run", {}, rt::HostResultKind::Void}, "GetInstance() returned null"},
        {"missing static field", WithField("absent"), "probe.Probe.absent"},
        {"null static field", WithField("nobody"), "probe.Probe.nobody is null"},
        {"int where a String is declared",
         {"probe.Probe", "Length", {}, rt::HostResultKind::Int, rt::HostCallKind::Instance, {rt::HostValue::Of(1)}},
         "Length(I)I"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = bridge->Call(c.call);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
        // Most JNI functions must not be called while an exception is pending, so one left behind
        // would break the next call. The Join below confirms that the same bridge still works
        // after the failure.
        EXPECT_FALSE(ExceptionPending());
        EXPECT_EQ(bridge->Call(Probe("Join", {"x", "y"}, rt::HostResultKind::String)).text, "x|y");
    }
}

TEST_F(JniHostBridgeTest, AThreadTheVmDoesNotKnowIsAttachedForTheCall)
{
    rt::HostResult result;
    // The join ends the thread before the result is read, so the two threads do not touch it at
    // the same time.
    std::thread([&] { result = bridge->Call(Probe("Join", {"from", "thread"}, rt::HostResultKind::String)); }).join();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.text, "from|thread");
}

class Receiver : public rt::Behaviour {
public:
    void Awake() override
    {
        // Keeps each argument in order of arrival, so a test sees both how many messages came and
        // what they held.
        RegisterMessage("Ping", [this](const std::string& argument) { received.push_back(argument); });
    }
    std::vector<std::string> received;
};

TEST_F(JniHostBridgeTest, MessagesFromJavaReachTheNamedObjectAtTheNextFrame)
{
    rt::Application app;
    auto* receiver = app.CreateObject("Target")->AddComponent<Receiver>();
    std::string error;
    ASSERT_TRUE(bridge->ReceiveMessages("probe.Inbox", error)) << error;

    ASSERT_TRUE(bridge->Call(Probe("Reply", {"Target", "Ping", "u;d"}, rt::HostResultKind::Void)).ok);
    // The message is held back until the tick, even though the Java call that sent it has already
    // returned.
    EXPECT_TRUE(receiver->received.empty());
    app.Tick(1.0f / 60);
    // The semicolon arrives as part of the argument and does not split it.
    EXPECT_EQ(receiver->received, std::vector<std::string>{"u;d"});

    EXPECT_FALSE(bridge->ReceiveMessages("probe.Missing", error));
    EXPECT_NE(error.find("probe.Missing"), std::string::npos) << error;
    EXPECT_FALSE(ExceptionPending());
}

}  // namespace
