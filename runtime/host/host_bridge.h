// The host bridge: calls from the application into its host's Java classes. By default a call
// gets the host object from the class's static no-argument GetInstance(), then calls an
// instance method on it; it may instead call a static method or a constructor. Arguments are
// strings, then typed values (int, String[], null, a static field's object). Every failure
// comes back in the result; nothing is thrown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rt {

// What the host method returns, as it is declared in Java: void, String or int.
enum class HostResultKind { Void, String, Int };

// What is called: an instance method of the object from GetInstance(), a static method, or a
// constructor (`method` unused; the new object is dropped, the result kind must be Void).
enum class HostCallKind { Instance, Static, Construct };

// One typed argument. `type` is the Java parameter type as declared ("android.content.Context",
// "java.lang.String[]", "int"), which picks the method; the makers fill the obvious ones.
struct HostValue {
    enum class Kind { String, Int, StringArray, Null, StaticField };
    Kind kind = Kind::Null;
    std::string type{};
    std::string text{};                // String; for StaticField the class, fully qualified
    std::string field{};               // StaticField: the public static field's name
    std::int32_t number = 0;           // Int
    std::vector<std::string> texts{};  // StringArray

    static HostValue Of(std::string text)
    {
        HostValue value = Typed(Kind::String, "java.lang.String");
        value.text = std::move(text);
        return value;
    }
    static HostValue Of(std::int32_t number)
    {
        HostValue value = Typed(Kind::Int, "int");
        value.number = number;
        return value;
    }
    static HostValue Of(std::vector<std::string> texts)
    {
        HostValue value = Typed(Kind::StringArray, "java.lang.String[]");
        value.texts = std::move(texts);
        return value;
    }
    static HostValue Null(std::string type) { return Typed(Kind::Null, std::move(type)); }
    // The object in `className`'s public static field `field`, passed as a `type`.
    static HostValue StaticField(std::string className, std::string field, std::string type)
    {
        HostValue value = Typed(Kind::StaticField, std::move(type));
        value.text = std::move(className);
        value.field = std::move(field);
        return value;
    }
    static HostValue Typed(Kind kind, std::string type)
    {
        HostValue value;
        value.kind = kind;
        value.type = std::move(type);
        return value;
    }
};

struct HostCall {
    std::string className;  // fully qualified: "arhunt.host.PlayerActivity"
    std::string method;
    std::vector<std::string> args;  // String parameters, first
    HostResultKind result = HostResultKind::Void;
    HostCallKind kind = HostCallKind::Instance;
    std::vector<HostValue> values{};  // typed parameters, after `args`
};

struct HostResult {
    bool ok = false;
    std::string text;       // a String result
    std::int32_t number = 0;  // an int result
    std::string error;      // why the call failed: missing class or method, a Java exception, a null result
};

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual HostResult Call(const HostCall& call) = 0;

    // The bridge in use; the null bridge until one is installed. Callable from any thread.
    static std::shared_ptr<HostBridge> Current();
    // Installs a bridge; null goes back to having no host.
    static void Install(std::shared_ptr<HostBridge> bridge);
};

// No host: every call fails with "no host".
class NullHostBridge : public HostBridge {
public:
    HostResult Call(const HostCall& call) override;
};

}  // namespace rt
