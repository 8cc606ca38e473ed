#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vendors::android {

class JavaBridge;
class JavaObject;

// A failure raised inside the simulated Java runtime (a Java exception
// crossing the bridge). Its text reads like the Java one, e.g.
// "java.lang.SecurityException: battery service unavailable".
class JavaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using JavaRef = std::shared_ptr<JavaObject>;
// What crosses the bridge: nothing (void or null), a Java primitive, a string
// or an object.
using JavaValue =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string, JavaRef>;

// An instance of one of the bridge's simulated Java classes. Instance calls
// and field reads go through the bridge, which records them and may fail
// them as a test or scenario scripted.
class JavaObject : public std::enable_shared_from_this<JavaObject> {
  public:
    JavaObject(JavaBridge& bridge, std::string className)
        : bridge_(bridge), className_(std::move(className)) {}

    const std::string& className() const { return className_; }

    // Throws JavaException. The arguments are read during the call only.
    JavaValue Call(std::string_view method, std::initializer_list<JavaValue> args = {});
    JavaValue Call(std::string_view method, const std::vector<JavaValue>& args);
    // The same, insisting on the result's type; a result of another type is a
    // JavaException too.
    template <class T>
    T Call(std::string_view method, std::initializer_list<JavaValue> args = {}) {
        return As<T>(method, Call(method, args));
    }
    template <class T>
    T Call(std::string_view method, const std::vector<JavaValue>& args) {
        return As<T>(method, Call(method, args));
    }

    // Field access; reading a field the object does not have throws
    // JavaException ("java.lang.NoSuchFieldError").
    std::int64_t GetLongField(std::string_view field);
    std::int32_t GetIntField(std::string_view field);
    bool GetBoolField(std::string_view field);

    // Only an activity runs tasks on its UI thread; the bridge delivers the
    // task on the main loop at a later frame, as the platform delivers every
    // answer from another thread.
    void RunOnUiThread(std::function<void()> task);

    // ---- used by the bridge's simulated classes
    void SetField(std::string_view field, JavaValue value);
    const JavaValue* FindField(std::string_view field) const;

  private:
    template <class T>
    T As(std::string_view method, JavaValue result) const {
        if (auto* value = std::get_if<T>(&result)) return *value;
        throw JavaException("java.lang.ClassCastException: unexpected result of " + className_ +
                            "." + std::string(method));
    }

    JavaBridge& bridge_;
    std::string className_;
    std::map<std::string, JavaValue, std::less<>> fields_;
};

}  // namespace vendors::android
